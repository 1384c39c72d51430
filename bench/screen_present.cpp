// Presenting an 800 x 600 canvas stretched over a 1920 x 1080 window: one
// dirty rectangle covering the whole canvas, resampled by the image engine
// and converted into the window's texture (SDL's offscreen driver, software
// renderer), next to pixman scaling the same picture to the same size with
// its bilinear and its nearest filter. The resampling alone is measured too.
// items_per_second counts window pixels.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "image/ImageBRGB.h"
#include "platform/core/Window.h"
#include "platform/sdl/AppSdl.h"
#include "platform/sdl/WindowSdl.h"
#include "screen/screen2d/Screen2DByWindow.h"

namespace {

// The stretch is 2.4 horizontally and 1.8 vertically, so neither direction is a whole-number
// scale.
constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// Each iteration counts 1920 × 1080 = 2,073,600 window pixels.
void countPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t{kViewWidth} * kViewHeight);
}

// The same seed gives the same bytes, so the engine and pixman runs start from comparable
// pictures.
void fillRandom(std::uint8_t* bytes, std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(rng());
}

// Each row is seeded with seed + y, so the rows differ from one another.
void fillRandom(lumo::image::ImageBitmap& image, std::uint32_t seed) {
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        fillRandom(image.getPixelAddress(0, y), static_cast<std::size_t>(image.getWidth()) * 3, seed + y);
}

void BM_ScreenPresentStretched(benchmark::State& state) {
    // The last argument 0 keeps any SDL_VIDEODRIVER value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<lumo::core::WindowSdl>());
    // The screen is made over an 800 × 600 client area. The window grows to the view size only
    // after the stretch settings are in place.
    window->setClientSize(kCanvasWidth, kCanvasHeight);
    if (!window->create()) {
        state.SkipWithError("no window");
        return;
    }
    window->show();
    {
        lumo::screen2d::Screen2DByWindow screen(window);
        lumo::screen2d::FullscreenSettings settings;
        settings.windowStretchMethod = 2;
        screen.setFullscreenSettings(settings);
        window->setClientSize(kViewWidth, kViewHeight);
        // Handles the resize before timing starts, so the timed presents go to the 1920 × 1080
        // window.
        lumo::core::AppSdl::getInstance().pumpMessages();
        fillRandom(*screen.getCanvas()->getImage(), 1);
        for (auto _ : state) {
            // Every iteration presents the whole canvas, flushes it and ends the frame.
            screen.presentRect(0, 0, kCanvasWidth, kCanvasHeight);
            screen.flush();
            screen.endFrame();
        }
        // The default settings are restored while the screen still exists. The inner scope ensures
        // the screen is destroyed before the window.
        screen.setFullscreenSettings(lumo::screen2d::FullscreenSettings{});
    }
    window->destroy();
    lumo::core::AppSdl::getInstance().pumpMessages();
    countPixels(state);
}
BENCHMARK(BM_ScreenPresentStretched)->Unit(benchmark::kMillisecond);

// The resampling step of the present on its own.
void BM_CanvasScaledDrawing(benchmark::State& state) {
    auto canvas = lumo::image::ImageBRGB::create(kCanvasWidth, kCanvasHeight, 4, false);
    auto view = lumo::image::ImageBRGB::create(kViewWidth, kViewHeight, 4, false);
    fillRandom(*canvas, 1);
    for (auto _ : state) {
        view->drawImageScaled(canvas.get(), 0, 0, kViewWidth, kViewHeight, 0, 0, kCanvasWidth, kCanvasHeight, 255);
        // Keeps the scaled writes from being optimised away.
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_CanvasScaledDrawing)->Unit(benchmark::kMillisecond);

// pixman: the canvas as x8r8g8b8 scaled onto the window's size with SRC.
void pixmanScale(benchmark::State& state, pixman_filter_t filter) {
    std::vector<std::uint32_t> source(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(kViewWidth) * kViewHeight);
    fillRandom(reinterpret_cast<std::uint8_t*>(source.data()), source.size() * 4, 1);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kCanvasWidth, kCanvasHeight, source.data(), kCanvasWidth * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kViewWidth, kViewHeight, target.data(), kViewWidth * 4);
    pixman_transform_t transform;
    // pixman's transform maps destination pixels to source pixels, so the factors are source over
    // view: 800/1920 ≈ 0.417 and 600/1080 ≈ 0.556.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kCanvasWidth) / kViewWidth),
                                pixman_double_to_fixed(double(kCanvasHeight) / kViewHeight));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, filter, nullptr, 0);
    // PAD repeats the edge pixels for samples that fall past the source, instead of reading
    // transparent pixels.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        // SRC overwrites the target. Both formats are x8r8g8b8, so alpha plays no part.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kViewWidth, kViewHeight);
        benchmark::ClobberMemory();
    }
    // The images are released while the vectors that hold their pixels still exist.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    countPixels(state);
}

void BM_PixmanScaleBilinear(benchmark::State& state) { pixmanScale(state, PIXMAN_FILTER_BILINEAR); }
void BM_PixmanScaleNearest(benchmark::State& state) { pixmanScale(state, PIXMAN_FILTER_NEAREST); }
BENCHMARK(BM_PixmanScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanScaleNearest)->Unit(benchmark::kMillisecond);

}  // namespace
