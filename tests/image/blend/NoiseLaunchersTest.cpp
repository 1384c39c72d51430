/*
 * Tests the noise fill launchers. They cover the opacity class chosen from the alpha selector, the
 * hash chain that turns the seed, line and position into each generated pixel, and the channel
 * selectors that read hash bits or colour bytes. They also cover which pixel operation
 * fillNoiseModeSwitch picks for each target type, keep-alpha flag, mode and opacity class. The
 * broad test rebuilds the expected image by running a NoiseGenerator through the matching Ops
 * table pixel by pixel, then compares whole images. Other cases pin down alpha handling, rounding
 * and the modes that draw nothing.
 */
#include "image/blend/NoiseLaunchers.h"

#include <gtest/gtest.h>

#include <random>

#include "BlendTestSupport.h"

namespace lumo::image {
namespace {

using namespace blend_test;

// Picks the Ops table the launcher is expected to use. A 24-bit target ignores keepAlpha and takes
// the RGB table when opaque or the noise variant of the RGB-from-ARGB table when not. A 32-bit
// target chooses keep-alpha or plain ARGB by keepAlpha, then by opaque.
const Ops& expectedNoiseOps(std::int32_t type, bool keepAlpha, bool opaque) {
    if (type == kImageTypeBRGB) return opaque ? kRgbRgbOps : kRgbArgbNoiseOps;
    if (keepAlpha) return opaque ? kKeepAlphaRgbOps : kKeepAlphaArgbOps;
    return opaque ? kArgbRgbOps : kArgbArgbOps;
}

// Short alias so the nested hash chains in the expectations stay readable.
std::uint32_t h(std::uint32_t v) { return noiseHash(v); }

// The cases show how the selector is read: 56 reads the colour's alpha byte, 32 the blue byte, 33
// reads nothing, and values below 32 read a hash byte. A known 0 gives Nothing and a known 255
// gives Opaque. Anything taken from the hash is Translucent, so selector 24 with an all-zero
// colour is still Translucent.
TEST(NoiseLaunchers, OpacityClassFromTheAlphaSelector) {
    struct Case {
        std::uint32_t alphaSelector;
        ColorARGB color;
        NoiseClass expected;
    } const cases[] = {
        {33, 0xFFFFFFFFu, NoiseClass::Nothing},     // bit 5 set, no known byte
        {56, 0x00FFFFFFu, NoiseClass::Nothing},     // the colour's alpha, 0
        {56, 0xFF000000u, NoiseClass::Opaque},      // the colour's alpha, 255
        {56, 0x80000000u, NoiseClass::Translucent},
        {32, 0x000000FFu, NoiseClass::Opaque},      // the blue byte, 255
        {0, 0xFFFFFFFFu, NoiseClass::Translucent},  // a hash byte
        {24, 0x00000000u, NoiseClass::Translucent},
    };
    // Each case sets only the colour and the alpha selector; every other field keeps its default.
    for (const auto& c : cases) {
        NoiseRecord r;
        r.color = c.color;
        r.selectors.alpha = c.alphaSelector;
        EXPECT_EQ(noiseOpacityClass(r), c.expected) << c.alphaSelector << " " << std::hex << c.color;
    }
}

// An opaque mode-0 noise fill of a 32-bit target stores the generated colour.
std::unique_ptr<ImageBitmap> storedNoise(NoiseSelectors selectors, std::uint32_t seed, std::int32_t x,
                                         std::int32_t y, std::int32_t w, std::int32_t hgt,
                                         ColorARGB color = 0xFF000000u) {
    auto image = ImageBARGB::create(64, 64, true);
    // Alpha selector 56 with the default colour alpha of 255 makes the class Opaque, so mode 0
    // stores the generated colour without blending.
    selectors.alpha = 56;
    NoiseRecord r{image.get(), x, y, w, hgt, color, selectors, seed};
    fillNoiseModeSwitch(r, 0, false);
    return image;
}

// Selectors {0, 8, 16} put hash bits 0-7, 8-15 and 16-23 into red, green and blue; the alpha
// selector is replaced by 56 in storedNoise.
TEST(NoiseLaunchers, ValuesFollowTheHashOfSeedLineAndPosition) {
    const std::uint32_t seed = 99;
    auto image = storedNoise({0, 8, 16, 0}, seed, 0, 3, 20, 4);
    for (std::int32_t j = 0; j < 4; ++j)
        for (std::int32_t i = 0; i < 20; ++i) {
            // Pixel (i, 3 + j) is found by hashing the seed, adding the target line y, hashing,
            // adding the position i, and hashing once more; the first pixel is h(h(h(99) + 3) +
            // 0).
            const std::uint32_t v = h(h(h(seed) + 3 + j) + i);
            // Bytes are stored blue, green, red, alpha, so red (hash bits 0-7) is at offset 2.
            const std::uint8_t* p = image->getPixelAddress(i, 3 + j);
            ASSERT_EQ(p[2], v & 0xFF);
            ASSERT_EQ(p[1], (v >> 8) & 0xFF);
            ASSERT_EQ(p[0], (v >> 16) & 0xFF);
            ASSERT_EQ(p[3], 255);
        }
}

// The fill starts at x 5 and is 10 wide. Generator positions start at the fill's x and wrap to 0
// on the next line when they reach the width (10), not when x reaches the fill's right edge at 15.
TEST(NoiseLaunchers, PositionWrapsAtTheWidthNotTheRightEdge) {
    const std::uint32_t seed = 7;
    auto image = storedNoise({0, 0, 0, 0}, seed, 5, 0, 10, 2);
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(image->getPixelAddress(5 + i, 0)[2], h(h(h(seed)) + 5 + i) & 0xFF);
    // The sixth pixel starts the next generator line at position 0.
    EXPECT_EQ(image->getPixelAddress(10, 0)[2], h(h(h(seed) + 1) + 0) & 0xFF);
}

TEST(NoiseLaunchers, ChannelSelectors) {
    const std::uint32_t seed = 1234;
    const std::uint32_t v = h(h(h(seed)) + 0);
    struct Case {
        std::uint32_t redSelector;
        ColorARGB color;
        std::uint8_t expected;
    } const cases[] = {
        {24, 0xFF000000u, static_cast<std::uint8_t>(v >> 24)},
        {31, 0xFF000000u, static_cast<std::uint8_t>((v & 0x80000000u) ? 255 : 0)},
        {64, 0xFF000000u, static_cast<std::uint8_t>(v)},
        {48, 0xFF123456u, 0x12},
        {40, 0xFF123456u, 0x34},
        {32, 0xFF123456u, 0x56},
        {56, 0xFF123456u, 255},  // the opaque class answers 255 for the alpha byte
        {33, 0xFF123456u, 0},
    };
    for (const auto& c : cases) {
        auto image = storedNoise({c.redSelector, 0, 0, 0}, seed, 0, 0, 1, 1, c.color);
        EXPECT_EQ(image->getPixelAddress(0, 0)[2], c.expected) << "selector " << c.redSelector;
    }
}

// The same seed and rectangle give identical images; changing the seed from 5 to 6 changes them.
TEST(NoiseLaunchers, SeedDecidesThePixels) {
    const NoiseSelectors s{0, 8, 16, 0};
    EXPECT_EQ(Pixels(*storedNoise(s, 5, 1, 2, 30, 30)).bytes, Pixels(*storedNoise(s, 5, 1, 2, 30, 30)).bytes);
    EXPECT_NE(Pixels(*storedNoise(s, 5, 1, 2, 30, 30)).bytes, Pixels(*storedNoise(s, 6, 1, 2, 30, 30)).bytes);
}

// Runs 2 types x 2 keepAlpha values x every slot x 3 alpha cases. Each combination uses a fresh
// random image with a random position, size, colour, seed and colour selectors.
TEST(NoiseLaunchers, EveryModeClassAndVariantEqualsLoopingThePixelOperation) {
    std::mt19937 rng(21);
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB})
        for (bool keepAlpha : {false, true})
            for (int slot = 0; slot < kBlendModeSlots; ++slot)
                for (int alphaCase = 0; alphaCase < 3; ++alphaCase) {
                    auto image = randomImage(type, rng() % 2 == 0, rng);
                    Pixels want(*image);
                    std::uniform_int_distribution<std::int32_t> pos(0, 40), size(1, 24);
                    NoiseRecord r{image.get(), pos(rng), pos(rng), size(rng), size(rng),
                                  static_cast<ColorARGB>(rng()), {}, static_cast<std::uint32_t>(rng())};
                    // Colour selectors are kept below 64; the alpha selector is set separately
                    // below.
                    r.selectors = {static_cast<std::uint32_t>(rng() % 64), static_cast<std::uint32_t>(rng() % 64),
                                   static_cast<std::uint32_t>(rng() % 64), 0};
                    // Opaque, translucent from the colour, translucent from the hash.
                    if (alphaCase == 0) r.color |= 0xFF000000u;
                    // The alpha is kept between 1 and 254, so with selector 56 the class is
                    // Translucent and never Nothing or Opaque.
                    if (alphaCase == 1) r.color = (r.color & 0xFFFFFFu) | ((1 + rng() % 254) << 24);
                    // A selector below 32 takes the alpha from the hash, which is Translucent
                    // whatever the colour.
                    r.selectors.alpha = alphaCase == 2 ? static_cast<std::uint32_t>(rng() % 32) : 56;
                    const bool opaque = alphaCase == 0;
                    fillNoiseModeSwitch(r, static_cast<std::uint32_t>(kSlotModes[slot]), keepAlpha);

                    FillColor color = FillColor::fromArgb(r.color);
                    // For the opaque class the expectation clears the colour's alpha byte before
                    // building the generator, and the launcher's output must match that.
                    if (opaque) color.bgra[3] = 0;
                    NoiseGenerator g = NoiseGenerator::make(r.selectors, color.bgra, opaque, r.x, r.y, r.width, r.seed);
                    const PixelBlendFunction op = expectedNoiseOps(type, keepAlpha, opaque)[slot];
                    std::uint8_t source[4];
                    for (std::int32_t j = 0; j < r.height; ++j)
                        for (std::int32_t i = 0; i < r.width; ++i) {
                            // Reads the source pixel, blends it into want at the same target
                            // position, then steps. advance wraps lines as shown in
                            // PositionWrapsAtTheWidthNotTheRightEdge.
                            g.current(source);
                            op(want.at(r.x + i, r.y + j), source);
                            g.advance();
                        }
                    // Comparing the whole image also checks that pixels outside the rectangle stay
                    // untouched.
                    ASSERT_EQ(Pixels(*image).bytes, want.bytes)
                        << "type " << type << " keep " << keepAlpha << " mode " << kSlotModes[slot] << " case "
                        << alphaCase;
                }
}

// With keepAlpha every mode must leave each alpha byte (offset 3 of every 4) as it was. Colour
// alpha 0x80 with alpha selector 24 makes the fill Translucent.
TEST(NoiseLaunchers, AlphaBytesOfArgbTargets) {
    std::mt19937 rng(22);
    for (int slot = 0; slot < kBlendModeSlots; ++slot) {
        auto image = randomImage(kImageTypeBARGB, false, rng);
        const Pixels before(*image);
        NoiseRecord r{image.get(), 0, 0, 64, 64, 0x80FFFFFFu, {0, 8, 16, 24}, 3};
        fillNoiseModeSwitch(r, static_cast<std::uint32_t>(kSlotModes[slot]), true);
        const Pixels after(*image);
        for (std::size_t i = 3; i < after.bytes.size(); i += 4)
            ASSERT_EQ(after.bytes[i], before.bytes[i]) << "keep-alpha mode " << kSlotModes[slot];
    }
    auto image = randomImage(kImageTypeBARGB, false, rng);
    // Mode 20 without keep-alpha, the add mode that PixelBlendTest shows making a 32-bit target
    // opaque, turns every alpha in the 64 x 64 fill to 255.
    fillNoiseModeSwitch(NoiseRecord{image.get(), 0, 0, 64, 64, 0x80FFFFFFu, {0, 8, 16, 24}, 3}, 20, false);
    for (std::size_t i = 3; i < Pixels(*image).bytes.size(); i += 4) ASSERT_EQ(Pixels(*image).bytes[i], 255);
}

TEST(NoiseLaunchers, TranslucentRgbNormalWithFullAlphaStopsShortOf255) {
    auto image = ImageBRGB::create(1, 1, 1, false);
    // Colour channels fixed at 255, alpha from the hash's low byte: find a seed where it is 255.
    NoiseRecord r{image.get(), 0, 0, 1, 1, 0x80FFFFFFu, {48, 40, 32, 0}, 0};
    std::uint32_t seed = 0;
    while ((h(h(h(seed))) & 0xFF) != 255) ASSERT_LT(++seed, 100000u);
    r.seed = seed;
    fillNoiseModeSwitch(r, 0, false);
    // The translucent 24-bit mode-0 path interpolates even at alpha 255, so the byte reaches 254,
    // not 255.
    EXPECT_EQ(image->getPixelAddress(0, 0)[0], 254);
}

TEST(NoiseLaunchers, NumbersThatAreNoBlendModeAndOtherTargetsDrawNothing) {
    std::mt19937 rng(23);
    // 13, 19, 21 and 0xFFFFFFFF are not blend modes; with each, the image must stay byte for byte
    // the same.
    for (std::uint32_t mode : {13u, 19u, 21u, 0xFFFFFFFFu}) {
        auto image = randomImage(kImageTypeBARGB, false, rng);
        const Pixels before(*image);
        fillNoiseModeSwitch(NoiseRecord{image.get(), 0, 0, 64, 64, 0xFFFFFFFFu, {0, 8, 16, 56}, 1}, mode, false);
        EXPECT_EQ(Pixels(*image).bytes, before.bytes) << mode;
    }
    // A null image with a valid mode must return without drawing; the test only requires that it
    // does not crash.
    fillNoiseModeSwitch(NoiseRecord{nullptr, 0, 0, 64, 64, 0xFFFFFFFFu, {0, 8, 16, 56}, 1}, 1, false);
}

}  // namespace
}  // namespace lumo::image
