// One 1280 x 720 24-bit frame painted through the component tree: a
// background copied in, then eight 512 x 512 straight-alpha image-draw
// components, next to pixman composing the same eight sprites (premultiplied
// copies, OVER) onto a 1280 x 720 r8g8b8 image. range(0): 0 untransformed, 1
// scaled 1.5 times and rotated 30 degrees about the sprite's centre (ours
// with smoothing, pixman with a bilinear filter). Only speed is compared.
//
// Run: build/rel/bench/bench_image_draw

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/SpriteFrame.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/ImageDrawComponent.h"
#include "screen/screen2d/Canvas.h"

namespace {

using lumo::gl::Matrix4;

using namespace velmarin::bench;

constexpr int kW = kFrameW, kH = kFrameH;
// 0.5235988 radians is pi / 6.
constexpr float kScale = 1.5f, kAngle = 0.5235988f;  // 30 degrees
constexpr const auto& kPlaces = kSpritePlaces;

// Sprite k's placement: its corner at its place, or scaled and rotated about
// its centre, which stays where it was.
Matrix4 placement(int k, bool transformed) {
    const float cx = kPlaces[k][0] + kSprite / 2.0f, cy = kPlaces[k][1] + kSprite / 2.0f;
    if (!transformed) return Matrix4::makeTranslation(static_cast<float>(kPlaces[k][0]), static_cast<float>(kPlaces[k][1]), 0);
    Matrix4 a, b, c;
    // The steps are chained in this order: move the sprite's centre to the origin, scale by 1.5,
    // rotate by kAngle, then move the centre to (cx, cy). A sprite at {0, 0} therefore keeps its
    // centre at (256, 256).
    a.multiply(Matrix4::makeTranslation(-kSprite / 2.0f, -kSprite / 2.0f, 0), Matrix4::makeScale(kScale, kScale, 1, 1));
    b.multiply(a, Matrix4::makeRotationZ(kAngle));
    c.multiply(b, Matrix4::makeTranslation(cx, cy, 0));
    return c;
}

void BM_ImageDrawFrame(benchmark::State& state) {
    const bool transformed = state.range(0) == 1;
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(kW, kH, 4, true));
    lumo::screen2d::Canvas canvas(screen);
    const auto bg = backgroundPixels();
    auto* root = new lumo::imagecompo::Component();
    root->setBounds(0, 0, kW, kH);
    root->setVisible(true);
    for (int k = 0; k < kSprites; ++k) {
        std::shared_ptr<lumo::image::ImageBARGB> sprite(lumo::image::ImageBARGB::create(kSprite, kSprite, false));
        const auto pixels = spritePixels(10 + k);
        for (int y = 0; y < kSprite; ++y)
            std::memcpy(sprite->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kSprite * 4], kSprite * 4);
        auto* c = new lumo::imagecompo::ImageDrawComponent();
        c->setVisible(true);
        c->setImage(sprite);
        c->setTransform(placement(k, transformed));
        // Smoothing is on only in the transformed case, matching pixman's bilinear filter there;
        // untransformed drawing needs no filtering.
        c->setSmoothing(transformed ? 1 : 0);
        c->applyPendingChanges();
        root->addChild(c);
        // This function's own reference is dropped once the child is in the tree; root->release at
        // the end disposes of the tree.
        c->release();
    }
    for (auto _ : state) {
        // The background is copied back in before each paint, so every frame starts from the same
        // pixels, as pixman's SRC composite does.
        for (int y = 0; y < kH; ++y) std::memcpy(screen->getPixelAddress(0, y), &bg[static_cast<std::size_t>(y) * kW * 3], kW * 3);
        root->paintArea(canvas);
        benchmark::ClobberMemory();
    }
    root->release();
    countFrames(state);
}
BENCHMARK(BM_ImageDrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PixmanFrame(benchmark::State& state) {
    const bool transformed = state.range(0) == 1;
    // r8g8b8 rows are 3 bytes per pixel rounded up to a multiple of 4; for 1280 that is 3840,
    // which is already aligned.
    const int pitch = (kW * 3 + 3) & ~3;
    std::vector<std::uint32_t> screenBits(static_cast<std::size_t>(pitch) * kH / 4);
    std::vector<std::uint32_t> backgroundBits(screenBits.size());
    const auto bg = backgroundPixels();
    // The background is copied row by row at the pitch because the source rows are packed at kW *
    // 3 bytes.
    for (int y = 0; y < kH; ++y)
        std::memcpy(reinterpret_cast<std::uint8_t*>(backgroundBits.data()) + static_cast<std::size_t>(y) * pitch,
                    &bg[static_cast<std::size_t>(y) * kW * 3], kW * 3);
    pixman_image_t* screen = pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH, screenBits.data(), pitch);
    pixman_image_t* background = pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH, backgroundBits.data(), pitch);
    std::vector<std::vector<std::uint32_t>> spriteBits;
    std::vector<pixman_image_t*> sprites;
    for (int k = 0; k < kSprites; ++k) {
        spriteBits.push_back(premultipliedSprite(spritePixels(10 + k)));
        pixman_image_t* sprite =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spriteBits.back().data(), kSprite * 4);
        if (transformed) {
            // Destination to source: the inverse of the placement.
            pixman_f_transform_t f;
            pixman_f_transform_init_identity(&f);
            const float cx = kPlaces[k][0] + kSprite / 2.0f, cy = kPlaces[k][1] + kSprite / 2.0f;
            // Each call applies after the previous one. A destination point is moved so the
            // sprite's centre is at the origin, turned back by kAngle, shrunk by 1 / 1.5, then
            // shifted by half a sprite. For example, (cx, cy) maps to (256, 256), the source
            // centre.
            pixman_f_transform_translate(&f, nullptr, -cx, -cy);
            pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
            pixman_f_transform_scale(&f, nullptr, 1.0 / kScale, 1.0 / kScale);
            pixman_f_transform_translate(&f, nullptr, kSprite / 2.0, kSprite / 2.0);
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(sprite, &t);
            pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        sprites.push_back(sprite);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < kSprites; ++k) {
            if (transformed) {
                // Only the box around the turned sprite; the transform reads
                // source coordinates equal to destination ones.
                const int half = static_cast<int>(std::ceil(kSprite * kScale * (std::cos(kAngle) + std::sin(kAngle)) / 2));
                const int x = kPlaces[k][0] + kSprite / 2 - half, y = kPlaces[k][1] + kSprite / 2 - half;
                // The source origin is passed equal to the destination origin because the
                // transform already maps screen coordinates to sprite ones; parts of the box
                // outside the screen are clipped by pixman to the destination image.
                pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], nullptr, screen, x, y, 0, 0, x, y, 2 * half,
                                         2 * half);
            } else {
                pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], nullptr, screen, 0, 0, 0, 0, kPlaces[k][0],
                                         kPlaces[k][1], kSprite, kSprite);
            }
        }
        benchmark::ClobberMemory();
    }
    // The pixman images wrap the vectors' memory, so they are released here, while spriteBits and
    // screenBits are still alive.
    for (auto* s : sprites) pixman_image_unref(s);
    pixman_image_unref(background);
    pixman_image_unref(screen);
    countFrames(state);
}
BENCHMARK(BM_PixmanFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
