// The drawing kernels on 1920 x 1080, each family's SIMD form next to its
// scalar form, with memcpy of the same target bytes and pixman's OVER on the
// same size for scale. bytes_per_second counts the target bytes written per
// pass (the sources are read on top of that). Pixels are random with alpha
// biased toward 0 and 255 as in real pictures; pixman works on premultiplied
// pixels, so its result differs, only its speed is compared.
//
// Run: build/bench/bench/bench_kernels --benchmark_filter=...

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/Iterations.h"
#include "image/CpuFeatures.h"
#include "image/kernels/BlendKernels.h"
#include "image/kernels/ColorKernels.h"
#include "image/kernels/CopyKernels.h"
#include "image/kernels/CrossFadeKernels.h"
#include "image/kernels/FillKernels.h"
#include "image/kernels/OverKernels.h"
#include "image/kernels/RunCodedKernels.h"
#include "image/kernels/ScaleKernels.h"
#include "image/kernels/StretchKernels.h"
#include "image/kernels/TransformKernels.h"
#include "tests/support/RunCodeWriter.h"

namespace {

using namespace lumo::image;

// 1920 x 1080 is 2,073,600 pixels, so a pass writes 6,220,800 bytes on a 24-bit target and
// 8,294,400 on a 32-bit one.
constexpr int kW = 1920;
constexpr int kH = 1080;

// Returns n bytes from a Mersenne Twister with the given seed, so every run and every benchmark
// sees the same data.
std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t r = rng();
        // Every fourth byte (i % 4 == 3) is 0 or 255 for one draw in four, chosen by bit 2. For
        // example, r = 0x1204 gives 255, while r = 0x1201 falls through to r >> 8, kept as 0x12.
        // All other bytes are bits 8 to 15 of the draw.
        v[i] = static_cast<std::uint8_t>(i % 4 == 3 && (r & 3) == 0 ? ((r >> 2) & 1) * 255 : r >> 8);
    }
    return v;
}

// Seven full-frame buffers, each with its own seed. The benchmarks write into t24 or t32 and read
// s24, s32, u24, u32 or mask. Blends write in place, so a later pass or benchmark meets the
// results of the earlier ones rather than the first random bytes.
struct Images {
    std::vector<std::uint8_t> t24 = randomBytes(std::size_t{kW} * kH * 3, 1);
    std::vector<std::uint8_t> t32 = randomBytes(std::size_t{kW} * kH * 4, 2);
    std::vector<std::uint8_t> s24 = randomBytes(std::size_t{kW} * kH * 3, 3);
    std::vector<std::uint8_t> s32 = randomBytes(std::size_t{kW} * kH * 4, 4);
    std::vector<std::uint8_t> u24 = randomBytes(std::size_t{kW} * kH * 3, 5);
    std::vector<std::uint8_t> u32 = randomBytes(std::size_t{kW} * kH * 4, 6);
    std::vector<std::uint8_t> mask = randomBytes(std::size_t{kW} * kH, 7);
};

// Built on the first call, which happens before the first benchmark's timing loop, so the
// generation is never timed. After that, every benchmark shares the same buffers.
Images& images() {
    static Images i;
    return i;
}

// Runs one pass per benchmark iteration. ClobberMemory makes the pass's stores count, so the
// compiler cannot drop a pass whose target is never read.
template <class Run>
void runKernel(benchmark::State& state, int targetBytes, Run run) {
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    // targetBytes is 3 or 4 per pixel. Only writes are counted, so a 32-bit pass adds 8,294,400
    // bytes even though it also reads its sources.
    state.SetBytesProcessed(state.iterations() * std::int64_t{kW} * kH * targetBytes);
}

// ---- reference points ----

void BM_Memcpy32(benchmark::State& state) {
    Images& im = images();
    // Copies the full 8,294,400-byte s32 onto t32, giving a bandwidth ceiling to compare the
    // 32-bit kernels against.
    runKernel(state, 4, [&] { std::memcpy(im.t32.data(), im.s32.data(), im.t32.size()); });
}
BENCHMARK(BM_Memcpy32);

void BM_PixmanOver32(benchmark::State& state) {
    Images& im = images();
    // pixman_image_create_bits wraps the existing vectors without copying, with a stride of kW * 4
    // bytes. The unref calls at the end release the wrappers but not the vectors.
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(im.t32.data()), kW * 4);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(im.s32.data()), kW * 4);
    runKernel(state, 4, [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanOver32);

// A sprite over an opaque picture, as a game draws most: the target opaque,
// the source 45% transparent, 45% opaque and 10% in between, in runs of 32
// pixels.
struct Sprite {
    std::vector<std::uint8_t> target = randomBytes(std::size_t{kW} * kH * 4, 8);
    std::vector<std::uint8_t> source = randomBytes(std::size_t{kW} * kH * 4, 9);
    // Sets only the alpha byte of each target pixel to 255; colour bytes keep their random values.
    // The source is then walked in 128-byte blocks (32 pixels). For each block, rng() % 20 picks
    // the alpha: 0 to 8 (9 in 20) gives 0, 9 to 17 gives 255, and 18 or 19 gives a fresh random
    // byte for each pixel.
    Sprite() {
        std::mt19937 rng(10);
        for (std::size_t i = 0; i < target.size(); i += 4) target[i + 3] = 255;
        for (std::size_t run = 0; run < source.size(); run += 128) {
            const std::uint32_t kind = rng() % 20;
            for (std::size_t i = run; i < run + 128 && i < source.size(); i += 4)
                source[i + 3] = kind < 9 ? 0 : kind < 18 ? 255 : static_cast<std::uint8_t>(rng());
        }
    }
};

// Built lazily on the first call and shared, just like images().
Sprite& sprite() {
    static Sprite s;
    return s;
}

void BM_PixmanOver32Sprite(benchmark::State& state) {
    Sprite& sp = sprite();
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(sp.target.data()), kW * 4);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(sp.source.data()), kW * 4);
    runKernel(state, 4, [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanOver32Sprite);

void BM_Over32Sprite(benchmark::State& state) {
    Sprite& sp = sprite();
    // range(0) = 0 times the portable kernel and 1 the SSE2 one, on the same sprite buffers.
    const auto k = state.range(0) ? kernelOverArgbArgbSse2 : kernelOverArgbArgb;
    runKernel(state, 4, [&] { k(sp.target.data(), kW * 4, sp.source.data(), kW * 4, kW, kH); });
}
BENCHMARK(BM_Over32Sprite)->Arg(0)->Arg(1);

// ---- same-size kernels; range(0) = 1 for the SIMD form ----

void BM_CopyBytes(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelCopyBytesSse2 : kernelCopyBytes;
    // Unlike the OVER kernels, which take the width in pixels, this kernel's width argument is in
    // bytes (kW * 4).
    runKernel(state, 4, [&] { k(im.t32.data(), kW * 4, im.s32.data(), kW * 4, kW * 4, kH); });
}
BENCHMARK(BM_CopyBytes)->Arg(0)->Arg(1);

void BM_Over32(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelOverArgbArgbSse2 : kernelOverArgbArgb;
    // Writes into the shared t32 in place, so after the first pass the target is no longer the
    // random start.
    runKernel(state, 4, [&] { k(im.t32.data(), kW * 4, im.s32.data(), kW * 4, kW, kH); });
}
BENCHMARK(BM_Over32)->Arg(0)->Arg(1);

// Ours and pixman's OVER pass by pass, in turn, each onto a fresh copy of the
// same random target (written in place, a target's alpha climbs toward 255
// pass after pass and the cheap opaque-target case takes over). Taking turns
// keeps the load of a shared machine from falling on one side only. The
// counters give milliseconds per pass, the median and the best, and pixman's
// median over ours. range(0) = 1 lets the kernel take its 256-bit form.
void BM_Over32AgainstPixman(benchmark::State& state) {
    Images& im = images();
    // The flag is global. It is saved here and restored after the loop, so benchmarks that run
    // later keep the setting they expect. Only the SSE2 entry point is called; the flag decides
    // whether it may take its wider steps.
    const bool wideWas = avx2KernelsEnabled;
    avx2KernelsEnabled = state.range(0) != 0;
    // Private copies leave im.t32 unchanged. Each memcpy runs outside its timed window, so the
    // counters hold kernel time only, although the benchmark's own time includes the copies.
    std::vector<std::uint8_t> ours(im.t32.size()), theirs(im.t32.size());
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(theirs.data()), kW * 4);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(im.s32.data()), kW * 4);
    using Clock = std::chrono::steady_clock;
    // Turns a steady_clock duration into fractional milliseconds.
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> oursTimes, theirsTimes;
    for (auto _ : state) {
        std::memcpy(ours.data(), im.t32.data(), ours.size());
        const auto t0 = Clock::now();
        kernelOverArgbArgbSse2(ours.data(), kW * 4, im.s32.data(), kW * 4, kW, kH);
        const auto t1 = Clock::now();
        std::memcpy(theirs.data(), im.t32.data(), theirs.size());
        const auto t2 = Clock::now();
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        const auto t3 = Clock::now();
        benchmark::ClobberMemory();
        oursTimes.push_back(ms(t1 - t0));
        theirsTimes.push_back(ms(t3 - t2));
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    avx2KernelsEnabled = wideWas;
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(theirsTimes.begin(), theirsTimes.end());
    // With an even number of passes, such as 200, middle is 100, the upper of the two central
    // entries. front() is the fastest pass.
    const std::size_t middle = oursTimes.size() / 2;
    state.counters["ours_ms"] = oursTimes[middle];
    state.counters["pixman_ms"] = theirsTimes[middle];
    state.counters["ours_best_ms"] = oursTimes.front();
    state.counters["pixman_best_ms"] = theirsTimes.front();
    // A value above 1 means pixman was slower: for example, a 6 ms pixman median over a 3 ms
    // median of ours gives 2.0.
    state.counters["pixman_over_ours"] = theirsTimes[middle] / oursTimes[middle];
}
// Iterations() fixes the number of passes instead of letting the library choose, so both sides
// always get the same number of samples for the median.
BENCHMARK(BM_Over32AgainstPixman)->Arg(1)->Arg(0)->Iterations(velmarin::bench::iterations(200));

void BM_Over32Opacity(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelOverArgbArgbOpacitySse2 : kernelOverArgbArgbOpacity;
    runKernel(state, 4, [&] { k(im.t32.data(), kW * 4, im.s32.data(), kW * 4, kW, kH, 200); });
}
BENCHMARK(BM_Over32Opacity)->Arg(0)->Arg(1);

// 32 onto 24 (the screen's OVER): range(0) 0 the portable form, 1 the SSE2
// form, 2 its AVX2 steps; on random pixels and on sprite data.
template <class Run>
void withForm(benchmark::State& state, Run run) {
    // range(0) 0 runs the portable kernel with the wide flag off, 1 the SSE2 kernel with the flag
    // off, and 2 the SSE2 kernel with the flag on. The flag is restored afterwards.
    const bool wideWas = avx2KernelsEnabled;
    avx2KernelsEnabled = state.range(0) == 2;
    const auto k = state.range(0) ? kernelBlendRgbArgbSse2 : kernelBlendRgbArgb;
    runKernel(state, 3, [&] { run(k); });
    avx2KernelsEnabled = wideWas;
}

void BM_Blend24From32(benchmark::State& state) {
    Images& im = images();
    withForm(state, [&](auto k) { k(im.t24.data(), kW * 3, im.s32.data(), kW * 4, kW, kH); });
}
BENCHMARK(BM_Blend24From32)->DenseRange(0, 2);

void BM_Blend24From32Sprite(benchmark::State& state) {
    Sprite& sp = sprite();
    // A 24-bit target of its own, built once. The sprite's source is therefore blended onto random
    // colour rather than onto the shared t24.
    static std::vector<std::uint8_t> target24 = randomBytes(std::size_t{kW} * kH * 3, 11);
    withForm(state, [&](auto k) { k(target24.data(), kW * 3, sp.source.data(), kW * 4, kW, kH); });
}
BENCHMARK(BM_Blend24From32Sprite)->DenseRange(0, 2);

// The tinted forms: range(0) as above.
void BM_Tint24From32(benchmark::State& state) {
    Images& im = images();
    const bool wideWas = avx2KernelsEnabled;
    avx2KernelsEnabled = state.range(0) == 2;
    const auto k = state.range(0) ? kernelTintRgbArgbSse2 : kernelTintRgbArgb;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, im.s32.data(), kW * 4, kW, kH, 0x80C08040u); });
    avx2KernelsEnabled = wideWas;
}
BENCHMARK(BM_Tint24From32)->DenseRange(0, 2);

void BM_Tint24(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelTintRgbRgbSse2 : kernelTintRgbRgb;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, im.s24.data(), kW * 3, kW, kH, 0x80C08040u); });
}
BENCHMARK(BM_Tint24)->Arg(0)->Arg(1);

// pixman's OVER onto x8r8g8b8 and onto r8g8b8 (range(0) 0 and 1), on sprite
// data (range(1) 1) or random pixels (0).
void BM_PixmanOverOnto24(benchmark::State& state) {
    const bool packed = state.range(0) == 1;
    // A reference, so the shared source is used in place. The target is made fresh for each
    // benchmark run and sized at 4 bytes per pixel, which also covers the packed case.
    std::vector<std::uint8_t>& source = state.range(1) ? sprite().source : images().s32;
    std::vector<std::uint8_t> target = randomBytes(std::size_t{kW} * kH * 4, 12);
    // For r8g8b8 the stride is kW * 3 = 5760 bytes, a multiple of 4 as pixman requires for its
    // strides.
    pixman_image_t* dst = pixman_image_create_bits(packed ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8, kW, kH,
                                                   reinterpret_cast<std::uint32_t*>(target.data()), kW * (packed ? 3 : 4));
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(source.data()), kW * 4);
    runKernel(state, packed ? 3 : 4,
              [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
// All four combinations of target format and source data.
BENCHMARK(BM_PixmanOverOnto24)->ArgsProduct({{0, 1}, {0, 1}});

void BM_Lerp24(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelLerpRgbRgbOpacitySse2 : kernelLerpRgbRgbOpacity;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, im.s24.data(), kW * 3, kW, kH, 100); });
}
BENCHMARK(BM_Lerp24)->Arg(0)->Arg(1);

void BM_FillTowardColour24(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelFillRgbAlphaSse2 : kernelFillRgbAlpha;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, kW, kH, 0x80336699u); });
}
BENCHMARK(BM_FillTowardColour24)->Arg(0)->Arg(1);

void BM_GlyphFill24(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelFillMaskedRgbSse2 : kernelFillMaskedRgb;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, kW, kH, im.mask.data(), kW, 0xFF336699u); });
}
BENCHMARK(BM_GlyphFill24)->Arg(0)->Arg(1);

// ---- cross-fades ----

void BM_CrossFade24(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelCrossFadeRgbSse2 : kernelCrossFadeRgb;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, im.s24.data(), kW * 3, im.u24.data(), kW * 3, kW, kH, 77); });
}
BENCHMARK(BM_CrossFade24)->Arg(0)->Arg(1);

void BM_CrossFadeMix32(benchmark::State& state) {
    Images& im = images();
    const auto k = state.range(0) ? kernelCrossFadeArgbSse2 : kernelCrossFadeArgb;
    runKernel(state, 4, [&] { k(im.t32.data(), kW * 4, im.s32.data(), kW * 4, im.u32.data(), kW * 4, kW, kH, 77); });
}
BENCHMARK(BM_CrossFadeMix32)->Arg(0)->Arg(1);

// ---- run-coded draws: runs of 32 pixels, a third of each kind ----

void BM_RunCodedBlend24(benchmark::State& state) {
    using velmarin::test::CargbRun;
    // Built once. Each of the kH rows holds kW / 32 = 60 runs of 32 pixels, and rng() % 3 chooses
    // each run's kind. A Transparent run carries no pixel bytes, an Opaque run 3 per pixel and any
    // other kind 4. writeRunCodedCargb packs the rows into one block.
    static const std::vector<std::uint8_t> block = [] {
        std::mt19937 rng(11);
        std::vector<std::vector<CargbRun>> rows(kH);
        for (auto& row : rows)
            for (int x = 0; x < kW; x += 32) {
                CargbRun run;
                run.kind = static_cast<CargbRun::Kind>(rng() % 3);
                run.count = 32;
                const int bytes = run.kind == CargbRun::Transparent ? 0 : run.kind == CargbRun::Opaque ? 3 : 4;
                // Each run's pixel bytes come from their own seed, drawn from the outer generator,
                // so no two runs repeat.
                run.pixels = randomBytes(std::size_t{32} * bytes, rng());
                row.push_back(run);
            }
        return velmarin::test::writeRunCodedCargb(rows);
    }();
    Images& im = images();
    const auto k = state.range(0) ? kernelRleBlendRgbSse2 : kernelRleBlendRgb;
    runKernel(state, 3, [&] { k(im.t24.data(), kW * 3, block.data(), 0, 0, kW, kH); });
}
BENCHMARK(BM_RunCodedBlend24)->Arg(0)->Arg(1);

// ---- geometry: a 1280 x 720 source onto the whole target ----

void BM_Stretch32(benchmark::State& state) {
    Images& im = images();
    // The source rectangle is the top-left 1280 x 720 of s32, read with s32's full stride of kW *
    // 4, and it is stretched over the whole target, which is 1.5 times larger both ways.
    const StretchArgs a{im.t32.data(), kW * 4, 0, 0, kW, kH, im.s32.data(), kW * 4, 0, 0, 1280, 720, 0, 0, 0, 0};
    const auto k = state.range(0) ? kernelStretchArgbArgbSse2 : kernelStretchArgbArgb;
    runKernel(state, 4, [&] { k(a); });
}
BENCHMARK(BM_Stretch32)->Arg(0)->Arg(1);

// 1280 x 720 stretched onto the 1920 x 1080 24-bit target: range(0) 0 the
// portable form, 1 the SSE2 one, 2 with its AVX2 rows.
void BM_Stretch24From32(benchmark::State& state) {
    Images& im = images();
    const StretchArgs a{im.t24.data(), kW * 3, 0, 0, kW, kH, im.s32.data(), kW * 4, 0, 0, 1280, 720, 0, 0, 0, 0};
    const bool wideWas = avx2KernelsEnabled;
    avx2KernelsEnabled = state.range(0) == 2;
    const auto k = state.range(0) ? kernelStretchRgbArgbLerpSse2 : kernelStretchRgbArgbLerp;
    runKernel(state, 3, [&] { k(a); });
    avx2KernelsEnabled = wideWas;
}
BENCHMARK(BM_Stretch24From32)->DenseRange(0, 2);

// pixman's nearest-filter OVER of the same sizes onto r8g8b8 (range(0) 1) or
// x8r8g8b8 (0).
void BM_PixmanStretchOnto24(benchmark::State& state) {
    const bool packed = state.range(0) == 1;
    Images& im = images();
    std::vector<std::uint8_t> target = randomBytes(std::size_t{kW} * kH * 4, 13);
    pixman_image_t* dst = pixman_image_create_bits(packed ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8, kW, kH,
                                                   reinterpret_cast<std::uint32_t*>(target.data()), kW * (packed ? 3 : 4));
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 720, reinterpret_cast<std::uint32_t*>(im.s32.data()), kW * 4);
    pixman_transform_t t;
    // pixman's transform maps target coordinates to source ones, so the scale is source over
    // target: 1280 / 1920 is about 0.667 and 720 / 1080 the same.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1280.0 / kW), pixman_double_to_fixed(720.0 / kH));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    runKernel(state, packed ? 3 : 4,
              [&] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanStretchOnto24)->Arg(0)->Arg(1);

void BM_Scale24From32(benchmark::State& state) {
    Images& im = images();
    // Static tables. They are refilled on every call, before the timing starts.
    static std::vector<std::int32_t> xs(kW), ys(kH);
    static std::vector<std::uint32_t> b0(kW), b1(kW);
    // Source positions in 16.16 fixed point. The 64-bit product avoids overflow: 1919 * 1279 *
    // 65536 is about 1.6e11. For example, x = 960 gives 639.5, and x = 1919 gives about 1278.33,
    // below column 1279. The same holds for ys: y = 540 gives 359.5.
    for (int x = 0; x < kW; ++x) xs[x] = static_cast<std::int32_t>(std::int64_t{x} * 1279 * 65536 / kW);
    for (int y = 0; y < kH; ++y) ys[y] = static_cast<std::int32_t>(std::int64_t{y} * 719 * 65536 / kH);
    // b0 and b1 are kW-wide row buffers handed to the kernel alongside the position tables.
    const ScaleArgs a{im.t24.data(), kW * 3, kW, kH, im.s32.data(), kW * 4, xs.data(), ys.data(), b0.data(), b1.data()};
    const auto k = state.range(0) ? kernelScaleRgbArgbBufferedSse2 : kernelScaleRgbArgbBuffered;
    runKernel(state, 3, [&] { k(a); });
}
BENCHMARK(BM_Scale24From32)->Arg(0)->Arg(1);

void BM_Transform32(benchmark::State& state) {
    Images& im = images();
    // A slight rotation inside the source.
    TransformArgs a{im.t32.data(), kW,        kH,       kW * 4, im.s32.data(), kW * 4, 0,    0,
                    kW * 8192,     kH * 8192, 800 * kH, 0,      8150,          800,    -800, 8150};
    const auto k = state.range(0) ? kernelTransformArgbArgbSse2 : kernelTransformArgbArgb;
    runKernel(state, 4, [&] { k(a); });
}
BENCHMARK(BM_Transform32)->Arg(0)->Arg(1);

// Uses the same rotation arguments as BM_Transform32, plus an opacity argument for the kernel.
void BM_Transform32Opacity(benchmark::State& state) {
    Images& im = images();
    TransformArgs a{im.t32.data(), kW,        kH,       kW * 4, im.s32.data(), kW * 4, 0,    0,
                    kW * 8192,     kH * 8192, 800 * kH, 0,      8150,          800,    -800, 8150};
    const auto k = state.range(0) ? kernelTransformArgbArgbOpacitySse2 : kernelTransformArgbArgbOpacity;
    runKernel(state, 4, [&] { k(a, 180); });
}
BENCHMARK(BM_Transform32Opacity)->Arg(0)->Arg(1);

}  // namespace
