// The box-blur filter of a layer at radius 8 over a 1280 x 720 picture (the
// chain rebuilt and the whole grown output rendered, 1296 x 736 pixels), next
// to pixman's separable convolution with the same 17-tap box both ways into
// an output of the same size. items_per_second counts output pixels. pixman
// works on premultiplied pixels and ours on straight alpha; the comparison is
// of speed only.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/ImageBARGB.h"
#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRadius = 8;
constexpr int kOutWidth = kWidth + 2 * kRadius;
constexpr int kOutHeight = kHeight + 2 * kRadius;

std::vector<std::uint32_t> randomPixels(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::uint32_t& p : pixels) p = rng() | 0xFF000000u;
    return pixels;
}

void BM_BoxBlurFilter(benchmark::State& state) {
    const std::vector<std::uint32_t> pixels = randomPixels(1);
    std::shared_ptr<lumo::image::ImageBARGB> source = lumo::image::ImageBARGB::create(kWidth, kHeight, false);
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(source->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kWidth], kWidth * 4);
    }
    tov::imagefilter::FilterSequence sequence;
    sequence.insertFilter(1, 0, tov::imagefilter::createFilterByName("BOX_BLUR_FILTER", nullptr), 100);
    sequence.setProperty(100, kRadius);
    sequence.setProperty(101, kRadius);
    for (auto _ : state) {
        const auto out = sequence.apply(source);
        sequence.render(lumo::Rect{-kRadius, -kRadius, kOutWidth, kOutHeight});
        benchmark::DoNotOptimize(out->getOrigin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{kOutWidth} * kOutHeight);
}
BENCHMARK(BM_BoxBlurFilter)->Unit(benchmark::kMillisecond);

void BM_PixmanSeparableBox(benchmark::State& state) {
    std::vector<std::uint32_t> pixels = randomPixels(1);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(kOutWidth) * kOutHeight);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kOutWidth, kOutHeight, target.data(), kOutWidth * 4);
    // Width and height of the kernels, no sub-pixel phases, then the taps.
    constexpr int kTaps = 2 * kRadius + 1;
    std::vector<pixman_fixed_t> params{pixman_int_to_fixed(kTaps), pixman_int_to_fixed(kTaps), 0, 0};
    for (int i = 0; i < 2 * kTaps; ++i) params.push_back(pixman_double_to_fixed(1.0 / kTaps));
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.data(), static_cast<int>(params.size()));
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, -kRadius, -kRadius, 0, 0, 0, 0, kOutWidth,
                                 kOutHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{kOutWidth} * kOutHeight);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanSeparableBox)->Unit(benchmark::kMillisecond);

}  // namespace
