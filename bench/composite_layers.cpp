// A 1280 x 720 composite layer of eight children: an opaque 24-bit background
// and seven 512 x 512 straight-alpha sprites inside it, untransformed. Three
// timings of the composite's cache: after one sprite moved by 8 pixels (only
// its old and new places are repainted), a full recomposition of the same
// cache, and pixman composing the same children into an x8r8g8b8 image of
// the same size: all of them (range 0) or only the moved sprite's two places
// (range 1). Only speed is compared; the arithmetic differs.
//
// Run: build/rel/bench/bench_composite_layers

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/SpriteFrame.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "layers/composite/CompositeLayer.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "scenario/file/SecReader.h"

namespace {

using namespace velmarin::bench;
namespace p = tov::imageprop;

// kStep is how far the moving child shifts each iteration, and kPlaces holds the top-left corner
// of each of the seven sprites inside the 1280 x 720 frame; the pixman benchmark reuses the same
// corners so both draw the same layout.
constexpr int kW = kFrameW, kH = kFrameH, kChildren = 7, kStep = 8;
constexpr int kPlaces[kChildren][2] = {{0, 0},     {200, 40},  {520, 100}, {760, 150},
                                       {100, 208}, {400, 180}, {700, 0}};

// A minimal concrete image layer: it only exposes setSourceImage through show, and its save writes
// nothing because the benchmark never saves.
class BenchImageLayer final : public tov::ImageLayerBase {
public:
    using ImageLayerBase::ImageLayerBase;
    const char* typeName() const override { return "BenchImageLayer"; }
    void save(lumo::io::OutputStream&) override {}
    void show(std::shared_ptr<lumo::image::Image> image) { setSourceImage(std::move(image)); }
};

struct CompositeScene {
    CompositeScene() {
        // compose() drives this same process-wide manager, so it is reset before any layer is
        // created.
        lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting();
        composite = tov::createImageBasedLayer<tov::CompositeLayer>(resources, nullptr);
        composite->setProperty(p::kVisible, 1);
        composite->update();

        // Rows are copied one at a time through getPixelAddress, so the image's own row stride is
        // respected while the source is packed at kW * 3 bytes per row.
        std::shared_ptr<lumo::image::ImageBRGB> background(lumo::image::ImageBRGB::create(kW, kH, 4, false));
        const auto bg = backgroundPixels();
        for (int y = 0; y < kH; ++y)
            std::memcpy(background->getPixelAddress(0, y), &bg[static_cast<std::size_t>(y) * kW * 3], kW * 3);
        // The background gets z 100 and sprite k gets -k, so every child has a distinct z.
        add(background, 0, 0, 100);
        for (int k = 0; k < kChildren; ++k) {
            std::shared_ptr<lumo::image::ImageBARGB> sprite(lumo::image::ImageBARGB::create(kSprite, kSprite, false));
            const auto pixels = spritePixels(30 + k);
            for (int y = 0; y < kSprite; ++y)
                std::memcpy(sprite->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kSprite * 4],
                            kSprite * 4);
            add(sprite, kPlaces[k][0], kPlaces[k][1], -k);
        }
        // Builds the composite's cache once before any timing, so the first timed iteration does
        // not pay for the initial fill.
        compose();
    }
    ~CompositeScene() {
        children.clear();
        composite.reset();
    }

    void add(std::shared_ptr<lumo::image::Image> image, int x, int y, int z) {
        auto layer = tov::createImageBasedLayer<BenchImageLayer>(resources, nullptr);
        layer->show(std::move(image));
        // Each property is set on the layer before update() is called, and before the layer is
        // handed to the composite.
        for (const auto& [index, value] : {std::pair{p::kVisible, 1}, {p::kX, x}, {p::kY, y}, {p::kZ, z}})
            layer->setProperty(index, value);
        layer->update();
        // The composite is given a raw pointer, so children holds the shared ownership that keeps
        // each layer alive for the scene's lifetime.
        composite->addChild(layer.get());
        children.push_back(std::move(layer));
    }

    // Composition runs only when the global timer task manager processes its queue, so each timed
    // iteration calls this after changing or invalidating something.
    static void compose() { lumo::core::GlobalTimerTaskManager::getInstance()->process(); }

    tov::SecReader resources;
    std::shared_ptr<tov::CompositeLayer> composite;
    std::vector<std::shared_ptr<BenchImageLayer>> children;
};

void countComposites(benchmark::State& state) {
    // kIsRate divides the iteration count by the elapsed time, giving composites per second.
    state.counters["composites/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}

void BM_CompositeAfterOneChildMoves(benchmark::State& state) {
    CompositeScene scene;
    // children[0] is the background, so index 4 is the sprite added with k = 3, placed at {760,
    // 150}.
    BenchImageLayer& moving = *scene.children[4];
    int step = kStep;
    for (auto _ : state) {
        moving.setProperty(p::kX, moving.getX() + step);
        moving.update();
        // Flipping the sign makes the layer alternate between x and x + 8 (760, 768, 760, ...), so
        // it never drifts away from its two places.
        step = -step;
        CompositeScene::compose();
        benchmark::ClobberMemory();
    }
    countComposites(state);
}
BENCHMARK(BM_CompositeAfterOneChildMoves)->Unit(benchmark::kMicrosecond);

void BM_CompositeFullRecomposition(benchmark::State& state) {
    CompositeScene scene;
    for (auto _ : state) {
        // Invalidates the whole 1280 x 720 area with no source layer, so the next compose repaints
        // every pixel of the cache.
        scene.composite->onChildInvalidated(lumo::Rect{0, 0, kW, kH}, nullptr);
        CompositeScene::compose();
        benchmark::ClobberMemory();
    }
    countComposites(state);
}
BENCHMARK(BM_CompositeFullRecomposition)->Unit(benchmark::kMicrosecond);

void BM_PixmanComposite(benchmark::State& state) {
    const bool movedOnly = state.range(0) == 1;
    std::vector<std::uint32_t> targetBits(static_cast<std::size_t>(kW) * kH);
    std::vector<std::uint32_t> backgroundBits = backgroundWords();
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, targetBits.data(), kW * 4);
    pixman_image_t* background = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, backgroundBits.data(), kW * 4);
    std::vector<std::vector<std::uint32_t>> spriteBits;
    std::vector<pixman_image_t*> sprites;
    for (int k = 0; k < kChildren; ++k) {
        // The sprites are premultiplied first because pixman's a8r8g8b8 OVER works on
        // premultiplied colour, whereas the composite's layers hold straight alpha.
        spriteBits.push_back(premultipliedSprite(spritePixels(30 + k)));
        sprites.push_back(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spriteBits.back().data(), kSprite * 4));
    }
    // The moved sprite's old and new places together, as the composite repaints them.
    pixman_region32_t area;
    if (movedOnly) {
        // The area starts at kPlaces[4] and is kStep wider than a sprite (512 + 8 = 520 pixels),
        // so it covers that sprite at both x and x + 8.
        pixman_region32_init_rect(&area, kPlaces[4][0], kPlaces[4][1], kSprite + kStep, kSprite);
    } else {
        pixman_region32_init_rect(&area, 0, 0, kW, kH);
    }
    // The clip restricts every composite issued in the loop: the full-size calls are still made,
    // but pixman writes only inside the area.
    pixman_image_set_clip_region32(target, &area);
    for (auto _ : state) {
        // SRC replaces the target with the background each iteration, so the sprites are always
        // drawn over the same starting pixels.
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, target, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < kChildren; ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], nullptr, target, 0, 0, 0, 0, kPlaces[k][0],
                                     kPlaces[k][1], kSprite, kSprite);
        benchmark::ClobberMemory();
    }
    pixman_region32_fini(&area);
    for (auto* s : sprites) pixman_image_unref(s);
    pixman_image_unref(background);
    pixman_image_unref(target);
    countComposites(state);
}
BENCHMARK(BM_PixmanComposite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
