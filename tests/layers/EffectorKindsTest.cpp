// Every kind's pictures against the independent model of
// TransitionReference, and the rectangles the steps invalidate.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "image/CpuFeatures.h"
#include "layers/effect/EffectSteps.h"
#include "tests/layers/EffectorFixture.h"
#include "tests/layers/TransitionReference.h"
#include "tests/support/SimdSwitch.h"

namespace velmarin::test {
namespace {

// Odd sides make halves and grid cells uneven, so rounding at the edges is exercised.
constexpr std::int32_t kWidth = 101;  // odd sides on purpose
constexpr std::int32_t kHeight = 67;
// Time-driven kinds run for 600 ms, and their step count equals that duration in milliseconds.
constexpr std::int32_t kTimeDrivenDuration = 600;

// Collects 75 kinds: 1 to 36 and 101 to 136, each without 7 or 107, plus 200 to 203 and the rule
// dissolve 300.
std::vector<std::int32_t> allKinds() {
    std::vector<std::int32_t> kinds;
    for (std::int32_t k = 1; k <= 36; ++k)
        if (k != 7) kinds.push_back(k);
    for (std::int32_t k = 101; k <= 136; ++k)
        if (k != 107) kinds.push_back(k);
    for (std::int32_t k : {200, 201, 202, 203, 300}) kinds.push_back(k);
    return kinds;
}

// The steps a kind is checked at: every step of a fixed-step kind, a spread
// of elapsed times of a time-driven one.
std::vector<std::int32_t> stepsOf(std::int32_t count, bool fixed) {
    std::vector<std::int32_t> steps;
    if (fixed) {
        for (std::int32_t n = 0; n < count; ++n) steps.push_back(n);
    } else {
        // The list ignores count and is made for the 600 ms duration: it takes both sides of 150
        // and 300, the first milliseconds and 599, leaving the end itself to checkKind.
        steps = {0, 1, 150, 151, 299, 300, 451, 599};
    }
    return steps;
}

// Reads one byte per pixel in row-major order, which the model takes as the rule.
std::vector<std::uint8_t> valuesOf(const lumo::image::ImageBS& image) {
    std::vector<std::uint8_t> values;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) values.push_back(*image.getPixelAddress(x, y));
    return values;
}

bool covered(const std::vector<lumo::Rect>& rects, std::int32_t x, std::int32_t y) {
    for (const lumo::Rect& r : rects)
        if (r.containsPoint(x, y)) return true;
    return false;
}

class EffectorKindsTest : public EffectorTest {
protected:
    void SetUp() override {
        EffectorTest::SetUp();
        // The cross-fade's portable form is a dither; its blended form is the one modelled.
        simd_.emplace(true);
    }
    void TearDown() override {
        // The switch is dropped before the base teardown, so it lasts exactly as long as one test.
        simd_.reset();
        EffectorTest::TearDown();
    }

    // Runs one kind against the model step by step. Step 0 is start and each later step is an
    // explicit step(n). The model is advanced from the previous step to n. Paint-time kinds are
    // compared as painted on screen; the others are compared by output image, by invalidated
    // rectangles and by what the target paints. The last step must return true and show the after
    // picture.
    void checkKind(std::int32_t kind, std::int32_t softness) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // A fresh generator per scene keeps the effector's random draws in step with the model's;
        // the fixture's shared one would already be advanced.
        tov::JitterRandom fresh;  // the model draws its own numbers from 1
        Scene scene(kWidth, kHeight, fresh);
        auto before = makeRedField(kWidth, kHeight);
        auto after = makeGradient(kWidth, kHeight);
        scene.freezeAndChange(before, after);
        auto rule = makeRuleImage(kWidth, kHeight);
        const std::vector<std::uint8_t> ruleValues = valuesOf(*rule);
        if (kind == 300) scene.effector.setRuleImage(rule, softness);

        TransitionReference reference(Picture::of(*before), Picture::of(*after));
        // A negative default step count marks a time-driven kind.
        const std::int32_t fixedCount = tov::effect::defaultStepCount(kind, kWidth, kHeight);
        const bool fixed = fixedCount >= 0;
        const std::int32_t count = fixed ? fixedCount : kTimeDrivenDuration;
        const bool paintTime = tov::effect::isPaintTimeKind(kind);
        std::int32_t previous = 0;
        for (const std::int32_t n : stepsOf(count, fixed)) {
            SCOPED_TRACE("step " + std::to_string(n));
            // The picture before this step, kept to find which pixels it changes.
            const Picture shown = Picture::of(*scene.effector.getOutputImage());
            scene.target->rects.clear();
            if (n == 0) {
                // Fixed-step kinds get 1000 ms, and the step count is asserted so the model and
                // the effector agree on count.
                scene.effector.start(kind, fixed ? 1000 : kTimeDrivenDuration);
                ASSERT_EQ(scene.effector.getStepCount(), count);
            } else {
                ASSERT_FALSE(scene.effector.step(n));
            }
            reference.step(kind, n, previous, count);
            previous = n;
            if (paintTime) {
                EXPECT_TRUE(scene.effector.isPaintTime());
                // A paint-time step must invalidate the whole target last, since the picture is
                // drawn at paint time.
                EXPECT_EQ(scene.target->rects.back(), (lumo::Rect{0, 0, kWidth, kHeight}));
                const Picture expected = reference.paint(kind, n, count, &ruleValues, softness);
                const Picture painted = Picture::of(*scene.paint());
                ASSERT_EQ(firstDifference(expected, painted), "");
                continue;
            }
            const Picture actual = Picture::of(*scene.effector.getOutputImage());
            ASSERT_EQ(firstDifference(reference.output(), actual), "");
            // Whatever changed was invalidated.
            for (std::int32_t y = 0; y < kHeight; ++y) {
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    // Every pixel that differs from the previous output must lie inside some
                    // rectangle invalidated during this step.
                    if (std::memcmp(shown.at(x, y), actual.at(x, y), 3) == 0) continue;
                    ASSERT_TRUE(covered(scene.target->rects, x, y)) << "(" << x << ", " << y << ") not invalidated";
                }
            }
            ASSERT_EQ(firstDifference(actual, Picture::of(*scene.paint())), "") << "the target paints the output";
        }
        // The end shows the after picture.
        EXPECT_TRUE(scene.effector.step(count));
        EXPECT_EQ(firstDifference(Picture::of(*after), Picture::of(*scene.effector.getOutputImage())), "");
    }

private:
    std::optional<velmarin::test::SimdSwitch> simd_;
};

class EveryKind : public EffectorKindsTest, public ::testing::WithParamInterface<std::int32_t> {};

// A softness of 40 gives the rule dissolve a soft edge; the other kinds ignore it.
TEST_P(EveryKind, MatchesTheModel) { checkKind(GetParam(), 40); }

INSTANTIATE_TEST_SUITE_P(Effector, EveryKind, ::testing::ValuesIn(allKinds()),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return "Kind" + std::to_string(info.param);
                         });

TEST_F(EffectorKindsTest, RuleDissolveWithoutSoftnessIsAHardEdge) { checkKind(300, 0); }

TEST_F(EffectorKindsTest, RuleDissolveWithoutAnEightBitRuleShowsTheAfterPicture) {
    Scene scene(kWidth, kHeight, random);
    auto after = makeGradient(kWidth, kHeight);
    scene.freezeAndChange(makeRedField(kWidth, kHeight), after);
    // The rule given here is a gradient picture rather than a single-byte rule, and the middle
    // step is expected to paint the after picture.
    scene.effector.setRuleImage(makeGradient(kWidth, kHeight), 16);
    scene.effector.start(300, 600);
    ASSERT_FALSE(scene.effector.step(300));
    EXPECT_EQ(firstDifference(Picture::of(*after), Picture::of(*scene.paint())), "");

    // Without any rule image the step draws nothing: the frozen before picture stays.
    Scene bare(kWidth, kHeight, random);
    auto before = makeRedField(kWidth, kHeight);
    // The bare scene has no setRuleImage call at all.
    bare.freezeAndChange(before, after);
    bare.effector.start(300, 600);
    ASSERT_FALSE(bare.effector.step(300));
    EXPECT_FALSE(bare.effector.isPaintTime());
    EXPECT_EQ(firstDifference(Picture::of(*before), Picture::of(*bare.paint())), "");
}

// Moves the target to (10, 6) and checks that paint-time kinds draw relative to the target.
// Painted pixel (x, y) is compared with model pixel (x - 10, y - 6). Only the overlap inside the
// canvas is checked, at step 211 of 600.
TEST_F(EffectorKindsTest, PaintTimeKindsOfATargetAwayFromTheCanvasOrigin) {
    constexpr std::int32_t kLeft = 10, kTop = 6;
    auto rule = makeRuleImage(kWidth, kHeight);
    const std::vector<std::uint8_t> ruleValues = valuesOf(*rule);
    for (const std::int32_t kind : {4, 30, 300}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Scene scene(kWidth, kHeight, random);
        auto before = makeRedField(kWidth, kHeight);
        auto after = makeGradient(kWidth, kHeight);
        scene.freezeAndChange(before, after);
        scene.target->setPosition(kLeft, kTop);
        if (kind == 300) scene.effector.setRuleImage(rule, 40);
        scene.effector.start(kind, 600);
        ASSERT_FALSE(scene.effector.step(211));
        const Picture expected =
            TransitionReference(Picture::of(*before), Picture::of(*after)).paint(kind, 211, 600, &ruleValues, 40);
        const Picture painted = Picture::of(*scene.paint());
        for (std::int32_t y = kTop; y < kHeight; ++y) {
            for (std::int32_t x = kLeft; x < kWidth; ++x) {
                ASSERT_EQ(std::memcmp(expected.at(x - kLeft, y - kTop), painted.at(x, y), 3), 0)
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(EffectorKindsTest, IncrementalKindsInvalidateOnlyWhatTheyDraw) {
    Scene scene(64, 40, random);
    scene.freezeAndChange(makeRedField(64, 40), makeGradient(64, 40));
    // The initial invalidations come from start alone, so the rectangles are not cleared before
    // it.
    scene.effector.start(2, 1000);  // comb: columns 0, 16, 32, 48
    const std::vector<lumo::Rect> comb = {{0, 0, 1, 40}, {16, 0, 1, 40}, {32, 0, 1, 40}, {48, 0, 1, 40}};
    EXPECT_EQ(scene.target->rects, comb);
    scene.effector.finish();

    // After finish the scene is frozen again, reusing the same effector for a new kind.
    scene.freezeAndChange(makeRedField(64, 40), makeGradient(64, 40));
    scene.effector.start(9, 1000);
    scene.target->rects.clear();
    ASSERT_FALSE(scene.effector.step(1));  // the second cell of the top row
    EXPECT_EQ(scene.target->rects, (std::vector<lumo::Rect>{{8, 0, 8, 5}}));
    scene.effector.finish();

    scene.freezeAndChange(makeRedField(64, 40), makeGradient(64, 40));
    scene.effector.start(26, 640);  // wipe to the left, a column each 10 ms
    scene.target->rects.clear();
    ASSERT_FALSE(scene.effector.step(100));
    ASSERT_FALSE(scene.effector.step(130));
    // At 100 ms ten columns from the right have been drawn (54 to 63). At 130 ms only the three
    // new ones (51 to 53) are invalidated.
    EXPECT_EQ(scene.target->rects, (std::vector<lumo::Rect>{{54, 0, 10, 40}, {51, 0, 3, 40}}));
}

TEST_F(EffectorKindsTest, ColumnsFromBothSidesAtNarrowAndOddWidths) {
    {
        // At width 2 there are no steps, so start completes and calls back at once.
        Scene scene(2, 10, random);
        int calls = 0;
        scene.freezeAndChange(makeRedField(2, 10), makeGradient(2, 10));
        scene.effector.onComplete = [&] { ++calls; };
        scene.effector.start(5, 1000);
        EXPECT_EQ(calls, 1) << "no steps at width 2";
    }
    // At width 9 three steps are expected, and step 0 invalidates the odd column 8 before columns
    // 0 and 7.
    Scene scene(9, 4, random);
    scene.freezeAndChange(makeRedField(9, 4), makeGradient(9, 4));
    scene.effector.start(5, 1000);
    EXPECT_EQ(scene.effector.getStepCount(), 3);
    // Step 0: columns 0 and 7, and the odd last column 8.
    EXPECT_EQ(scene.target->rects, (std::vector<lumo::Rect>{{8, 0, 1, 4}, {0, 0, 1, 4}, {7, 0, 1, 4}}));
}

TEST_F(EffectorKindsTest, ShakeInBothDirectionsLeavesSixteenPixelBlackBorders) {
    Scene scene(64, 48, random);
    // Both pictures are the same red field, so only the black bands left by the shift show.
    scene.freezeAndChange(makeRedField(64, 48), makeRedField(64, 48));
    scene.effector.start(202, 600);
    const auto& out = *scene.effector.getOutputImage();
    const auto isBlack = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = out.getPixelAddress(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    // Step 0 shifts by (-16, -16): black right and bottom bands of 16.
    for (std::int32_t y = 0; y < 48; ++y)
        for (std::int32_t x = 0; x < 64; ++x) EXPECT_EQ(isBlack(x, y), x >= 48 || y >= 32) << x << "," << y;
    ASSERT_FALSE(scene.effector.step(1));  // (16, 0): a black left band
    for (std::int32_t y = 0; y < 48; ++y)
        for (std::int32_t x = 0; x < 64; ++x) EXPECT_EQ(isBlack(x, y), x < 16) << x << "," << y;
}

}  // namespace
}  // namespace velmarin::test
