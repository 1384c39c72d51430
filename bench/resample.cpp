// The box blur of a 1920 x 1080 picture at radius 4 and 32 (the two times show
// that the cost does not grow with the radius), and bilinear scaling 2x up
// (960 x 540 onto 1920 x 1080) and 0.5x down (1920 x 1080 onto 960 x 540)
// next to pixman's bilinear filter on the same sizes. items_per_second counts
// target pixels. pixman works on premultiplied 32-bit pixels and ours on
// straight alpha; the comparison is of speed only.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/filters/BoxBlur.h"
#include "image/kernels/ScaleRows.h"

namespace {

using lumo::image::SampleFormat;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Fills n bytes from a Mersenne Twister seeded with seed, so equal seeds give equal bytes on every
// run; each 32-bit draw is cut to its low byte. With opaque32, the last byte of every whole 4-byte
// group (indexes 3, 7, 11, …) is set to 255.
std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed, bool opaque32) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(rng());
    if (opaque32)
        for (std::size_t i = 3; i < n; i += 4) bytes[i] = 255;
    return bytes;
}

// Reports items as iterations times pixels, so items_per_second is target pixels per second.
void countPixels(benchmark::State& state, std::int64_t pixels) { state.SetItemsProcessed(state.iterations() * pixels); }

// ---- box blur ----

void blurBench(benchmark::State& state, SampleFormat format) {
    // The blur reads and writes the same format, so one sample size serves both pitches.
    const std::int32_t bytes = lumo::image::bytesPerSample(format);
    const std::int32_t radius = static_cast<std::int32_t>(state.range(0));
    // Seed 1 with no opaque bytes; the target has the source's size because both sides span the
    // whole 1920 x 1080 picture.
    const auto source = randomBytes(static_cast<std::size_t>(kWidth) * kHeight * bytes, 1, false);
    std::vector<std::uint8_t> target(source.size());
    // Both rectangles start at 0,0 and span the whole picture, with a pitch of width times sample
    // size, so rows have no padding. The divisor is the square of the window width 2r+1: 81 at
    // radius 4 and 4225 at radius 32.
    const lumo::image::BoxBlurArgs args{.target = target.data(),
                                        .targetPitch = kWidth * bytes,
                                        .dx = 0,
                                        .dy = 0,
                                        .dw = kWidth,
                                        .dh = kHeight,
                                        .source = source.data(),
                                        .sourcePitch = kWidth * bytes,
                                        .sx = 0,
                                        .sy = 0,
                                        .sw = kWidth,
                                        .sh = kHeight,
                                        .ox = 0,
                                        .oy = 0,
                                        .rx = radius,
                                        .ry = radius,
                                        .divisor = (2 * radius + 1) * (2 * radius + 1)};
    // ClobberMemory after each call keeps the blur's writes to target from being optimized away.
    for (auto _ : state) {
        lumo::image::boxBlur(format, format, args);
        benchmark::ClobberMemory();
    }
    countPixels(state, std::int64_t{kWidth} * kHeight);
}

void BM_BoxBlurRgb(benchmark::State& state) { blurBench(state, SampleFormat::Rgb); }
void BM_BoxBlurArgb(benchmark::State& state) { blurBench(state, SampleFormat::Argb); }
// The RGB run covers radii 4, 7, 8, 32 and 200. The ARGB run covers only 4 and 32.
BENCHMARK(BM_BoxBlurRgb)->Arg(4)->Arg(7)->Arg(8)->Arg(32)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurArgb)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// ---- bilinear scaling: range(0) = 0 for 2x up, 1 for 0.5x down ----

struct ScaleSizes {
    // Source size (sw, sh) and target size (dw, dh) in pixels.
    int sw, sh, dw, dh;
};

ScaleSizes sizesOf(const benchmark::State& state) {
    // Any range(0) other than 0 picks the down case. 0 gives 960 x 540 onto 1920 x 1080, and 1
    // gives 1920 x 1080 onto 960 x 540.
    return state.range(0) == 0 ? ScaleSizes{kWidth / 2, kHeight / 2, kWidth, kHeight}
                               : ScaleSizes{kWidth, kHeight, kWidth / 2, kHeight / 2};
}

// format is the target's format and sourceFormat the source's. Their sample sizes can differ, as
// in the RGB-from-ARGB case, so each pitch uses its own.
void scaleBench(benchmark::State& state, SampleFormat format, SampleFormat sourceFormat) {
    const ScaleSizes z = sizesOf(state);
    const std::int32_t bytes = lumo::image::bytesPerSample(format);
    const std::int32_t sourceBytes = lumo::image::bytesPerSample(sourceFormat);
    const auto source = randomBytes(static_cast<std::size_t>(z.sw) * z.sh * sourceBytes, 2, true);
    // The target is filled too, not left zeroed, with seed 3 as in pixmanScale. In the ARGB case
    // both benchmarks therefore start from identical source and target bytes.
    auto target = randomBytes(static_cast<std::size_t>(z.dw) * z.dh * bytes, 3, true);
    // The target and the source are each given as a pointer and pitch, then their full size twice,
    // once as doubles and once as ints, at offset zero.
    const lumo::image::ScaleRowArgs args{
        target.data(), z.dw * bytes, 0, 0, double(z.dw), double(z.dh), 0, 0, z.dw, z.dh,
        source.data(), z.sw * sourceBytes, 0, 0, double(z.sw), double(z.sh), 0, 0, z.sw, z.sh};
    for (auto _ : state) {
        lumo::image::scaleRows(format, sourceFormat, args, 255);
        benchmark::ClobberMemory();
    }
    countPixels(state, std::int64_t{z.dw} * z.dh);
}

void BM_ScaleRgb(benchmark::State& state) { scaleBench(state, SampleFormat::Rgb, SampleFormat::Rgb); }
void BM_ScaleArgbOver(benchmark::State& state) { scaleBench(state, SampleFormat::Argb, SampleFormat::Argb); }
// 32 onto 24, the screen's scaled sprites.
void BM_ScaleRgbFromArgb(benchmark::State& state) { scaleBench(state, SampleFormat::Rgb, SampleFormat::Argb); }
// Arg(0) runs the 2x scale up and Arg(1) the 0.5x scale down.
BENCHMARK(BM_ScaleRgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleRgbFromArgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleArgbOver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// pixman: SRC from x8r8g8b8 (our 24-bit copy's counterpart) and OVER from
// a8r8g8b8, both through the bilinear filter and a scaling transform.
void pixmanScale(benchmark::State& state, pixman_format_code_t format, pixman_op_t op) {
    const ScaleSizes z = sizesOf(state);
    // pixman's pixels are always 4 bytes, whatever format code is passed. Seeds 2 and 3 match
    // scaleBench.
    auto source = randomBytes(static_cast<std::size_t>(z.sw) * z.sh * 4, 2, true);
    auto target = randomBytes(static_cast<std::size_t>(z.dw) * z.dh * 4, 3, true);
    // pixman draws straight in the vectors' memory, so source and target must stay alive until the
    // images are unreferenced below. The stride is in bytes.
    pixman_image_t* src =
        pixman_image_create_bits(format, z.sw, z.sh, reinterpret_cast<std::uint32_t*>(source.data()), z.sw * 4);
    // The destination is a8r8g8b8 for both operators.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, z.dw, z.dh,
                                                   reinterpret_cast<std::uint32_t*>(target.data()), z.dw * 4);
    pixman_transform_t transform;
    // pixman's transform maps target coordinates to source ones, so the factors are source over
    // target. Scaling up gives 960/1920 = 0.5, and scaling down gives 2.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(z.sw) / z.dw),
                                pixman_double_to_fixed(double(z.sh) / z.dh));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // PAD repeats edge pixels, so bilinear samples past the source's border take the nearest edge
    // value.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        // One composite covers the whole target; there is no mask.
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, z.dw, z.dh);
        benchmark::ClobberMemory();
    }
    // The images are released only after the timed loop.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    countPixels(state, std::int64_t{z.dw} * z.dh);
}

void BM_PixmanScaleSrc(benchmark::State& state) { pixmanScale(state, PIXMAN_x8r8g8b8, PIXMAN_OP_SRC); }
void BM_PixmanScaleOver(benchmark::State& state) { pixmanScale(state, PIXMAN_a8r8g8b8, PIXMAN_OP_OVER); }
BENCHMARK(BM_PixmanScaleSrc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanScaleOver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
