// Committed pictures of five kinds at half time (checked by eye), and the
// long zoom whose step products pass 32 bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/CpuFeatures.h"
#include "tests/layers/EffectorFixture.h"
#include "tests/support/GoldenImage.h"

namespace velmarin::test {
namespace {

constexpr std::int32_t kPictureWidth = 160;
constexpr std::int32_t kPictureHeight = 120;

std::vector<std::uint8_t> toRgb(const lumo::image::Image& image) {
    std::vector<std::uint8_t> rgb;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    }
    return rgb;
}

struct GoldenCase {
    std::int32_t kind;
    std::int32_t halfStep;  // the step at half time
    const char* file;
};

TEST_F(EffectorTest, HalfTimePicturesMatchTheCommittedOnes) {
    const std::vector<GoldenCase> cases = {
        {1, 7, "dither_half.png"},     {9, 32, "spiral_half.png"},     {21, 500, "jitter_half.png"},
        {202, 3, "shake_half.png"},    {300, 500, "rule_half.png"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.file);
        tov::JitterRandom fresh;  // the same jitter on every run
        Scene scene(kPictureWidth, kPictureHeight, fresh);
        scene.freezeAndChange(makeNumberedGrid(kPictureWidth, kPictureHeight), makeGradient(kPictureWidth, kPictureHeight));
        if (c.kind == 300) scene.effector.setRuleImage(makeRuleImage(kPictureWidth, kPictureHeight), 48);
        scene.effector.start(c.kind, 1000);
        // Fixed-step kinds run every step up to half time; the time-driven
        // ones draw the picture of that millisecond.
        if (scene.effector.isFixedStep()) {
            for (std::int32_t n = 1; n <= c.halfStep; ++n) ASSERT_FALSE(scene.effector.step(n));
        } else {
            ASSERT_FALSE(scene.effector.step(c.halfStep));
        }
        expectGoldenColor(std::string(VELMARIN_LAYERS_TEST_DATA) + "/" + c.file, kPictureWidth, kPictureHeight, 3,
                          toRgb(*scene.paint()));
    }
}

TEST_F(EffectorTest, HourLongZoomShowsTheCentredHalfPictureAtItsMidpoint) {
    constexpr std::int32_t kW = 1920, kH = 1080;
    constexpr std::int32_t kHour = 60 * 60 * 1000;
    Scene scene(kW, kH, random);
    auto before = makeRedField(kW, kH);
    auto after = makeGradient(kW, kH);
    scene.freezeAndChange(before, after);
    scene.effector.start(10, kHour);
    ASSERT_EQ(scene.effector.getStepCount(), kHour);
    scene.target->rects.clear();
    ASSERT_FALSE(scene.effector.step(kHour / 2));
    EXPECT_EQ(scene.target->rects, (std::vector<lumo::Rect>{{480, 270, 960, 540}}));

    const auto& out = *scene.effector.getOutputImage();
    for (std::int32_t y = 0; y < kH; y += 7) {
        for (std::int32_t x = 0; x < kW; x += 5) {
            const bool inside = x >= 480 && x < 1440 && y >= 270 && y < 810;
            // Inside, every second pixel of the after picture; outside, the before picture.
            const std::uint8_t* expected =
                inside ? after->getPixelAddress((x - 480) * 2, (y - 270) * 2) : before->getPixelAddress(x, y);
            const std::uint8_t* actual = out.getPixelAddress(x, y);
            ASSERT_TRUE(expected[0] == actual[0] && expected[1] == actual[1] && expected[2] == actual[2])
                << "pixel (" << x << ", " << y << ")";
        }
    }
    // Near the end the products are largest and still in proportion.
    ASSERT_FALSE(scene.effector.step(kHour - 1));
    EXPECT_EQ(scene.target->rects.back(), (lumo::Rect{0, 0, 1919, 1079}));
}

}  // namespace
}  // namespace velmarin::test
