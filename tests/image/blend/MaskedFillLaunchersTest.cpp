/*
 * Tests the masked fills, which blend a colour into a rectangle of a 24- or 32-bit target with
 * each pixel weighted by an 8-bit ImageBS mask read at its own offset. Results are compared with
 * looping a coverage operation, chosen by format and colour opacity, over the same rectangle. A
 * three-pixel case shows concrete coverage weights.
 */
#include "image/blend/MaskedFillLaunchers.h"

#include <gtest/gtest.h>

#include <random>

#include "BlendTestSupport.h"
#include "image/ImageBS.h"

namespace lumo::image {
namespace {

using namespace blend_test;
using CoverageOp = void (*)(std::uint8_t*, const std::uint8_t*, std::int32_t);

std::unique_ptr<ImageBS> randomMask(std::mt19937& rng) {
    auto mask = ImageBS::create(64, 64);
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint32_t r = rng();
            // A quarter of the mask bytes are 0 and a quarter 255, so both coverage shortcuts run;
            // the rest take bits of r >> 8.
            mask->getPixelAddress(x, y)[0] = static_cast<std::uint8_t>(r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : r >> 8);
        }
    return mask;
}

TEST(MaskedFillLaunchers, EveryFormatAndClassEqualsLoopingThePixelOperation) {
    std::mt19937 rng(41);
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB})
        for (bool opaque : {false, true})
            for (int n = 0; n < 8; ++n) {
                auto image = randomImage(type, n % 2 == 1, rng);
                auto mask = randomMask(rng);
                Pixels want(*image);
                std::uniform_int_distribution<std::int32_t> pos(0, 40), size(1, 24);
                MaskedFillRecord r{image.get(), pos(rng), pos(rng), pos(rng), pos(rng), size(rng), size(rng),
                                   static_cast<ColorARGB>(rng()), mask.get()};
                r.color = (r.color & 0xFFFFFFu) | ((opaque ? 255u : 1 + rng() % 254) << 24);
                if (type == kImageTypeBRGB) {
                    maskedFillSelectorRgb(r);
                } else {
                    maskedFillSelectorArgb(r);
                }
                CoverageOp op = opaque ? &compositeRgbAlphaOver : &compositeArgbOverOpacity;
                // 24-bit targets expect the mode-0 RGB opacity operation when opaque and an RGB
                // lerp by the ARGB colour otherwise; 32-bit targets expect the matching ARGB
                // routines.
                if (type == kImageTypeBRGB) op = opaque ? &blendRgbRgbOpacity<0> : &lerpRgb24ByArgb;
                const FillColor color = FillColor::fromArgb(r.color);
                for (std::int32_t j = 0; j < r.height; ++j)
                    for (std::int32_t i = 0; i < r.width; ++i)
                        op(want.at(r.x + i, r.y + j), color.bgra, mask->getPixelAddress(r.maskX + i, r.maskY + j)[0]);
                ASSERT_EQ(Pixels(*image).bytes, want.bytes) << "type " << type << (opaque ? " opaque" : " translucent");
            }
}

TEST(MaskedFillLaunchers, CoverageWeightsThePixel) {
    auto mask = ImageBS::create(3, 1);
    mask->getPixelAddress(0, 0)[0] = 0;
    mask->getPixelAddress(1, 0)[0] = 128;
    mask->getPixelAddress(2, 0)[0] = 255;

    auto rgb = ImageBRGB::create(3, 1, 1, false);
    maskedFillSelectorRgb(MaskedFillRecord{rgb.get(), 0, 0, 0, 0, 3, 1, 0xFFFFFFFFu, mask.get()});
    EXPECT_EQ(rgb->getPixelAddress(0, 0)[0], 0);
    EXPECT_EQ(rgb->getPixelAddress(1, 0)[0], 127);  // 255 * 128 >> 8
    // 255 * 255 >> 8 is 254, so white at full coverage lands at 254.
    EXPECT_EQ(rgb->getPixelAddress(2, 0)[0], 254);

    // Onto transparent pixels the colour lands with alpha ca * m / 255.
    auto argb = ImageBARGB::create(3, 1, true);
    maskedFillSelectorArgb(MaskedFillRecord{argb.get(), 0, 0, 0, 0, 3, 1, 0x80FFFFFFu, mask.get()});
    // Alpha 128 at coverage 128 gives 128 * 128 / 255 = 64; full coverage keeps 128 and zero
    // coverage leaves 0.
    EXPECT_EQ(argb->getPixelAddress(1, 0)[3], 128 * 128 / 255);
    EXPECT_EQ(argb->getPixelAddress(2, 0)[3], 128);
    EXPECT_EQ(argb->getPixelAddress(0, 0)[3], 0);
}

}  // namespace
}  // namespace lumo::image
