// One 1280 x 720 frame of eight image layers painted through the component
// tree: an opaque 24-bit background layer and seven 600 x 900 straight-alpha
// sprite layers, alternately at opacity 1 and 0.5, each scaled 1.25 times
// (bilinear) and turned 5 degrees about its centre, set up through the
// layers' own properties. Next to it pixman composes the same (a SRC copy of
// the background, then the sprites' premultiplied copies, made before the
// timing, OVER with a bilinear filter and the same transform, opacity through
// a solid mask) into x8r8g8b8 (range 0) and r8g8b8 (range 1). Only speed is
// compared; the arithmetic differs. ns_per_sprite_pixel is the frame time
// over the screen pixels the sprites cover (the background copy included).
// Ours runs with one painting thread and with four (the frame in bands),
// timed by the wall clock (range 0); range 1 = 1 draws without the AVX-512
// steps (AVX2 at most).
//
// Run: build/rel/bench/bench_image_layers

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/SpriteFrame.h"
#include "image/CpuFeatures.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "layers/image/ImageLayerBase.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/BandedPaint.h"
#include "screen/screen2d/Canvas.h"

namespace {

using namespace velmarin::bench;
namespace p = tov::imageprop;

constexpr int kW = kFrameW, kH = kFrameH;

// An image layer showing an image the benchmark made.
class BenchImageLayer final : public tov::ImageLayerBase {
public:
    using ImageLayerBase::ImageLayerBase;
    const char* typeName() const override { return "BenchImageLayer"; }
    void save(lumo::io::OutputStream&) override {}
    void show(std::shared_ptr<lumo::image::Image> image) { setSourceImage(std::move(image)); }
};

void BM_ImageLayerFrame(benchmark::State& state) {
    const bool avx512 = lumo::image::avx512KernelsEnabled;
    lumo::image::avx512KernelsEnabled = avx512 && state.range(1) == 0;
    tov::SecReader resources;
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(kW, kH, 4, true));
    lumo::screen2d::Canvas canvas(screen);
    auto* root = new lumo::imagecompo::Component();
    root->setBounds(0, 0, kW, kH);
    root->setVisible(true);
    std::vector<std::shared_ptr<BenchImageLayer>> layers;

    std::shared_ptr<lumo::image::ImageBRGB> background(lumo::image::ImageBRGB::create(kW, kH, 4, false));
    const auto bg = backgroundPixels();
    for (int y = 0; y < kH; ++y)
        std::memcpy(background->getPixelAddress(0, y), &bg[static_cast<std::size_t>(y) * kW * 3], kW * 3);
    layers.push_back(tov::createImageBasedLayer<BenchImageLayer>(resources, nullptr));
    layers.back()->show(background);
    layers.back()->setProperty(p::kVisible, 1);
    layers.back()->setProperty(p::kZ, 100);
    layers.back()->update();
    root->addChild(layers.back().get());

    for (int k = 0; k < kTallSprites; ++k) {
        std::shared_ptr<lumo::image::ImageBARGB> sprite(lumo::image::ImageBARGB::create(kTallW, kTallH, false));
        const auto pixels = tallSpritePixels(tallSeed(k));
        for (int y = 0; y < kTallH; ++y)
            std::memcpy(sprite->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kTallW * 4], kTallW * 4);
        auto layer = tov::createImageBasedLayer<BenchImageLayer>(resources, nullptr);
        layer->show(sprite);
        const std::pair<int, double> properties[] = {
            {p::kVisible, 1},          {p::kX, kTallPlaces[k][0]},      {p::kY, kTallPlaces[k][1]},
            {p::kZ, -k},               {p::kOpacity, tallOpacity(k)},   {p::kSx, kTallScale},
            {p::kSy, kTallScale},      {p::kSox, kTallW / 2.0},         {p::kSoy, kTallH / 2.0},
            {p::kAngle, kTallDegrees}, {p::kInterpolationMode, 1},
        };
        for (const auto& [index, value] : properties) layer->setProperty(index, value);
        layer->update();
        root->addChild(layer.get());
        layers.push_back(std::move(layer));
    }
    // The frame in bands on this many threads (1: on this thread alone).
    lumo::imagecompo::PaintWorkerPool pool(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        if (!lumo::imagecompo::paintAreaInBands(*root, canvas, pool)) root->paintArea(canvas);
        benchmark::ClobberMemory();
    }
    layers.clear();
    root->release();
    lumo::image::avx512KernelsEnabled = avx512;
    countFrames(state);
    countSpritePixels(state, true);
}
BENCHMARK(BM_ImageLayerFrame)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({4, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PixmanLayerFrame(benchmark::State& state) {
    const bool packed24 = state.range(0) == 1;
    const pixman_format_code_t format = packed24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8;
    const int pitch = packed24 ? (kW * 3 + 3) & ~3 : kW * 4;
    std::vector<std::uint32_t> screenBits(static_cast<std::size_t>(pitch) * kH / 4);
    std::vector<std::uint32_t> backgroundBits(screenBits.size());
    const auto bg = backgroundPixels();
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(backgroundBits.data()) + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* s = &bg[(static_cast<std::size_t>(y) * kW + x) * 3];
            std::memcpy(row + x * (packed24 ? 3 : 4), s, 3);
        }
    }
    pixman_image_t* screen = pixman_image_create_bits(format, kW, kH, screenBits.data(), pitch);
    pixman_image_t* background = pixman_image_create_bits(format, kW, kH, backgroundBits.data(), pitch);
    std::vector<std::unique_ptr<PixmanTallSprite>> sprites;
    for (int k = 0; k < kTallSprites; ++k) sprites.push_back(std::make_unique<PixmanTallSprite>(k));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const auto& sprite : sprites) sprite->composeOver(screen);
        benchmark::ClobberMemory();
    }
    sprites.clear();
    pixman_image_unref(background);
    pixman_image_unref(screen);
    countFrames(state);
    countSpritePixels(state, true);
}
BENCHMARK(BM_PixmanLayerFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
