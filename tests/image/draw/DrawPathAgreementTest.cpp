// Cases where the SIMD and portable paths, or the same-size and resampling
// forms of one operation, once parted: each operation has one result here,
// whichever path draws it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using Pixel = std::vector<std::uint8_t>;

std::unique_ptr<ImageBitmap> filled(std::int32_t type, std::int32_t w, std::int32_t h, const Pixel& p) {
    std::unique_ptr<ImageBitmap> image;
    if (type == kImageTypeBARGB) {
        image = ImageBARGB::create(w, h, false);
    } else {
        image = ImageBRGB::create(w, h, 1, false);
    }
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) std::copy(p.begin(), p.end(), image->getPixelAddress(x, y));
    }
    return image;
}

// Every drawing form of one operation: the same-size draw and its nearest,
// transformed and bilinear resamplings, each of a one-pixel source onto a
// 2 x 2 target (a constant source reads the same through every filter).
struct Form {
    const char* name;
    std::function<void(ImageBitmap&, const Image&, std::int32_t)> draw;
};

std::vector<Form> drawForms() {
    return {
        {"same size",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.drawImageOpacity(&s, 1, 1, 0, 0, 1, 1, o); }},
        {"stretched",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.drawImageStretched(&s, 0, 0, 2, 2, 0, 0, 1, 1, o); }},
        {"transformed",
         [](ImageBitmap& t, const Image& s, std::int32_t o) {
             t.drawImageTransformed(&s, Matrix3x3{2, 0, 0, 0, 2, 0, 0, 0, 1}, 0, 0, 1, 1, o);
         }},
        {"scaled",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.drawImageScaled(&s, 0, 0, 2, 2, 0, 0, 1, 1, o); }},
    };
}

// The opacity times the source alpha rounds to an effective alpha of 0
// (o * sa >> 8 on every path): nothing may change, neither the colour bytes
// of a transparent target pixel nor those of a translucent or an opaque one.
// At o * sa = 255 (opacity 1 over an opaque source) a division by 255 would
// give alpha 1 where the shift gives 0: every path must take the shift.
TEST(DrawPathAgreement, OverAtAnEffectiveAlphaOfZeroChangesNothing) {
    struct Case {
        Pixel target, source;
    };
    const Case cases[] = {
        {{2, 128, 0, 0}, {15, 0, 129, 154}},
        {{127, 205, 158, 47}, {0, 1, 214, 129}},
        {{10, 20, 30, 0}, {200, 150, 100, 255}},
        {{10, 20, 30, 1}, {200, 150, 100, 255}},
        {{10, 20, 30, 255}, {0, 0, 0, 255}},
        {{10, 20, 30}, {0, 0, 0, 254}},
    };
    for (bool simd : {true, false}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (const Case& c : cases) {
            auto source = filled(kImageTypeBARGB, 1, 1, c.source);
            for (const Form& form : drawForms()) {
                auto target = filled(c.target.size() == 4 ? kImageTypeBARGB : kImageTypeBRGB, 2, 2, c.target);
                const auto before = draw_test::pixelsOf(*target);
                form.draw(*target, *source, 1);
                EXPECT_EQ(draw_test::pixelsOf(*target), before) << form.name << (simd ? " SIMD" : " portable");
            }
        }
    }
}

// OVER at an opacity takes one effective alpha, o * sa >> 8, on every path
// and in every form. Over a transparent or an opaque target pixel the
// result depends on that alpha alone, so there the SIMD paths (with and
// without their AVX2 steps) and the portable one write the same bytes for
// every source alpha and every opacity.
TEST(DrawPathAgreement, OpacityOverTakesOneEffectiveAlphaOnEveryPath) {
    auto source = ImageBARGB::create(16, 16, false);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            std::uint8_t* p = source->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(255 - 13 * x);
            p[1] = static_cast<std::uint8_t>(40 + 11 * y);
            p[2] = static_cast<std::uint8_t>(7 * (x + y));
            p[3] = static_cast<std::uint8_t>(16 * y + x);  // every alpha once
        }
    // Forms whose sampling reads whole source pixels, so that the paths
    // differ in nothing but the draw.
    const std::vector<Form> forms = {
        {"same size",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.drawImageOpacity(&s, 0, 0, 0, 0, 16, 16, o); }},
        {"stretched",
         [](ImageBitmap& t, const Image& s, std::int32_t o) {
             t.drawImageStretched(&s, 0, 0, 32, 32, 0, 0, 16, 16, o);
         }},
        {"transformed",
         [](ImageBitmap& t, const Image& s, std::int32_t o) {
             t.drawImageTransformed(&s, Matrix3x3{2, 0, 0, 0, 2, 0, 0, 0, 1}, 0, 0, 16, 16, o);
         }},
        {"scaled",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.drawImageScaled(&s, 0, 0, 16, 16, 0, 0, 16, 16, o); }},
    };
    enum Path { kPortable, kSimd, kSimdWithoutAvx2 };
    for (const std::uint8_t targetAlpha : {0, 255}) {
        for (const Form& form : forms) {
            for (std::int32_t opacity = 1; opacity < 255; ++opacity) {
                std::vector<std::uint8_t> drawn[3];
                for (Path path : {kPortable, kSimd, kSimdWithoutAvx2}) {
                    const draw_test::SimdSwitch simdSwitch(path != kPortable);
                    if (path == kSimdWithoutAvx2) avx2KernelsEnabled = false;
                    auto target = filled(kImageTypeBARGB, 32, 32, {10, 20, 230, targetAlpha});
                    form.draw(*target, *source, opacity);
                    drawn[path] = draw_test::pixelsOf(*target);
                }
                ASSERT_EQ(drawn[kSimd], drawn[kPortable]) << form.name << " at " << opacity << " over " << +targetAlpha;
                ASSERT_EQ(drawn[kSimdWithoutAvx2], drawn[kPortable]) << form.name << " at " << opacity << ", no AVX2";
            }
        }
    }
}

// The translucent add of two 24-bit images scales the source by a shift on
// every path: 255 * 128 >> 8 = 127, where a division by 255 would give 128.
TEST(DrawPathAgreement, TranslucentAddOf24BitImagesScalesByAShift) {
    const std::vector<Form> forms = {
        {"same size",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.addImageOpacity(&s, 0, 0, 0, 0, 1, 1, o); }},
        {"stretched, equal sizes",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.addImageStretched(&s, 0, 0, 1, 1, 0, 0, 1, 1, o); }},
        {"stretched",
         [](ImageBitmap& t, const Image& s, std::int32_t o) { t.addImageStretched(&s, 0, 0, 2, 2, 0, 0, 1, 1, o); }},
        {"transformed",
         [](ImageBitmap& t, const Image& s, std::int32_t o) {
             t.addImageTransformed(&s, Matrix3x3{2, 0, 0, 0, 2, 0, 0, 0, 1}, 0, 0, 1, 1, o);
         }},
    };
    for (bool simd : {true, false}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto source = filled(kImageTypeBRGB, 1, 1, {255, 255, 1});
        for (const Form& form : forms) {
            auto target = filled(kImageTypeBRGB, 2, 2, {0, 200, 10});
            form.draw(*target, *source, 128);
            const std::uint8_t* p = target->getPixelAddress(0, 0);
            EXPECT_EQ((Pixel{p[0], p[1], p[2]}), (Pixel{127, 255, 10})) << form.name << (simd ? " SIMD" : " portable");
        }
    }
}

}  // namespace
}  // namespace lumo::image
