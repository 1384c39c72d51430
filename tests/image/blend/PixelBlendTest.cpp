#include "image/blend/PixelBlend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace lumo::image {
namespace {

using Px = std::array<std::uint8_t, 4>;

template <void (*Op)(std::uint8_t*, const std::uint8_t*)>
Px apply(Px d, Px s) {
    Op(d.data(), s.data());
    return d;
}
template <void (*Op)(std::uint8_t*, const std::uint8_t*, std::int32_t)>
Px apply(Px d, Px s, std::int32_t o) {
    Op(d.data(), s.data(), o);
    return d;
}

TEST(PixelBlend, ArgbOverStatedValues) {
    // sa 128 over da 128: g = 63, ao = 191, colour 255 * 128 / 191 = 170.
    EXPECT_EQ((apply<&compositeArgbOver>({0, 0, 0, 128}, {255, 255, 255, 128})), (Px{170, 170, 170, 191}));
    // Transparent target: the source colour with the source alpha; a source of
    // alpha 0 changes nothing, not even the target's colour bytes.
    EXPECT_EQ((apply<&compositeArgbOver>({9, 9, 9, 0}, {1, 2, 3, 77})), (Px{1, 2, 3, 77}));
    EXPECT_EQ((apply<&compositeArgbOver>({9, 9, 9, 0}, {1, 2, 3, 0})), (Px{9, 9, 9, 0}));
    // The same where the opacity brings the alpha to 0 (154 * 1 / 255).
    EXPECT_EQ((apply<&compositeArgbOverOpacity>({2, 128, 0, 0}, {15, 0, 129, 154}, 1)), (Px{2, 128, 0, 0}));
    // Opaque target: shift-by-8 interpolation, alpha stays opaque.
    EXPECT_EQ((apply<&compositeArgbOver>({0, 100, 255, 255}, {255, 0, 0, 128})), (Px{127, 50, 127, 255}));
    // Transparent source over a visible target changes nothing.
    EXPECT_EQ((apply<&compositeArgbOver>({10, 20, 30, 40}, {1, 2, 3, 0})), (Px{10, 20, 30, 40}));
    // The opacity scales the source alpha before compositing; only its low byte counts.
    EXPECT_EQ((apply<&compositeArgbOverOpacity>({0, 0, 0, 128}, {255, 255, 255, 255}, 128 + 256)),
              (apply<&compositeArgbOver>({0, 0, 0, 128}, {255, 255, 255, 128})));
    EXPECT_EQ((apply<&compositeRgbAlphaOver>({7, 7, 7, 0}, {1, 2, 3, 99}, 200)), (Px{1, 2, 3, 200}));
}

TEST(PixelBlend, Rgb24InterpolationRounding) {
    // 24/24+o: o = 255 moves 0 only to 254.
    EXPECT_EQ((apply<&blendRgbRgbOpacity<0>>({0, 0, 0, 0}, {255, 255, 255, 0}, 255))[0], 254);
    // 24/32: truncation toward zero keeps 10; 24/32+o with w = 1 floors to 9.
    EXPECT_EQ((apply<&blendColorOverRgb24>({10, 10, 10, 0}, {0, 0, 0, 1}))[0], 10);
    EXPECT_EQ((apply<&lerpRgb24ByArgb>({10, 10, 10, 0}, {0, 0, 0, 255}, 1))[0], 9);
    // 24/32 shortcuts: alpha 0 keeps, alpha 255 stores.
    EXPECT_EQ((apply<&blendColorOverRgb24>({10, 20, 30, 77}, {1, 2, 3, 0})), (Px{10, 20, 30, 77}));
    EXPECT_EQ((apply<&blendColorOverRgb24>({10, 20, 30, 77}, {1, 2, 3, 255})), (Px{1, 2, 3, 77}));
    // The noise form of 24/32 mode 0 has no shortcut: alpha 255 moves 0 to 254.
    EXPECT_EQ((apply<&blendRgbArgbNoise<0>>({0, 0, 0, 0}, {255, 255, 255, 255}))[0], 254);
}

TEST(PixelBlend, ArgbClassesOfModesOneToTwelve) {
    // 32/32 with both alphas 0 gives the pixel 0 for the blend modes; mode 0
    // leaves the target as it is.
    EXPECT_EQ((apply<&blendArgbArgb<2>>({9, 9, 9, 0}, {5, 6, 7, 0})), (Px{0, 0, 0, 0}));
    EXPECT_EQ((apply<&blendArgbArgb<11>>({9, 9, 9, 0}, {5, 6, 7, 0})), (Px{0, 0, 0, 0}));
    EXPECT_EQ((apply<&blendArgbArgb<0>>({9, 9, 9, 0}, {5, 6, 7, 0})), (Px{9, 9, 9, 0}));
    // Opaque over opaque: B itself (multiply 200 * 100 / 255 = 78).
    EXPECT_EQ((apply<&blendArgbArgb<2>>({200, 200, 200, 255}, {100, 100, 100, 255})), (Px{78, 78, 78, 255}));
    // sa 255, da 128: ws = 127, wb = 128, wd = 0; (127 * 100 + 128 * 78) / 255 = 88.
    EXPECT_EQ((apply<&blendArgbArgb<2>>({200, 200, 200, 128}, {100, 100, 100, 255})), (Px{88, 88, 88, 255}));
    // 32/24 onto a transparent target shows the source unblended, opaque.
    EXPECT_EQ((apply<&blendArgbRgb<2>>({200, 10, 0, 0}, {100, 50, 25, 0})), (Px{100, 50, 25, 255}));
    EXPECT_EQ((apply<&blendArgbRgb<7>>({200, 10, 0, 0}, {100, 50, 25, 0})), (Px{100, 50, 25, 255}));
    // 32/24+o uses the 32/32 formula with sa = o.
    EXPECT_EQ((apply<&blendArgbRgbOpacity<2>>({200, 200, 200, 128}, {100, 100, 100, 0}, 255)),
              (Px{88, 88, 88, 255}));
    // 24/32: floor((d * (255 - a) + B * a) / 255); a = 0 keeps d, a = 255 gives B.
    EXPECT_EQ((apply<&blendRgbArgb<2>>({200, 0, 0, 0}, {100, 0, 0, 128}))[0], (200 * 127 + 78 * 128) / 255);
    EXPECT_EQ((apply<&blendRgbArgb<3>>({200, 1, 2, 0}, {100, 50, 25, 0})), (Px{200, 1, 2, 0}));
    EXPECT_EQ((apply<&blendRgbArgb<2>>({200, 0, 0, 0}, {100, 0, 0, 255}))[0], 78);
    // 24/32+o: the effective alpha is floor(sa * o / 255).
    EXPECT_EQ((apply<&blendRgbArgbOpacity<2>>({200, 0, 0, 0}, {100, 0, 0, 255}, 128)),
              (apply<&blendRgbArgb<2>>({200, 0, 0, 0}, {100, 0, 0, 128})));
}

TEST(PixelBlend, AddPremultiplied) {
    // 24/24 is mode 1.
    EXPECT_EQ((apply<&blendRgbRgb<20>>({200, 10, 0, 0}, {100, 10, 255, 0})), (Px{255, 20, 255, 0}));
    // 24/24+o and 24/32 weight the source.
    EXPECT_EQ((apply<&blendRgbRgbOpacity<20>>({10, 0, 0, 0}, {255, 0, 0, 0}, 128))[0], 10 + 128);
    EXPECT_EQ((apply<&blendRgbArgb<20>>({10, 0, 0, 0}, {255, 0, 0, 64}))[0], 10 + 64);
    // A 32-bit target is weighted by its own alpha and becomes opaque.
    EXPECT_EQ((apply<&blendArgbArgb<20>>({200, 200, 200, 0}, {100, 100, 100, 255})), (Px{100, 100, 100, 255}));
    EXPECT_EQ((apply<&blendArgbArgb<20>>({200, 0, 0, 128}, {100, 0, 0, 128})), (Px{100 + 50, 0, 0, 255}));
    EXPECT_EQ((apply<&blendArgbRgb<20>>({200, 0, 0, 128}, {100, 0, 0, 0})), (Px{100 + 100, 0, 0, 255}));
    EXPECT_EQ((apply<&blendArgbRgbOpacity<20>>({200, 0, 0, 128}, {255, 0, 0, 0}, 128)), (Px{100 + 128, 0, 0, 255}));
}

TEST(PixelBlend, ColorOverRgb24TruncatesTowardTheOldValue) {
    // Alpha 128: 128 * 255 / 256 = 127.5 gives 127 going up and 255 - 127 going down.
    EXPECT_EQ((apply<&blendColorOverRgb24>({0, 0, 0, 0}, {0, 0, 255, 128})), (Px{0, 0, 127, 0}));
    EXPECT_EQ((apply<&blendColorOverRgb24>({0, 0, 255, 0}, {0, 0, 0, 128})), (Px{0, 0, 128, 0}));
    for (const Px& target : {Px{0, 0, 0, 0}, Px{255, 255, 255, 0}, Px{9, 130, 251, 0}}) {
        EXPECT_EQ((apply<&blendColorOverRgb24>(target, {77, 88, 99, 0})), target) << "alpha 0";
        EXPECT_EQ((apply<&blendColorOverRgb24>(target, {77, 88, 99, 255})), (Px{77, 88, 99, 0})) << "alpha 255";
    }
}

TEST(PixelBlend, KeepAlphaClassesLeaveAlpha) {
    EXPECT_EQ((apply<&blendKeepAlphaRgb<0>>({9, 9, 9, 33}, {1, 2, 3, 0})), (Px{1, 2, 3, 33}));
    EXPECT_EQ((apply<&blendKeepAlphaRgb<20>>({200, 9, 9, 33}, {100, 2, 3, 0})), (Px{255, 11, 12, 33}));
    EXPECT_EQ((apply<&blendKeepAlphaArgb<0>>({0, 0, 0, 33}, {255, 255, 255, 255})), (Px{254, 254, 254, 33}));
    EXPECT_EQ((apply<&blendKeepAlphaArgb<2>>({200, 0, 0, 7}, {100, 0, 0, 255})), (Px{78, 0, 0, 7}));
}

}  // namespace
}  // namespace lumo::image
