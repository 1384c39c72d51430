// Filling and blending a 1920 x 1080 32-bit image in blend modes 0, 1, 2 and 11
// next to pixman's OVER, ADD, MULTIPLY and DIFFERENCE on the same size, so one
// run shows both rates (items_per_second = pixels per second). pixman works on
// premultiplied pixels and ours on straight alpha; the comparison is of speed
// only.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/CpuFeatures.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/blend/FillLaunchers.h"
#include "image/blend/PixelOpSelectors.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Alphas 128..255, or 255 only where opaque.
std::vector<std::uint32_t> randomPixels(std::uint32_t seed, bool opaque = false) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (auto& p : pixels) p = static_cast<std::uint32_t>(rng()) | (opaque ? 0xFF000000u : 0x80000000u);
    return pixels;
}

std::unique_ptr<lumo::image::ImageBARGB> randomImage(std::uint32_t seed) {
    auto image = lumo::image::ImageBARGB::create(kWidth, kHeight, false);
    const auto pixels = randomPixels(seed);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(image->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kWidth], kWidth * 4);
    return image;
}

void countPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight);
}

// ---- ours ----

// range(1): 0 the default paths, 1 without SIMD, 2 without the AVX2 steps,
// 3 without the AVX-512 ones.
class SimdForm {
public:
    explicit SimdForm(std::int64_t form)
        : mmx_(lumo::image::mmxKernelsEnabled),
          sse_(lumo::image::sseKernelsEnabled),
          avx2_(lumo::image::avx2KernelsEnabled),
          avx512_(lumo::image::avx512KernelsEnabled) {
        if (form == 1) lumo::image::setSimdKernelsEnabled(false);
        if (form == 2) lumo::image::avx2KernelsEnabled = false;
        if (form == 3) lumo::image::avx512KernelsEnabled = false;
    }
    ~SimdForm() {
        lumo::image::mmxKernelsEnabled = mmx_;
        lumo::image::sseKernelsEnabled = sse_;
        lumo::image::avx2KernelsEnabled = avx2_;
        lumo::image::avx512KernelsEnabled = avx512_;
    }

private:
    bool mmx_, sse_, avx2_, avx512_;
};

void BM_FillMode(benchmark::State& state) {
    auto image = randomImage(1);
    const lumo::image::FillRecord record{image.get(), 0, 0, kWidth, kHeight, 0x80C08040u};
    const SimdForm form(state.range(1));
    for (auto _ : state) {
        lumo::image::fillRectModeSwitch(record, static_cast<std::uint32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillMode)->ArgsProduct({{0, 1}, {0, 1, 2}})->Args({2, 0})->Args({11, 0});

// The same fills onto an opaque target (a canvas, a layer without holes).
void BM_FillModeOpaqueTarget(benchmark::State& state) {
    auto image = randomImage(1);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = image->getPixelAddress(0, y);
        for (int x = 0; x < kWidth; ++x) p[4 * x + 3] = 255;
    }
    const lumo::image::FillRecord record{image.get(), 0, 0, kWidth, kHeight, 0x80C08040u};
    for (auto _ : state) {
        lumo::image::fillRectModeSwitch(record, static_cast<std::uint32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillModeOpaqueTarget)->Arg(0)->Arg(1);

// Fills repeated onto one target bring its alphas to one value within a few
// passes; here the random target is restored before every pass (outside the
// timing), so each pass meets every target alpha from 128 to 255 (range(1)
// 0), or opaque pixels of random colours (1); range(2) the SIMD form as above.
void BM_FillModeFreshTarget(benchmark::State& state) {
    auto image = randomImage(1);
    const auto pixels = randomPixels(1, state.range(1) == 1);
    const lumo::image::FillRecord record{image.get(), 0, 0, kWidth, kHeight, 0x80C08040u};
    const SimdForm form(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(image->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kWidth], kWidth * 4);
        state.ResumeTiming();
        lumo::image::fillRectModeSwitch(record, static_cast<std::uint32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillModeFreshTarget)->ArgsProduct({{0, 1}, {0, 1}, {0}})->Args({0, 0, 3});

// The fills of the 24-bit screen: range(0) the mode, range(1) 1 for an opaque
// colour (0xFFC08040) and 0 for a translucent one (0x80C08040), range(2) the
// SIMD form as above. Their peer is pixman's ADD onto x8r8g8b8.
void BM_FillMode24(benchmark::State& state) {
    auto image = lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false);
    std::mt19937 rng(5);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = image->getPixelAddress(0, y);
        for (int i = 0; i < kWidth * 3; ++i) p[i] = static_cast<std::uint8_t>(rng() & 0x7F);
    }
    const std::uint32_t color = state.range(1) == 1 ? 0xFFC08040u : 0x80C08040u;
    const lumo::image::FillRecord record{image.get(), 0, 0, kWidth, kHeight, color};
    const SimdForm form(state.range(2));
    for (auto _ : state) {
        lumo::image::fillRectModeSwitch(record, static_cast<std::uint32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FillMode24)->ArgsProduct({{1, 20}, {0, 1}, {0, 1}})->Args({0, 0, 0});

// Image onto image through the span fillers' per-pixel operation.
void BM_BlendImageMode(benchmark::State& state) {
    auto target = randomImage(2);
    auto source = randomImage(3);
    lumo::gl::PixelOp op;
    lumo::image::blendPixelOpArgbArgb(op, static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* t = target->getPixelAddress(0, y);
            const std::uint8_t* s = source->getPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x) op.function(t + 4 * x, s + 4 * x, op.opacity);
        }
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_BlendImageMode)->Arg(0)->Arg(1)->Arg(2)->Arg(11);

// ---- pixman ----

constexpr pixman_op_t kPixmanOps[] = {PIXMAN_OP_OVER, PIXMAN_OP_ADD, PIXMAN_OP_MULTIPLY, PIXMAN_OP_DIFFERENCE};

void BM_PixmanFill(benchmark::State& state) {
    auto pixels = randomPixels(1);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    const pixman_color_t color{0x6060, 0x4040, 0x2020, 0x8080};  // premultiplied 0x80C08040
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    const pixman_op_t op = kPixmanOps[state.range(0)];
    for (auto _ : state) {
        pixman_image_composite32(op, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    countPixels(state);
}
// 0 OVER, 1 ADD, 2 MULTIPLY, 3 DIFFERENCE: the counterparts of modes 0, 1, 2, 11.
BENCHMARK(BM_PixmanFill)->DenseRange(0, 3);

// ADD of a translucent (0) or opaque (1) colour onto x8r8g8b8, the peer of
// the 24-bit fills.
void BM_PixmanAddX8(benchmark::State& state) {
    auto pixels = randomPixels(1);
    for (auto& p : pixels) p &= 0x007F7F7Fu;
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    const pixman_color_t translucent{0x6060, 0x4040, 0x2020, 0x8080};
    const pixman_color_t opaque{0xC0C0, 0x8080, 0x4040, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(state.range(0) == 1 ? &opaque : &translucent);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_ADD, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    countPixels(state);
}
BENCHMARK(BM_PixmanAddX8)->Arg(0)->Arg(1);

void BM_PixmanFillFreshTarget(benchmark::State& state) {
    const auto original = randomPixels(1, state.range(1) == 1);
    auto pixels = original;
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    const pixman_color_t color{0x6060, 0x4040, 0x2020, 0x8080};
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    const pixman_op_t op = kPixmanOps[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(pixels.data(), original.data(), pixels.size() * 4);
        state.ResumeTiming();
        pixman_image_composite32(op, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    countPixels(state);
}
BENCHMARK(BM_PixmanFillFreshTarget)->ArgsProduct({{0, 1}, {0, 1}});

void BM_PixmanBlendImage(benchmark::State& state) {
    auto dstPixels = randomPixels(2);
    auto srcPixels = randomPixels(3);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dstPixels.data(), kWidth * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, srcPixels.data(), kWidth * 4);
    const pixman_op_t op = kPixmanOps[state.range(0)];
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    countPixels(state);
}
BENCHMARK(BM_PixmanBlendImage)->DenseRange(0, 3);

}  // namespace
