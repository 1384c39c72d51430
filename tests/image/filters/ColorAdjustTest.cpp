/*
 * Checks the HSL shift, colorize and monochrome tint, plus hueChannel, on one-pixel images. check
 * runs each case through both the 24-bit and the 32-bit variant, expects the same blue, green, red
 * result from each, and expects the 32-bit alpha to be kept. The cases show a hue circle of 1536
 * units: 512 turns red into green, 1024 turns it into blue, and -512 or 2048 wrap back onto the
 * circle. Lightness +256 and -256 reach white and black.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/filters/ColorAdjust.h"

namespace lumo::image {
namespace {

using Bgr = std::array<int, 3>;

enum class Op { AdjustHsl, Colorize, Monochrome };

struct Case {
    const char* name;
    Op op;
    std::int32_t a, b, c;  // hue, saturation, lightness; or the colour in a
    // Bytes are in blue, green, red order, so pure red is {0, 0, 255}.
    Bgr in, out;
};

// Runs the case on a 24-bit image and on a 32-bit image (alpha 77, kept).
void check(const Case& k) {
    auto rgbSource = ImageBRGB::create(1, 1, 4, false), rgbTarget = ImageBRGB::create(1, 1, 4, true);
    auto argbSource = ImageBARGB::create(1, 1, true), argbTarget = ImageBARGB::create(1, 1, true);
    for (int c = 0; c < 3; ++c) {
        rgbSource->getPixelAddress(0, 0)[c] = static_cast<std::uint8_t>(k.in[c]);
        argbSource->getPixelAddress(0, 0)[c] = static_cast<std::uint8_t>(k.in[c]);
    }
    argbSource->getPixelAddress(0, 0)[3] = 77;
    // Only the last fields take the case's values. For monochrome, a holds the colour; with
    // 0x804020 the low byte scales blue and the high byte scales red, so grey 21 becomes 2, 5, 10.
    const HslParams hsl{nullptr, nullptr, 0, 0, 0, 0, 1, 1, k.a, k.b, k.c};
    const MonochromeParams mono{nullptr, nullptr, 0, 0, 0, 0, 1, 1, static_cast<std::uint32_t>(k.a)};
    switch (k.op) {
        case Op::AdjustHsl:
            adjustHslRgb(*rgbTarget, *rgbSource, hsl);
            adjustHslArgb(*argbTarget, *argbSource, hsl);
            break;
        case Op::Colorize:
            colorizeRgb(*rgbTarget, *rgbSource, hsl);
            colorizeArgb(*argbTarget, *argbSource, hsl);
            break;
        case Op::Monochrome:
            tintMonochromeRgb(*rgbTarget, *rgbSource, mono);
            tintMonochromeArgb(*argbTarget, *argbSource, mono);
            break;
    }
    Bgr rgb{}, argb{};
    for (int c = 0; c < 3; ++c) {
        rgb[c] = rgbTarget->getPixelAddress(0, 0)[c];
        argb[c] = argbTarget->getPixelAddress(0, 0)[c];
    }
    EXPECT_EQ(rgb, k.out) << k.name;
    EXPECT_EQ(argb, k.out) << k.name;
    // The 32-bit target must carry the source alpha 77 unchanged.
    EXPECT_EQ(argbTarget->getPixelAddress(0, 0)[3], 77) << k.name;
}

TEST(ColorAdjust, AdjustHsl) {
    // Channels differing by up to 2 count as grey, so {100, 101, 102} becomes level 101 whatever
    // the hue shift.
    const Case cases[] = {
        {"grey keeps its level under a hue shift", Op::AdjustHsl, 700, 2560, 0, {90, 90, 90}, {90, 90, 90}},
        {"grey under no change", Op::AdjustHsl, 0, 256, 0, {200, 200, 200}, {200, 200, 200}},
        {"a difference of 2 counts as grey", Op::AdjustHsl, 512, 2560, 0, {100, 101, 102}, {101, 101, 101}},
        {"pure red shifted by 512 is green", Op::AdjustHsl, 512, 256, 0, {0, 0, 255}, {0, 254, 0}},
        {"pure red shifted by 1024 is blue", Op::AdjustHsl, 1024, 256, 0, {0, 0, 255}, {254, 0, 0}},
        {"lightness +256 is white", Op::AdjustHsl, 0, 256, 256, {0, 0, 255}, {254, 254, 255}},
        {"lightness -256 is black", Op::AdjustHsl, 300, 256, -256, {40, 90, 200}, {0, 0, 0}},
        {"a mixed adjustment", Op::AdjustHsl, 256, 128, 64, {50, 100, 200}, {127, 187, 167}},
        {"a negative hue wraps", Op::AdjustHsl, 1400, 600, -100, {200, 10, 120}, {126, 0, 5}},
    };
    for (const Case& k : cases) check(k);
}

TEST(ColorAdjust, Colorize) {
    const Case cases[] = {
        {"saturation 0 gives the pixel's grey", Op::Colorize, 900, 0, 0, {30, 70, 110}, {70, 70, 70}},
        {"hue 0 at full saturation on mid grey is red", Op::Colorize, 0, 256, 0, {128, 128, 128}, {0, 0, 255}},
        {"lightening", Op::Colorize, 300, 200, 50, {50, 100, 200}, {67, 233, 204}},
        {"darkening", Op::Colorize, 1200, 100, -70, {50, 100, 200}, {125, 55, 103}},
    };
    for (const Case& k : cases) check(k);
}

TEST(ColorAdjust, TintMonochrome) {
    const Case cases[] = {
        {"white colour keeps the grey", Op::Monochrome, 0xFFFFFF, 0, 0, {10, 20, 30}, {21, 21, 21}},
        {"black colour gives black", Op::Monochrome, 0, 0, 0, {10, 20, 30}, {0, 0, 0}},
        {"white stays white", Op::Monochrome, 0xFFFFFF, 0, 0, {255, 255, 255}, {255, 255, 255}},
        {"each channel scales the grey", Op::Monochrome, 0x804020, 0, 0, {10, 20, 30}, {2, 5, 10}},
    };
    for (const Case& k : cases) check(k);
}

TEST(ColorAdjust, HueChannel) {
    // hueChannel(10, 210, pos) traces a trapezoid: rising from 10 at 0 to 209 at 255, flat at 210
    // from 256 to 768, falling back to 10 at 1023, and staying there up to 1535.
    const std::int32_t positions[] = {0, 128, 255, 256, 767, 768, 896, 1023, 1024, 1535};
    const std::int32_t expected[] = {10, 110, 209, 210, 210, 210, 110, 10, 10, 10};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hueChannel(10, 210, positions[i]), expected[i]) << positions[i];
}

TEST(ColorAdjust, OutOfRangeParametersStayOnTheHueCircle) {
    // The entry points normalise; a direct call with wild values must still
    // give a defined colour.
    check({"hue -512 is hue 1024", Op::AdjustHsl, -512, 256, 0, {0, 0, 255}, {254, 0, 0}});
    // A saturation factor of 100000 and lightness -100000 are clamped, which still gives black.
    check({"factor and lightness are clamped", Op::AdjustHsl, 0, 100000, -100000, {40, 90, 200}, {0, 0, 0}});
    // Hue 2048 wraps to 512, so mid grey at full saturation becomes green.
    check({"colorize hue 1536 + 512", Op::Colorize, 2048, 256, 0, {128, 128, 128}, {0, 255, 0}});
}

}  // namespace
}  // namespace lumo::image
