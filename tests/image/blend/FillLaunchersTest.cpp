/*
 * Tests the fill launchers, which take a FillRecord (target image, rectangle and ARGB colour).
 * fillRectModeSwitch is run over every mode slot, alpha class and row order, and the 24-bit adding
 * fills are run under each SIMD setting. Further tests cover mode numbers with no slot,
 * unsupported or null targets, and the direct normal and keep-alpha fills. Results are compared
 * with a Pixels copy on which the expected per-pixel operation is looped over the rectangle.
 */
#include "image/blend/FillLaunchers.h"

#include <gtest/gtest.h>

#include <random>

#include "BlendTestSupport.h"
#include "image/ImageBS.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::image {
namespace {

using namespace blend_test;

// The per-pixel operation a fill must apply, by target format and alpha class.
PixelBlendFunction expectedFillOp(std::int32_t type, std::uint32_t alpha, int slot) {
    // 24-bit targets expect the RGB-from-RGB operation for opaque colours and the noise variant
    // for translucent mode 0; 32-bit targets choose by opacity alone.
    if (type == kImageTypeBRGB) {
        if (alpha == 255) return kRgbRgbOps[slot];
        return slot == 0 ? kRgbArgbNoiseOps[0] : kRgbArgbOps[slot];
    }
    return alpha == 255 ? kArgbRgbOps[slot] : kArgbArgbOps[slot];
}

FillRecord randomRecord(ImageBitmap* target, std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> pos(0, 40), size(1, 24);
    // The rectangle stays within the 64 x 64 random images; callers overwrite the colour's alpha.
    return FillRecord{target, pos(rng), pos(rng), size(rng), size(rng), static_cast<ColorARGB>(rng())};
}

TEST(FillLaunchers, EveryModeAndClassEqualsLoopingThePixelOperation) {
    std::mt19937 rng(11);
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB})
        for (int slot = 0; slot < kBlendModeSlots; ++slot)
            for (std::uint32_t alphaClass : {0u, 1u, 255u})
                for (bool bottomUp : {false, true}) {
                    auto image = randomImage(type, bottomUp, rng);
                    Pixels want(*image);
                    FillRecord r = randomRecord(image.get(), rng);
                    std::uint32_t alpha = alphaClass;
                    if (alphaClass == 1) alpha = 1 + rng() % 254;
                    r.color = (r.color & 0xFFFFFFu) | (alpha << 24);
                    fillRectModeSwitch(r, static_cast<std::uint32_t>(kSlotModes[slot]));
                    // An alpha-0 colour must leave the image unchanged, so the reference applies
                    // nothing.
                    if (alpha != 0) {
                        const FillColor color = FillColor::fromArgb(r.color);
                        const PixelBlendFunction op = expectedFillOp(type, alpha, slot);
                        for (std::int32_t j = 0; j < r.height; ++j)
                            for (std::int32_t i = 0; i < r.width; ++i) op(want.at(r.x + i, r.y + j), color.bgra);
                    }
                    ASSERT_EQ(Pixels(*image).bytes, want.bytes)
                        << "type " << type << " mode " << kSlotModes[slot] << " alpha " << alpha
                        << (bottomUp ? " bottom-up" : "");
                }
}

// The adding fills of a 24-bit target have vector forms that take 16 or 32
// pixels a step: every width from 0 to 60 (no step, one, two, and every
// remainder), opaque and translucent colours, with AVX2, with SSE2 only and
// without SIMD.
TEST(FillLaunchers, AddingFillsOfA24BitTargetEqualThePixelOperation) {
    std::mt19937 rng(13);
    // simd 2 allows AVX2, 1 allows SSE2 only and 0 allows no SIMD. The global avx2KernelsEnabled
    // is saved and restored around each pass.
    for (const int simd : {2, 1, 0}) {
        const velmarin::test::SimdSwitch simdSwitch(simd > 0);
        const bool avx2 = avx2KernelsEnabled;
        avx2KernelsEnabled = avx2 && simd == 2;
        for (std::uint32_t mode : {1u, 20u})
            for (std::int32_t width = 0; width <= 60; ++width)
                for (std::uint32_t alpha : {255u, 1u + static_cast<std::uint32_t>(rng() % 254), 254u, 1u}) {
                    // Odd widths use bottom-up images, so both row orders meet every remainder.
                    auto image = randomImage(kImageTypeBRGB, width % 2 == 1, rng);
                    Pixels want(*image);
                    const FillRecord r{image.get(), static_cast<std::int32_t>(rng() % 4), 3, width, 5,
                                       (static_cast<ColorARGB>(rng()) & 0xFFFFFFu) | (alpha << 24)};
                    fillRectModeSwitch(r, mode);
                    const FillColor color = FillColor::fromArgb(r.color);
                    // blendModeSlot turns the mode number into the index that the Ops tables use.
                    const PixelBlendFunction op = expectedFillOp(kImageTypeBRGB, alpha, blendModeSlot(mode));
                    for (std::int32_t j = 0; j < r.height; ++j)
                        for (std::int32_t i = 0; i < r.width; ++i) op(want.at(r.x + i, r.y + j), color.bgra);
                    ASSERT_EQ(Pixels(*image).bytes, want.bytes)
                        << "mode " << mode << " width " << width << " alpha " << alpha << " simd " << simd;
                }
        avx2KernelsEnabled = avx2;
    }
}

TEST(FillLaunchers, NumbersThatAreNoBlendModeDrawNothing) {
    std::mt19937 rng(12);
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB})
        for (std::uint32_t mode : {13u, 19u, 21u, 0xFFFFFFFFu}) {
            auto image = randomImage(type, false, rng);
            const Pixels before(*image);
            fillRectModeSwitch(FillRecord{image.get(), 0, 0, 64, 64, 0x80FFFFFFu}, mode);
            EXPECT_EQ(Pixels(*image).bytes, before.bytes) << "mode " << mode;
        }
}

// A grey ImageBS target must stay unchanged, and a null target must simply return.
TEST(FillLaunchers, OtherTargetsAndNullDrawNothing) {
    auto grey = ImageBS::create(8, 8);
    const Pixels before(*grey);
    fillRectModeSwitch(FillRecord{grey.get(), 0, 0, 8, 8, 0xFFFFFFFFu}, 1);
    EXPECT_EQ(Pixels(*grey).bytes, before.bytes);
    fillRectModeSwitch(FillRecord{nullptr, 0, 0, 8, 8, 0xFFFFFFFFu}, 1);
}

// Opaque mode 20 on a 24-bit target must give the same bytes as mode 1 applied to an identical
// copy.
TEST(FillLaunchers, OpaqueMode20OnRgbIsMode1) {
    std::mt19937 rng(13);
    auto a = randomImage(kImageTypeBRGB, false, rng);
    auto b = ImageBRGB::create(64, 64, 4, false);
    for (std::int32_t y = 0; y < 64; ++y)
        std::copy(a->getPixelAddress(0, y), a->getPixelAddress(64, y), b->getPixelAddress(0, y));
    fillRectModeSwitch(FillRecord{a.get(), 3, 4, 50, 40, 0xFF8040C0u}, 20);
    fillRectModeSwitch(FillRecord{b.get(), 3, 4, 50, 40, 0xFF8040C0u}, 1);
    EXPECT_EQ(Pixels(*a).bytes, Pixels(*b).bytes);
}

TEST(FillLaunchers, OpaqueNormalOnArgbStoresTheColour) {
    std::mt19937 rng(14);
    auto image = randomImage(kImageTypeBARGB, false, rng);
    // Opaque 0xFF102030 must land as BGRA bytes 30 20 10 FF on every pixel, whatever was there.
    fillNormalOperationArgb(FillRecord{image.get(), 0, 0, 64, 64, 0xFF102030u});
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint8_t* p = image->getPixelAddress(x, y);
            ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{0x30, 0x20, 0x10, 0xFF}));
        }
}

TEST(FillLaunchers, KeepAlphaLeavesEveryAlphaByte) {
    std::mt19937 rng(15);
    for (ColorARGB color : {0xFF102030u, 0x80102030u}) {
        auto image = randomImage(kImageTypeBARGB, true, rng);
        Pixels want(*image);
        fillKeepAlphaOperation(FillRecord{image.get(), 2, 3, 30, 20, color});
        const FillColor c = FillColor::fromArgb(color);
        for (std::int32_t j = 0; j < 20; ++j)
            for (std::int32_t i = 0; i < 30; ++i) {
                std::uint8_t* d = want.at(2 + i, 3 + j);
                for (int k = 0; k < 3; ++k)
                    d[k] = (color >> 24) == 255 ? c.bgra[k]
                                                : static_cast<std::uint8_t>(d[k] + (((c.bgra[k] - d[k]) * 0x80) >> 8));
            }
        EXPECT_EQ(Pixels(*image).bytes, want.bytes) << std::hex << color;
    }
}

TEST(FillLaunchers, BottomUpFillCoversRowsDownward) {
    auto image = ImageBRGB::create(4, 6, 4, true);
    // On a bottom-up image, y still counts image rows downward, so only rows 2 and 3 change.
    fillNormalOperationRgb(FillRecord{image.get(), 0, 2, 1, 2, 0xFFFFFFFFu});
    for (std::int32_t y = 0; y < 6; ++y) EXPECT_EQ(image->getPixelAddress(0, y)[0], (y == 2 || y == 3) ? 255 : 0) << y;
}

}  // namespace
}  // namespace lumo::image
