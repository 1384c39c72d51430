/*
 * Checks the per-channel blend functions blendChannel<M> for modes 1 to 12, and the weighted
 * soft-light, colour-dodge and colour-burn routines, on channel values 0..255. The tests cover
 * stated values, fixed points at the midpoint and the ends, and an exhaustive check that every
 * result stays in 0..255. They also check that each weighted form returns the plain channel
 * function when all weight goes to the blend term.
 */
#include "image/blend/BlendChannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace lumo::image {
namespace {

using ChannelFn = std::int32_t (*)(std::int32_t, std::int32_t);

// d is the destination channel and s the source, as the calls fn(d, s) show.
struct ChannelCase {
    const char* name;
    ChannelFn fn;
    std::int32_t d, s, expected;
};

TEST(BlendChannel, StatedValues) {
    // Values are pinned to the functions' exact integer rounding. For example, Add clamps 200 +
    // 100 to 255, Difference gives 80 in either order, and Exclusion(128, 128) gives 126.
    const ChannelCase cases[] = {
        {"Multiply", &blendChannel<2>, 255, 255, 255},
        {"Multiply", &blendChannel<2>, 254, 1, 0},
        {"Screen", &blendChannel<3>, 0, 0, 0},
        {"Screen", &blendChannel<3>, 255, 0, 255},
        {"Overlay", &blendChannel<4>, 129, 0, 3},
        {"SoftLight", &blendChannel<5>, 128, 0, 64},
        {"SoftLight", &blendChannel<5>, 128, 255, 180},
        {"SoftLight", &blendChannel<5>, 200, 64, 177},
        {"ColorDodge", &blendChannel<7>, 0, 255, 0},
        {"ColorDodge", &blendChannel<7>, 1, 255, 255},
        {"ColorBurn", &blendChannel<8>, 255, 0, 255},
        {"ColorBurn", &blendChannel<8>, 254, 0, 0},
        {"Exclusion", &blendChannel<12>, 255, 0, 255},
        {"Exclusion", &blendChannel<12>, 128, 128, 126},
        {"Add", &blendChannel<1>, 200, 100, 255},
        {"Add", &blendChannel<1>, 20, 100, 120},
        {"Darken", &blendChannel<9>, 20, 100, 20},
        {"Lighten", &blendChannel<10>, 20, 100, 100},
        {"Difference", &blendChannel<11>, 20, 100, 80},
        {"Difference", &blendChannel<11>, 100, 20, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.d, c.s), c.expected) << c.name << "(" << c.d << ", " << c.s << ")";
}

// At 128, overlay and hard light both pass the other operand through unchanged, and soft light
// with s = 128 returns d. Soft light also keeps d = 0 and d = 255 fixed for any s.
TEST(BlendChannel, MidpointBranchesAndFixedEnds) {
    for (std::int32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(blendChannel<4>(128, v), v) << "Overlay(128, s)";
        EXPECT_EQ(blendChannel<6>(v, 128), v) << "HardLight(d, 128)";
        EXPECT_EQ(blendChannel<5>(v, 128), v) << "SoftLight(d, 128)";
        EXPECT_EQ(blendChannel<5>(0, v), 0) << "SoftLight(0, s)";
        EXPECT_EQ(blendChannel<5>(255, v), 255) << "SoftLight(255, s)";
    }
}

// Exhaustive 12 x 256 x 256 sweep; ASSERT stops at the first result outside 0..255.
TEST(BlendChannel, EveryResultIsAChannelValue) {
    const ChannelFn fns[] = {&blendChannel<1>, &blendChannel<2>, &blendChannel<3>,  &blendChannel<4>,
                             &blendChannel<5>, &blendChannel<6>, &blendChannel<7>,  &blendChannel<8>,
                             &blendChannel<9>, &blendChannel<10>, &blendChannel<11>, &blendChannel<12>};
    for (int m = 0; m < 12; ++m)
        for (std::int32_t d = 0; d < 256; ++d)
            for (std::int32_t s = 0; s < 256; ++s) {
                const std::int32_t r = fns[m](d, s);
                // Reports m + 1 because fns[0] is mode 1.
                ASSERT_TRUE(r >= 0 && r <= 255) << "mode " << m + 1 << " d " << d << " s " << s;
            }
}

TEST(BlendChannel, WeightedChannelsFollowTheCompositingFormula) {
    // wb = ws = wd = 85 with ao = 255: a third each of B, s and d.
    EXPECT_EQ(pixelSoftLightWeighted(128, 0, 85, 85, 85, 255), (85 * 64 + 0 + 85 * 128) / 255);
    EXPECT_EQ(pixelColorDodgeWeighted(1, 255, 85, 85, 85, 255), (85 * 255 + 85 * 255 + 85 * 1) / 255);
    // With ws = wd = 0 and wb equal to ao, only the blend term counts, so burn(254, 0) gives 0 and
    // burn(255, 0) gives 255, as in the plain table.
    EXPECT_EQ(pixelColorBurnWeighted(254, 0, 100, 0, 0, 100), 0);
    EXPECT_EQ(pixelColorBurnWeighted(255, 0, 100, 0, 0, 100), 255);
}

TEST(BlendChannel, FullBlendWeightReturnsTheModeFunction) {
    // w1 = divisor and w2 = w3 = 0: the weighted routine is f(d, s) itself.
    for (std::int32_t divisor : {1, 77, 255})
        for (std::int32_t d = 0; d < 256; ++d)
            for (std::int32_t s = 0; s < 256; ++s) {
                ASSERT_EQ(pixelColorBurnWeighted(d, s, divisor, 0, 0, divisor), colorBurnChannel(d, s));
                ASSERT_EQ(pixelColorDodgeWeighted(d, s, divisor, 0, 0, divisor), colorDodgeChannel(d, s));
                ASSERT_EQ(pixelSoftLightWeighted(d, s, divisor, 0, 0, divisor), softLightChannel(d, s));
            }
}

}  // namespace
}  // namespace lumo::image
