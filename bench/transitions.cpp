// One step of four screen transitions at 1280 x 720, each next to the pixman
// composite that does the same work:
// - the cross-fade (drawn at paint time from the before and after pictures)
//   and pixman's OVER of the after picture through a solid mask of the same
//   weight onto the before picture;
// - the rule dissolve (the threshold ramp of the rule image, then the blend
//   through it) and an a8 mask filled through the same table, then pixman's
//   OVER through it;
// - the zoom at half time (the after picture stretched into the centred
//   640 x 360 rectangle) and pixman's nearest-neighbour scaled SRC composite;
// - the wipe, whose step copies only the columns revealed since the previous
//   one (a 1-second wipe ticking every 4 ms), and pixman's SRC composite of as
//   many columns.
// Ours draw 24-bit pixels, pixman x8r8g8b8 ones (its fast paths); the
// comparison is of speed. items_per_second counts the pixels written.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/draw/ThresholdRamp.h"
#include "layers/effect/ImageEffector.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace {

constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 720;
constexpr std::int64_t kScreenPixels = std::int64_t{kWidth} * kHeight;

std::shared_ptr<lumo::image::ImageBRGB> randomPicture(std::uint32_t seed) {
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false);
    std::mt19937 rng(seed);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image->getPixelAddress(0, y);
        for (std::int32_t i = 0; i < kWidth * 3; ++i) row[i] = static_cast<std::uint8_t>(rng());
    }
    return image;
}

std::shared_ptr<lumo::image::ImageBS> ruleImage() {
    std::shared_ptr<lumo::image::ImageBS> rule = lumo::image::ImageBS::create(kWidth, kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            *rule->getPixelAddress(x, y) = static_cast<std::uint8_t>((x + y) * 255 / (kWidth + kHeight - 2));
    return rule;
}

// Shows one picture; the target of the transitions below.
class Picture : public lumo::imagecompo::Component {
public:
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        canvas.getImage()->drawImage(picture.get(), 0, 0, 0, 0, kWidth, kHeight);
    }
    std::shared_ptr<lumo::image::ImageBRGB> picture;
};

// A target with one picture child, frozen on the before picture and
// captured with the after picture, ready to start.
struct Scene {
    Scene() : effector(kWidth, kHeight), screen(lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false)) {
        target.setBounds(lumo::Rect{0, 0, kWidth, kHeight});
        target.setVisible(true);
        child = new Picture;
        child->setBounds(lumo::Rect{0, 0, kWidth, kHeight});
        child->setVisible(true);
        target.addChild(child);
        child->release();
        child->picture = randomPicture(1);
        effector.attachTarget(&target);
        effector.captureTarget(tov::ImageEffector::kBefore);
        effector.restoreBeforeImage();
        effector.prepareTarget();
        child->picture = randomPicture(2);
        effector.captureTarget(tov::ImageEffector::kAfter);
    }
    ~Scene() { effector.finish(); }

    lumo::imagecompo::Component target;
    Picture* child = nullptr;
    tov::ImageEffector effector;
    lumo::screen2d::Canvas screen;
};

// ---- ours ----

// A step of a paint-time kind and the paint of the whole screen, over a 1-second transition.
void paintTimeSteps(benchmark::State& state, Scene& scene, std::int32_t kind) {
    scene.effector.start(kind, 1000);
    std::int32_t n = 0;
    for (auto _ : state) {
        n = n % 999 + 1;
        scene.effector.step(n);
        scene.effector.paintEffect(scene.screen);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}

void BM_TransitionCrossFade(benchmark::State& state) {
    Scene scene;
    paintTimeSteps(state, scene, 4);
}

void BM_TransitionRuleDissolve(benchmark::State& state) {
    Scene scene;
    scene.effector.setRuleImage(ruleImage(), 64);
    paintTimeSteps(state, scene, 300);
}

void BM_TransitionZoom(benchmark::State& state) {
    Scene scene;
    scene.effector.start(10, 1000);
    for (auto _ : state) {
        scene.effector.step(500);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / 2) * (kHeight / 2));
}

void BM_TransitionWipe(benchmark::State& state) {
    Scene scene;
    scene.effector.start(25, 1000);
    std::int32_t n = 0;
    std::int64_t columns = 0;
    for (auto _ : state) {
        const std::int32_t previous = n;
        n = n + 4 < 1000 ? n + 4 : 0;
        scene.effector.step(n);
        columns += n == 0 ? 0 : n * kWidth / 1000 - previous * kWidth / 1000;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(columns * kHeight);
}

// ---- pixman ----

struct PixmanImages {
    PixmanImages()
        : before(kScreenPixels), after(kScreenPixels), dst(kScreenPixels), mask(static_cast<std::size_t>(kWidth) * kHeight) {
        std::mt19937 rng(3);
        for (auto& p : before) p = rng() | 0xFF000000u;
        for (auto& p : after) p = rng() | 0xFF000000u;
        dst = before;
        beforeImage = make(PIXMAN_x8r8g8b8, before.data(), kWidth * 4);
        afterImage = make(PIXMAN_x8r8g8b8, after.data(), kWidth * 4);
        dstImage = make(PIXMAN_x8r8g8b8, dst.data(), kWidth * 4);
        maskImage = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<std::uint32_t*>(mask.data()),
                                             kWidth);
    }
    ~PixmanImages() {
        for (pixman_image_t* i : {beforeImage, afterImage, dstImage, maskImage}) pixman_image_unref(i);
    }
    static pixman_image_t* make(pixman_format_code_t format, std::uint32_t* bits, int stride) {
        return pixman_image_create_bits(format, kWidth, kHeight, bits, stride);
    }

    std::vector<std::uint32_t> before, after, dst;
    std::vector<std::uint8_t> mask;
    pixman_image_t* beforeImage = nullptr;
    pixman_image_t* afterImage = nullptr;
    pixman_image_t* dstImage = nullptr;
    pixman_image_t* maskImage = nullptr;
};

void BM_PixmanOverSolidMask(benchmark::State& state) {
    PixmanImages images;
    std::int32_t n = 0;
    for (auto _ : state) {
        n = n % 999 + 1;
        const auto weight = static_cast<std::uint16_t>(n * 255 / 1000 * 257);
        const pixman_color_t color{0, 0, 0, weight};
        pixman_image_t* solid = pixman_image_create_solid_fill(&color);
        pixman_image_composite32(PIXMAN_OP_OVER, images.afterImage, solid, images.dstImage, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        pixman_image_unref(solid);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}

void BM_PixmanTableMaskOver(benchmark::State& state) {
    PixmanImages images;
    const std::shared_ptr<lumo::image::ImageBS> rule = ruleImage();
    std::uint8_t table[256];
    std::int32_t n = 0;
    for (auto _ : state) {
        n = n % 999 + 1;
        const std::int32_t v = (64 + 255) * n / 1000;
        tov::imagefilter::fillThresholdRamp(table, 256, 0, 255, v - 64, v);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            const std::uint8_t* in = rule->getPixelAddress(0, y);
            std::uint8_t* out = images.mask.data() + static_cast<std::size_t>(y) * kWidth;
            for (std::int32_t x = 0; x < kWidth; ++x) out[x] = table[in[x]];
        }
        pixman_image_composite32(PIXMAN_OP_OVER, images.beforeImage, images.maskImage, images.dstImage, 0, 0, 0, 0,
                                 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}

void BM_PixmanScaledComposite(benchmark::State& state) {
    PixmanImages images;
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_int_to_fixed(2), pixman_int_to_fixed(2));
    pixman_image_set_transform(images.afterImage, &half);
    pixman_image_set_filter(images.afterImage, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, images.afterImage, nullptr, images.dstImage, 0, 0, 0, 0, kWidth / 4,
                                 kHeight / 4, kWidth / 2, kHeight / 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / 2) * (kHeight / 2));
}

void BM_PixmanColumnsSrc(benchmark::State& state) {
    PixmanImages images;
    std::int32_t n = 0;
    std::int64_t columns = 0;
    for (auto _ : state) {
        const std::int32_t previous = n;
        n = n + 4 < 1000 ? n + 4 : 0;
        const std::int32_t from = previous * kWidth / 1000, to = n * kWidth / 1000;
        if (to > from) {
            pixman_image_composite32(PIXMAN_OP_SRC, images.afterImage, nullptr, images.dstImage, from, 0, 0, 0, from,
                                     0, to - from, kHeight);
            columns += to - from;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(columns * kHeight);
}

BENCHMARK(BM_TransitionCrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanOverSolidMask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransitionRuleDissolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanTableMaskOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransitionZoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanScaledComposite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransitionWipe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanColumnsSrc)->Unit(benchmark::kMicrosecond);

}  // namespace
