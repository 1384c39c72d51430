// One frame of the 24-bit screen as a game composes it: a 1280 x 720
// background copied in, then eight 512 x 512 straight-alpha sprites (an opaque
// disc with a soft edge on a clear field) drawn over it, next to pixman
// composing the same frame onto r8g8b8 and onto x8r8g8b8 from premultiplied
// sprites. range(0) picks the sprites' drawing: 0 plain, 1 at opacity 180, 2
// bilinear-scaled to 384 x 384, 3 scaled so at opacity 180 (ours only). Ours
// runs with range(1) 0 the default paths, 1 without SIMD (as
// VELMARIN_NO_SIMD=1), 2 without the AVX2 steps. Only speed is compared;
// pixman's arithmetic differs.
//
// Run: build/rel/bench/bench_frame

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/SpriteFrame.h"
#include "image/CpuFeatures.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"

namespace {

using namespace lumo::image;

using namespace velmarin::bench;

constexpr int kW = kFrameW, kH = kFrameH, kScaled = 384, kOpacity = 180;
constexpr const auto& kPlaces = kSpritePlaces;

void BM_Frame(benchmark::State& state) {
    const auto mode = state.range(0);
    auto screen = ImageBRGB::create(kW, kH, 4, false);
    auto background = ImageBRGB::create(kW, kH, 4, false);
    const auto bg = backgroundPixels();
    for (int y = 0; y < kH; ++y) std::memcpy(background->getPixelAddress(0, y), &bg[std::size_t{3} * kW * y], kW * 3);
    std::vector<std::unique_ptr<ImageBARGB>> sprites;
    for (int k = 0; k < kSprites; ++k) {
        auto sprite = ImageBARGB::create(kSprite, kSprite, false);
        const auto pixels = spritePixels(10 + k);
        for (int y = 0; y < kSprite; ++y)
            std::memcpy(sprite->getPixelAddress(0, y), &pixels[std::size_t{4} * kSprite * y], kSprite * 4);
        sprites.push_back(std::move(sprite));
    }
    const bool mmx = mmxKernelsEnabled, sse = sseKernelsEnabled, avx2 = avx2KernelsEnabled;
    if (state.range(1) == 1) setSimdKernelsEnabled(false);
    if (state.range(1) == 2) avx2KernelsEnabled = false;
    for (auto _ : state) {
        screen->copyImage(background.get(), 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < kSprites; ++k) {
            const int x = kPlaces[k][0], y = kPlaces[k][1];
            if (mode == 0) {
                screen->drawImage(sprites[k].get(), x, y, 0, 0, kSprite, kSprite);
            } else if (mode == 1) {
                screen->drawImageOpacity(sprites[k].get(), x, y, 0, 0, kSprite, kSprite, kOpacity);
            } else {
                screen->drawImageScaled(sprites[k].get(), x, y, kScaled, kScaled, 0, 0, kSprite, kSprite,
                                        mode == 2 ? 255 : kOpacity);
            }
        }
        benchmark::ClobberMemory();
    }
    mmxKernelsEnabled = mmx;
    sseKernelsEnabled = sse;
    avx2KernelsEnabled = avx2;
    countFrames(state);
}
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The same frame in pixman: range(0) as above, range(1) 0 onto x8r8g8b8, 1
// onto r8g8b8.
void BM_PixmanFrame(benchmark::State& state) {
    const auto mode = state.range(0);
    const bool packed = state.range(1) == 1;
    const pixman_format_code_t format = packed ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8;
    const int pitch = packed ? (kW * 3 + 3) & ~3 : kW * 4;
    std::vector<std::uint32_t> screenBits(static_cast<std::size_t>(pitch) * kH / 4);
    std::vector<std::uint32_t> backgroundBits(screenBits.size());
    const auto bg = backgroundPixels();
    std::memcpy(backgroundBits.data(), bg.data(), std::min(bg.size(), backgroundBits.size() * 4));
    pixman_image_t* screen = pixman_image_create_bits(format, kW, kH, screenBits.data(), pitch);
    pixman_image_t* background = pixman_image_create_bits(format, kW, kH, backgroundBits.data(), pitch);
    std::vector<std::vector<std::uint32_t>> spriteBits;
    std::vector<pixman_image_t*> sprites;
    for (int k = 0; k < kSprites; ++k) {
        spriteBits.push_back(premultipliedSprite(spritePixels(10 + k)));
        pixman_image_t* sprite =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spriteBits.back().data(), kSprite * 4);
        if (mode == 2) {
            pixman_transform_t t;
            pixman_transform_init_scale(&t, pixman_double_to_fixed(double{kSprite} / kScaled),
                                        pixman_double_to_fixed(double{kSprite} / kScaled));
            pixman_image_set_transform(sprite, &t);
            pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        sprites.push_back(sprite);
    }
    const pixman_color_t maskColor{0, 0, 0, static_cast<std::uint16_t>(kOpacity * 257)};
    pixman_image_t* mask = mode == 1 ? pixman_image_create_solid_fill(&maskColor) : nullptr;
    const int size = mode == 2 ? kScaled : kSprite;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < kSprites; ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], mask, screen, 0, 0, 0, 0, kPlaces[k][0],
                                     kPlaces[k][1], size, size);
        benchmark::ClobberMemory();
    }
    if (mask) pixman_image_unref(mask);
    for (auto* s : sprites) pixman_image_unref(s);
    pixman_image_unref(background);
    pixman_image_unref(screen);
    countFrames(state);
}
BENCHMARK(BM_PixmanFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
