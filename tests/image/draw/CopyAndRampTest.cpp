// The replacing copies between formats, the patterned copy and the threshold
// ramp of the rule-image transitions.

#include <gtest/gtest.h>

#include "image/draw/ThresholdRamp.h"
#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;
using draw_test::pixelsOf;

// Narrows makeImage's result to ImageBitmap for the copy and draw calls below.
std::unique_ptr<ImageBitmap> bitmap(std::int32_t type, std::int32_t w, std::int32_t h, std::uint32_t seed) {
    return std::unique_ptr<ImageBitmap>(static_cast<ImageBitmap*>(makeImage(type, w, h, seed).release()));
}

TEST(ThresholdRamp, LowUpToTheLowerThresholdHighFromTheUpperAndLinearBetween) {
    std::uint8_t table[256];
    // Entries up to the lower threshold get the low value, and entries from the upper one on get
    // the high value. Between them the value is linear: index 101 gives 0 + 1 * 255 / 10 = 25, and
    // 109 gives 9 * 255 / 10 = 229.
    tov::imagefilter::fillThresholdRamp(table, 256, 0, 255, 100, 110);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[100], 0);
    EXPECT_EQ(table[101], 25);  // 1 * 255 / 10
    EXPECT_EQ(table[109], 229);
    EXPECT_EQ(table[110], 255);
    EXPECT_EQ(table[255], 255);
    // A window still below 0, and one past 255, as transitions start and end.
    tov::imagefilter::fillThresholdRamp(table, 256, 0, 255, -40, -8);
    EXPECT_EQ(table[0], 255);
    tov::imagefilter::fillThresholdRamp(table, 256, 0, 255, 300, 340);
    EXPECT_EQ(table[255], 0);
    // Equal and crossed thresholds divide by nothing.
    tov::imagefilter::fillThresholdRamp(table, 256, 10, 20, 50, 50);
    EXPECT_EQ(table[50], 10);
    EXPECT_EQ(table[51], 20);
    tov::imagefilter::fillThresholdRamp(table, 256, 10, 20, 60, 40);
    EXPECT_EQ(table[59], 10);
    EXPECT_EQ(table[61], 20);
    // A falling ramp truncates toward zero.
    tov::imagefilter::fillThresholdRamp(table, 256, 200, 0, 0, 3);
    EXPECT_EQ(table[1], 134);  // 200 + 1 * (-200) / 3 = 200 - 66
}

TEST(ThresholdRamp, DrawsEachSourceByteThroughTheRamp) {
    auto source = ImageBS::create(256, 1);
    for (std::int32_t x = 0; x < 256; ++x) source->getPixelAddress(x, 0)[0] = static_cast<std::uint8_t>(x);
    auto target = ImageBS::create(256, 1);
    // A row holding 0 to 255 drawn through the ramp must equal the table entry by entry, using the
    // same low, high and thresholds.
    target->drawThresholdRamp(source.get(), 0, 0, 0, 0, 256, 1, 0, 255, 100, 110);
    std::uint8_t table[256];
    tov::imagefilter::fillThresholdRamp(table, 256, 0, 255, 100, 110);
    for (std::int32_t x = 0; x < 256; ++x) EXPECT_EQ(target->getPixelAddress(x, 0)[0], table[x]) << x;
}

// Both copyImage and copyImageKeepAlpha from a 24-bit source copy the three colour bytes and leave
// the 32-bit target's alpha byte as it was.
TEST(Copies, A24BitSourceKeepsThe32BitTargetsAlphaInCopyImage) {
    auto source = bitmap(kImageTypeBRGB, 4, 4, 1);
    for (bool keep : {false, true}) {
        auto target = bitmap(kImageTypeBARGB, 4, 4, 2);
        const auto before = pixelsOf(*target);
        if (keep)
            target->copyImageKeepAlpha(source.get(), 0, 0, 0, 0, 4, 4);
        else
            target->copyImage(source.get(), 0, 0, 0, 0, 4, 4);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                const std::uint8_t *d = target->getPixelAddress(x, y), *s = source->getPixelAddress(x, y);
                EXPECT_TRUE(d[0] == s[0] && d[1] == s[1] && d[2] == s[2]);
                // The snapshot holds 4 bytes per pixel, so (y * 4 + x) * 4 + 3 is the alpha of
                // pixel (x, y).
                EXPECT_EQ(d[3], before[static_cast<std::size_t>((y * 4 + x) * 4 + 3)]);
            }
        }
    }
}

TEST(Copies, CopyImageCopiesAlphaAndKeepAlphaKeepsIt) {
    auto source = bitmap(kImageTypeBARGB, 4, 4, 3);
    // a and b come from the same seed, so they start identical.
    auto a = bitmap(kImageTypeBARGB, 4, 4, 4), b = bitmap(kImageTypeBARGB, 4, 4, 4);
    const auto before = pixelsOf(*b);
    a->copyImage(source.get(), 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*source));
    b->copyImageKeepAlpha(source.get(), 0, 0, 0, 0, 4, 4);
    const auto after = pixelsOf(*b);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i], i % 4 == 3 ? before[i] : pixelsOf(*source)[i]);
    }
}

TEST(Copies, ScaleAlphaReplacesWithTheScaledAlpha) {
    auto source = ImageBARGB::create(2, 1, true);
    source->setRect(0, 0, 1, 1, 0xFF405060);
    source->setRect(1, 0, 1, 1, 0x01405060);
    auto target = ImageBARGB::create(2, 1, true);
    target->setRect(0, 0, 2, 1, 0xFFFFFFFF);
    // Alpha 255 scaled by 128 gives 128, and alpha 1 gives 1 * 128 / 255, truncated to 0. The
    // colour bytes are copied unchanged (blue 0x60).
    target->copyImageScaleAlpha(source.get(), 0, 0, 0, 0, 2, 1, 128);
    EXPECT_EQ(target->getPixelAddress(0, 0)[3], 128);
    EXPECT_EQ(target->getPixelAddress(1, 0)[3], 0);
    EXPECT_EQ(target->getPixelAddress(1, 0)[0], 0x60);
    auto grey = ImageBS::create(1, 1);
    grey->getPixelAddress(0, 0)[0] = 77;
    // A 1-byte grey source fills all three colour bytes, and the alpha equals the scale 90, as a
    // source alpha of 255 would give.
    target->copyImageScaleAlpha(grey.get(), 0, 0, 0, 0, 1, 1, 90);
    EXPECT_EQ(std::vector<std::uint8_t>(target->getPixelAddress(0, 0), target->getPixelAddress(0, 0) + 4),
              (std::vector<std::uint8_t>{77, 77, 77, 90}));
}

TEST(Copies, PatternedCopyTakesThePixelsOfSetBitsAtTheTargetPosition) {
    auto source = bitmap(kImageTypeBRGB, 8, 4, 5);
    auto target = bitmap(kImageTypeBRGB, 10, 5, 6);
    const auto before = pixelsOf(*target);
    // The pattern tiles 8 x 4 on target coordinates. Target (x, y) takes bit 31 - (y % 4 * 8 + x %
    // 8), so 0x80000001 copies x % 8 == 0 on rows y % 4 == 0 and x % 8 == 7 on rows y % 4 == 3.
    target->copyImagePatterned(source.get(), 1, 1, 0, 0, 8, 4, 0x80000001);  // bit 7 of row 0, bit 0 of row 3
    for (std::int32_t y = 1; y < 5; ++y) {
        for (std::int32_t x = 1; x < 9; ++x) {
            const bool copied = (y % 4 == 0 && x % 8 == 0) || (y % 4 == 3 && x % 8 == 7);
            const std::uint8_t* d = target->getPixelAddress(x, y);
            const std::uint8_t* expected =
                copied ? source->getPixelAddress(x - 1, y - 1) : &before[static_cast<std::size_t>((y * 10 + x) * 3)];
            EXPECT_TRUE(d[0] == expected[0] && d[1] == expected[1] && d[2] == expected[2]) << x << " " << y;
        }
    }
}

TEST(Copies, TintWithAlphaZeroIsThePlainDraw) {
    auto source = bitmap(kImageTypeBARGB, 4, 4, 7);
    auto a = bitmap(kImageTypeBRGB, 4, 4, 8), b = bitmap(kImageTypeBRGB, 4, 4, 8);
    // The tint colour's alpha byte is 0, so the result must match drawImage exactly.
    a->drawImageTinted(source.get(), 0, 0, 0, 0, 4, 4, 0x00FF0000);
    b->drawImage(source.get(), 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
}

TEST(NoiseFills, AFixedAlphaOfZeroDrawsNothingAndKeepAlphaKeepsIt) {
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto target = draw_test::makeImage(type, 6, 4, 9);
        auto& bitmap = static_cast<ImageBitmap&>(*target);
        const auto before = draw_test::pixelsOf(bitmap);
        NoiseSelectors codes{0, 8, 16, 56};  // alpha fixed to the colour's alpha byte
        // Selector 56 with colour alpha 0 makes the class Nothing, so the image is unchanged; the
        // last two arguments are the seed and the mode.
        bitmap.fillNoiseMode(0, 0, 6, 4, 0x00FFFFFF, codes, 5, 3);
        EXPECT_EQ(draw_test::pixelsOf(bitmap), before);
        codes.alpha = 24;  // alpha from the hash: translucent
        bitmap.fillNoiseMode(0, 0, 6, 4, 0x00FFFFFF, codes, 5, 3);
        EXPECT_NE(draw_test::pixelsOf(bitmap), before);
        // Mode 13 is no blend mode; the call must return without failing.
        bitmap.fillNoiseMode(0, 0, 6, 4, 0xFFFFFFFF, codes, 5, 13);  // no such mode
    }
    auto target = draw_test::makeImage(kImageTypeBARGB, 6, 4, 10);
    auto& bitmap = static_cast<ImageBitmap&>(*target);
    const auto before = draw_test::pixelsOf(bitmap);
    // Keep-alpha on a 32-bit target changes the colour bytes but must leave every alpha byte as it
    // was.
    bitmap.fillNoiseModeKeepAlpha(0, 0, 6, 4, 0xFF000000, NoiseSelectors{0, 8, 16, 56}, 7, 0);
    const auto after = draw_test::pixelsOf(bitmap);
    EXPECT_NE(after, before);
    for (std::size_t i = 3; i < after.size(); i += 4) EXPECT_EQ(after[i], before[i]);
}

TEST(InvertRect, InvertsColourBytesAndKeepsAlpha) {
    auto argb = ImageBARGB::create(3, 1, true);
    argb->setRect(0, 0, 3, 1, 0x80102030);
    // Width -1 from x 1 covers pixel 0, which becomes 0xFF minus each of 0x30, 0x20, 0x10 with
    // alpha 0x80 kept; pixel 1 stays as set.
    argb->invertRect(1, 0, -1, 1);  // a negative width covers the pixel to the left
    EXPECT_EQ(std::vector<std::uint8_t>(argb->getPixelAddress(0, 0), argb->getPixelAddress(0, 0) + 8),
              (std::vector<std::uint8_t>{0xCF, 0xDF, 0xEF, 0x80, 0x30, 0x20, 0x10, 0x80}));
    auto rgb = ImageBRGB::create(2, 1, 1, false);
    // Inverting gives all 255, so the freshly created 24-bit image starts at 0; the 1-byte image
    // inverts to 0, so it starts at 255.
    rgb->invertRect(0, 0, 2, 1);
    EXPECT_EQ(draw_test::pixelsOf(*rgb), std::vector<std::uint8_t>(6, 255));
    auto bs = ImageBS::create(2, 1);
    bs->invertRect(0, 0, 2, 1);
    EXPECT_EQ(bs->getPixelAddress(0, 0)[0], 0);
}

TEST(ToneTable, GreyLevelTimesEachColourChannel) {
    for (bool simd : {false, true}) {
        // Runs with the SIMD path off and on, for both bitmap types.
        const draw_test::SimdSwitch simdSwitch(simd);
        for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
            auto source = draw_test::makeImage(type, 2, 1, 1);
            auto& s = static_cast<ImageBitmap&>(*source);
            // The grey weights are 1, 4 and 2 over 7 for blue, green and red.
            s.setRect(0, 0, 2, 1, 0xC85A3C1E);  // B 30, G 60, R 90: grey (30 + 240 + 180) / 7 = 64
            auto target = draw_test::makeImage(type, 2, 1, 2);
            auto& t = static_cast<ImageBitmap&>(*target);
            // Tone colour 0xFFFF8000 has blue 0, green 0x80 and red 0xFF. Each channel is grey *
            // (c * 256 / 255) >> 8, so green is 64 * 128 >> 8 = 32 and red is 64 * 256 >> 8 = 64.
            t.applyToneTable(&s, 0, 0, 0, 0, 2, 1, 0xFFFF8000);
            const std::uint8_t* p = t.getPixelAddress(1, 0);
            EXPECT_EQ(p[0], 0) << simd << type;
            EXPECT_EQ(p[1], 32) << simd << type;  // 64 * (128 * 256 / 255) >> 8
            EXPECT_EQ(p[2], 64) << simd << type;
        }
    }
}

}  // namespace
}  // namespace lumo::image
