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

// The opacity times the source alpha rounds to 0 (1 * 154 >> 8 and
// 1 * 154 / 255 alike): nothing may change, neither the colour bytes of a
// transparent target pixel nor a translucent one.
TEST(DrawPathAgreement, OverAtAnEffectiveAlphaOfZeroChangesNothing) {
    struct Case {
        Pixel target, source;
    };
    const Case cases[] = {
        {{2, 128, 0, 0}, {15, 0, 129, 154}},
        {{127, 205, 158, 47}, {0, 1, 214, 129}},
    };
    for (bool simd : {true, false}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (const Case& c : cases) {
            auto source = filled(kImageTypeBARGB, 1, 1, c.source);
            for (const Form& form : drawForms()) {
                auto target = filled(kImageTypeBARGB, 2, 2, c.target);
                const auto before = draw_test::pixelsOf(*target);
                form.draw(*target, *source, 1);
                EXPECT_EQ(draw_test::pixelsOf(*target), before) << form.name << (simd ? " SIMD" : " portable");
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
