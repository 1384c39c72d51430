// One 1280 x 720 frame of eight image layers painted through the component
// tree: an opaque 24-bit background layer and seven 600 x 900 straight-alpha
// sprite layers, alternately at opacity 1 and 0.5, each scaled 1.25 times
// (bilinear) and turned 5 degrees about its centre, set up through the
// layers' own properties. Next to it pixman composes the same (a SRC copy of
// the background, then the sprites' premultiplied copies, made before the
// timing, OVER with a bilinear filter and the same transform, opacity through
// a solid mask) into x8r8g8b8 (range 0) and r8g8b8 (range 1). Only speed is
// compared; the arithmetic differs.
//
// Run: build/rel/bench/bench_image_layers

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/SpriteFrame.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "layers/image/ImageLayerBase.h"
#include "scenario/file/SecReader.h"
#include "screen/screen2d/Canvas.h"

namespace {

using namespace velmarin::bench;
namespace p = tov::imageprop;

constexpr int kW = kFrameW, kH = kFrameH, kSpriteW = 600, kSpriteH = 900, kLayerSprites = 7;
constexpr double kScale = 1.25, kDegrees = 5.0;
constexpr int kPlaces[kLayerSprites][2] = {{-150, -200}, {120, -90}, {380, -250}, {640, -120},
                                           {880, -180},  {250, -60}, {760, -20}};

double opacityOf(int k) { return k % 2 == 0 ? 1.0 : 0.5; }

// Straight-alpha bytes of a sprite: an opaque ellipse with a soft edge on a
// clear field.
std::vector<std::uint8_t> tallSprite(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> px(std::size_t{kSpriteW} * kSpriteH * 4);
    const double cx = kSpriteW / 2.0, cy = kSpriteH / 2.0;
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) {
            std::uint8_t* q = &px[(static_cast<std::size_t>(y) * kSpriteW + x) * 4];
            const double r = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy);
            const double edge = std::fmin(std::fmax((0.92 - r) * 40.0, 0.0), 1.0);
            q[0] = static_cast<std::uint8_t>(rng());
            q[1] = static_cast<std::uint8_t>(x / 3);
            q[2] = static_cast<std::uint8_t>(y / 4);
            q[3] = static_cast<std::uint8_t>(std::lround(edge * 255));
        }
    return px;
}

// An image layer showing an image the benchmark made.
class BenchImageLayer final : public tov::ImageLayerBase {
public:
    using ImageLayerBase::ImageLayerBase;
    const char* typeName() const override { return "BenchImageLayer"; }
    void save(lumo::io::OutputStream&) override {}
    void show(std::shared_ptr<lumo::image::Image> image) { setSourceImage(std::move(image)); }
};

void BM_ImageLayerFrame(benchmark::State& state) {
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

    for (int k = 0; k < kLayerSprites; ++k) {
        std::shared_ptr<lumo::image::ImageBARGB> sprite(lumo::image::ImageBARGB::create(kSpriteW, kSpriteH, false));
        const auto pixels = tallSprite(20 + k);
        for (int y = 0; y < kSpriteH; ++y)
            std::memcpy(sprite->getPixelAddress(0, y), &pixels[static_cast<std::size_t>(y) * kSpriteW * 4], kSpriteW * 4);
        auto layer = tov::createImageBasedLayer<BenchImageLayer>(resources, nullptr);
        layer->show(sprite);
        const std::pair<int, double> properties[] = {
            {p::kVisible, 1},        {p::kX, kPlaces[k][0]},        {p::kY, kPlaces[k][1]},
            {p::kZ, -k},             {p::kOpacity, opacityOf(k)},   {p::kSx, kScale},
            {p::kSy, kScale},        {p::kSox, kSpriteW / 2.0},     {p::kSoy, kSpriteH / 2.0},
            {p::kAngle, kDegrees},   {p::kInterpolationMode, 1},
        };
        for (const auto& [index, value] : properties) layer->setProperty(index, value);
        layer->update();
        root->addChild(layer.get());
        layers.push_back(std::move(layer));
    }
    for (auto _ : state) {
        root->paintArea(canvas);
        benchmark::ClobberMemory();
    }
    layers.clear();
    root->release();
    countFrames(state);
}
BENCHMARK(BM_ImageLayerFrame)->Unit(benchmark::kMicrosecond);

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
    const double angle = kDegrees / 180.0 * 3.14159265358979;
    std::vector<std::vector<std::uint32_t>> spriteBits;
    std::vector<pixman_image_t*> sprites;
    std::vector<pixman_image_t*> masks;
    for (int k = 0; k < kLayerSprites; ++k) {
        spriteBits.push_back(premultipliedSprite(tallSprite(20 + k)));
        pixman_image_t* sprite =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteW, kSpriteH, spriteBits.back().data(), kSpriteW * 4);
        // Destination to source: the inverse of the layer's placement.
        const double cx = kPlaces[k][0] + kSpriteW / 2.0, cy = kPlaces[k][1] + kSpriteH / 2.0;
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        pixman_f_transform_translate(&f, nullptr, -cx, -cy);
        pixman_f_transform_rotate(&f, nullptr, std::cos(-angle), std::sin(-angle));
        pixman_f_transform_scale(&f, nullptr, 1.0 / kScale, 1.0 / kScale);
        pixman_f_transform_translate(&f, nullptr, kSpriteW / 2.0, kSpriteH / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(sprite, &t);
        pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        sprites.push_back(sprite);
        const auto alpha = static_cast<std::uint16_t>(opacityOf(k) * 0xFFFF);
        const pixman_color_t colour{0, 0, 0, alpha};
        masks.push_back(opacityOf(k) < 1.0 ? pixman_image_create_solid_fill(&colour) : nullptr);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < kLayerSprites; ++k) {
            // The box around the turned sprite; source coordinates equal
            // destination ones under the transform.
            const double c = std::cos(angle), s = std::sin(angle);
            const int halfW = static_cast<int>(std::ceil(kScale * (kSpriteW * c + kSpriteH * s) / 2));
            const int halfH = static_cast<int>(std::ceil(kScale * (kSpriteW * s + kSpriteH * c) / 2));
            const int x = kPlaces[k][0] + kSpriteW / 2 - halfW, y = kPlaces[k][1] + kSpriteH / 2 - halfH;
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], masks[k], screen, x, y, 0, 0, x, y, 2 * halfW,
                                     2 * halfH);
        }
        benchmark::ClobberMemory();
    }
    for (auto* m : masks)
        if (m) pixman_image_unref(m);
    for (auto* s : sprites) pixman_image_unref(s);
    pixman_image_unref(background);
    pixman_image_unref(screen);
    countFrames(state);
}
BENCHMARK(BM_PixmanLayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
