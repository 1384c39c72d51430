// The blend-mode fills against the per-pixel formulas of every mode: 14 modes,
// 24-bit and 32-bit targets, opaque and translucent colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;

// The blend of one channel by mode.
std::int32_t blendChannel(std::int32_t mode, std::int32_t d, std::int32_t s) {
    // Integer division truncates throughout. For example, mode 2 with d = 200 and s = 100 gives
    // 20000 / 255 = 78.
    switch (mode) {
        case 1:
            return std::min(d + s, 255);
        case 2:
            return d * s / 255;
        case 3:
            return 255 - (255 - d) * (255 - s) / 255;
        case 4:
            // d = 128 is handled on its own. For d = 128 and s = 200 it returns 200, whereas the
            // upper formula would give 255 - 2 * 127 * 55 / 255 = 255 - 54 = 201.
            return d < 128 ? 2 * d * s / 255 : d == 128 ? s : 255 - 2 * (255 - d) * (255 - s) / 255;
        case 5: {
            if (s == 128) return d;
            // For s < 128 the exponent is 2 * (255 - s) / 255; s = 64 gives e = 382, about 1.5.
            // For s > 128 it is 32640 / s / 255; s = 255 gives e = 128, about 0.5. s = 128 returns
            // d before this step.
            const std::int32_t e = s < 128 ? 2 * (255 - s) : 32640 / s;
            // Base and exponent are rounded to float, pow runs in double, and the product is taken
            // in float and truncated. Moving any of these steps to double can change a result by
            // one level.
            const float base = static_cast<float>(d) / 255.0f;
            const float exponent = static_cast<float>(e) / 255.0f;
            const double power = std::pow(static_cast<double>(base), static_cast<double>(exponent));
            return static_cast<std::int32_t>(255.0f * static_cast<float>(power));
        }
        case 6:
            return s < 128 ? 2 * d * s / 255 : s == 128 ? d : 255 - 2 * (255 - s) * (255 - d) / 255;
        case 7:
            // s = 255 would make the divisor 255 - s zero, so that case is decided directly: any
            // nonzero d becomes 255.
            if (s == 255) return d > 0 ? 255 : 0;
            return d < 255 - s ? d * 255 / (255 - s) : 255;
        case 8:
            // s = 0 would be a zero divisor, so only d = 255 stays white and every other d becomes
            // 0.
            if (s == 0) return d == 255 ? 255 : 0;
            return 255 - d < s ? 255 - (255 - d) * 255 / s : 0;
        case 9:
            return std::min(d, s);
        case 10:
            return std::max(d, s);
        case 11:
            return std::abs(d - s);
        case 12:
            // Sum of two separately truncated terms. For example, d = 100 and s = 200 gives 155 *
            // 200 / 255 + 55 * 100 / 255 = 121 + 21 = 142.
            return (255 - d) * s / 255 + (255 - s) * d / 255;
        default:
            return s;
    }
}

// Expected 24-bit result for one pixel, worked in place on d. Mode 0 mixes with >> 8, mode 20 adds
// the source scaled by a / 255 with a cap at 255, and every other mode mixes its blend with d by a
// / 255.
void expectedRgb(std::int32_t mode, std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    for (int c = 0; c < 3; ++c) {
        const std::int32_t dc = d[c], sc = s[c];
        std::int32_t v;
        if (mode == 0) {
            // Alpha 255 copies the source exactly, because the >> 8 mix would stop one step short.
            // For example, 0 toward 255 gives 254.
            v = a == 255 ? sc : dc + ((sc - dc) * a >> 8);
        } else if (mode == 20) {
            v = std::min(dc + sc * a / 255, 255);
        } else {
            const std::int32_t b = blendChannel(mode, dc, sc);
            v = a == 255 ? b : ((255 - a) * dc + b * a) / 255;
        }
        d[c] = static_cast<std::uint8_t>(v);
    }
}

// Source-over on a 32-bit pixel with separate alpha. A transparent target or an opaque source
// copies the source; an opaque target uses the >> 8 mix. Otherwise the target keeps the weight f
// and the result alpha is ra. For example, sa = 128 and da = 128 give f = 127 * 128 / 255 = 63 and
// ra = 191.
void compositeOverReference(std::uint8_t* d, const std::uint8_t* s, std::int32_t sa) {
    const std::int32_t da = d[3];
    if (da == 0 || sa == 255) {
        for (int c = 0; c < 3; ++c) d[c] = s[c];
        d[3] = static_cast<std::uint8_t>(sa);
        return;
    }
    if (sa == 0) return;
    if (da == 255) {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + ((s[c] - d[c]) * sa >> 8));
        return;
    }
    const std::int32_t f = (255 - sa) * da / 255, ra = sa + f;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((d[c] * f + s[c] * sa) / ra);
    d[3] = static_cast<std::uint8_t>(ra);
}

// Expected 32-bit result for one pixel. Modes 0 and 20 take their own paths. Other modes split the
// coverage into three weights: h where source and target overlap, which takes the blend; l where
// the source covers transparent target, which takes the source; and wb where only the target
// shows. All three are divided by the result alpha ra.
void expectedArgb(std::int32_t mode, std::uint8_t* d, const std::uint8_t* s, std::int32_t sa) {
    const std::int32_t da = d[3];
    if (mode == 0) {
        if (sa == 255) {
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        } else {
            compositeOverReference(d, s, sa);
        }
        return;
    }
    if (mode == 20) {
        for (int c = 0; c < 3; ++c) {
            // Mode 20 scales the target colour by its own alpha and always leaves the pixel
            // opaque.
            const std::int32_t v = sa == 255 ? s[c] + d[c] * da / 255 : d[c] * da / 255 + s[c] * sa / 255;
            d[c] = static_cast<std::uint8_t>(std::min(v, 255));
        }
        d[3] = 255;
        return;
    }
    if (sa == 255) {
        for (int c = 0; c < 3; ++c) {
            d[c] = static_cast<std::uint8_t>(((255 - da) * s[c] + blendChannel(mode, d[c], s[c]) * da) / 255);
        }
        d[3] = 255;
        return;
    }
    const std::int32_t wb = (255 - sa) * da / 255, ra = sa + wb;
    // With no weight left, every channel and the alpha become 0, which keeps the division below
    // from dividing by zero.
    if (ra == 0) {
        for (int c = 0; c < 4; ++c) d[c] = 0;
        return;
    }
    const std::int32_t h = sa * da / 255, l = (255 - da) * sa / 255;
    for (int c = 0; c < 3; ++c) {
        d[c] = static_cast<std::uint8_t>((blendChannel(mode, d[c], s[c]) * h + s[c] * l + d[c] * wb) / ra);
    }
    d[3] = static_cast<std::uint8_t>(ra);
}

// The 14 modes under test. 13..19 and 21 are absent; UnknownModesAndAlphaZeroDrawNothing expects
// those to draw nothing.
constexpr std::int32_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};

struct FillCase {
    std::int32_t type;
    bool opaque;
};

// Parameters are the mode, the target format with whether the colour is opaque, and the SIMD
// setting.
class FillModes : public ::testing::TestWithParam<std::tuple<std::int32_t, FillCase, bool>> {};

TEST_P(FillModes, EveryPixelFollowsTheModeFormula) {
    const auto [mode, fillCase, simd] = GetParam();
    const draw_test::SimdSwitch simdSwitch(simd);
    // The seed depends only on mode and type, so both SIMD settings see the same images and
    // colours.
    std::mt19937 rng(static_cast<std::uint32_t>(mode * 7 + fillCase.type));
    for (int round = 0; round < 40; ++round) {
        auto target = makeImage(fillCase.type, 9, 3, rng());
        auto& bitmap = static_cast<ImageBitmap&>(*target);
        // On 32-bit targets, every fourth round gives the middle row alternating alphas of 0 and
        // 255. This reaches the branches for a transparent target and for an opaque target.
        if (round % 4 == 0 && fillCase.type == kImageTypeBARGB) {
            // Edge alphas of the target: 0 and 255.
            for (std::int32_t x = 0; x < 9; ++x) bitmap.getPixelAddress(x, 1)[3] = (x & 1) ? 255 : 0;
        }
        const auto before = draw_test::pixelsOf(bitmap);
        std::uint32_t color = rng();
        // These channel values reach the special cases s == 128, s == 255 and s == 0 in
        // blendChannel.
        if (round % 5 == 0) color = (color & 0xFF000000u) | 0x80FF00u;  // channels 128, 255, 0
        // Translucent colours use alphas 1..254, so they never hit the opaque shortcuts.
        const std::int32_t alpha = fillCase.opaque ? 255 : static_cast<std::int32_t>(1 + rng() % 254);
        color = (color & 0xFFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
        // Bytes in memory order, with the colour's low byte first and alpha last, matching the
        // 0x30, 0x20, 0x10, 0x01 layout that StatedValues checks.
        const std::uint8_t s[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                   static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(alpha)};
        // Fills columns 1..7 of all three rows, so columns 0 and 8 must come out unchanged.
        bitmap.fillRectMode(1, 0, 7, 3, color, mode);
        const std::int32_t bpp = bitmap.getBytesPerPixel();
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 9; ++x) {
                std::uint8_t expected[4];
                // Each expected pixel starts from its snapshot bytes, so pixels outside the fill
                // are compared with their original values.
                std::copy_n(&before[static_cast<std::size_t>((y * 9 + x) * bpp)], bpp, expected);
                if (x >= 1 && x < 8) {
                    if (bpp == 3)
                        expectedRgb(mode, expected, s, alpha);
                    else
                        expectedArgb(mode, expected, s, alpha);
                }
                const std::uint8_t* got = bitmap.getPixelAddress(x, y);
                for (std::int32_t c = 0; c < bpp; ++c) {
                    ASSERT_EQ(got[c], expected[c]) << "mode " << mode << " x " << x << " y " << y << " channel " << c
                                                   << " colour " << std::hex << color;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, FillModes,
    ::testing::Combine(::testing::ValuesIn(kModes),
                       ::testing::Values(FillCase{kImageTypeBRGB, true}, FillCase{kImageTypeBRGB, false},
                                         FillCase{kImageTypeBARGB, true}, FillCase{kImageTypeBARGB, false}),
                       ::testing::Bool()));

// The final mode-20 fill must change the pixels, which shows the fills do reach this target and
// the unchanged check above is not passing by default.
TEST(FillModeEdges, UnknownModesAndAlphaZeroDrawNothing) {
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto target = makeImage(type, 4, 4, 3);
        auto& bitmap = static_cast<ImageBitmap&>(*target);
        const auto before = draw_test::pixelsOf(bitmap);
        for (std::int32_t mode : {13, 19, 21, -1}) bitmap.fillRectMode(0, 0, 4, 4, 0xFF123456, mode);
        for (std::int32_t mode : kModes) bitmap.fillRectMode(0, 0, 4, 4, 0x00123456, mode);
        EXPECT_EQ(draw_test::pixelsOf(bitmap), before);
        bitmap.fillRectMode(0, 0, 4, 4, 0xFF123456, 20);
        EXPECT_NE(draw_test::pixelsOf(bitmap), before);
    }
}

TEST(FillModeEdges, StatedValues) {
    // Mode 20, alpha 128, channel 200 over 100 on a 24-bit target: 200.
    auto rgb = ImageBRGB::create(1, 1, 1, false);
    std::uint8_t* p = rgb->getPixelAddress(0, 0);
    p[0] = p[1] = p[2] = 100;
    rgb->fillRectMode(0, 0, 1, 1, 0x80C8C8C8, 20);
    EXPECT_EQ(p[0], 200);
    // Translucent colour over a transparent 32-bit pixel: the colour with its alpha.
    auto argb = ImageBARGB::create(1, 1, true);
    for (std::int32_t mode : kModes) {
        // Zeroing the pixel gives a transparent target, so the reference source-over copies the
        // colour and its alpha of 0x01.
        argb->setRect(0, 0, 1, 1, 0);
        argb->fillRectMode(0, 0, 1, 1, 0x01102030, mode);
        // The check is skipped for mode 20, but its fill still runs; the next pass clears the
        // pixel again.
        if (mode == 20) continue;  // the add mode makes the pixel opaque
        EXPECT_EQ(std::vector<std::uint8_t>(argb->getPixelAddress(0, 0), argb->getPixelAddress(0, 0) + 4),
                  (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 0x01}))
            << mode;
    }
    // fillRectKeepAlpha on a 24-bit target is fillRect.
    auto a = makeImage(kImageTypeBRGB, 5, 5, 8), b = makeImage(kImageTypeBRGB, 5, 5, 8);
    // The colour is translucent (0x7F), yet on a 24-bit target the result is still expected to
    // equal fillRect with the same colour.
    static_cast<ImageBitmap&>(*a).fillRectKeepAlpha(1, 1, 3, 3, 0x7F405060);
    static_cast<ImageBitmap&>(*b).fillRect(1, 1, 3, 3, 0x7F405060);
    EXPECT_EQ(draw_test::pixelsOf(*a), draw_test::pixelsOf(*b));
}

}  // namespace
}  // namespace lumo::image
