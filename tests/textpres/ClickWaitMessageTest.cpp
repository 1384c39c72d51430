// The click-wait hint: where its ink lies, how its alpha runs on the timers,
// what it repaints, and stopping it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/text/GlyphCache.h"
#include "platform/text/SystemCodePage.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/textpres/ClickWaitFixture.h"
#include "textpres/frames/ClickWaitMessage.h"

namespace {

using lumo::Rect;
using tov::ClickWaitMessage;
using velmarin::test::DirtyParent;

class ClickWaitMessageTest : public velmarin::test::ClickWaitFixture {
protected:
    ClickWaitMessage& startHint() {
        ClickWaitMessage& hint = *window_->getMessage();
        hint.start(window_);
        return hint;
    }
    // The hint's first tick is due 20 ms after its start, the others every 10 ms.
    static std::int64_t tickMs(int n) { return 10 + 10 * n; }
};

TEST_F(ClickWaitMessageTest, FadesInByStepsOf7To150OverTwentyTwoTicks) {
    beginWait();
    ClickWaitMessage& hint = startHint();
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kFadingIn);
    std::vector<std::int32_t> alphas{hint.getAlpha()};
    for (int n = 1; n <= 22; ++n) {
        advanceTo(tickMs(n) - 1);
        ASSERT_EQ(hint.getAlpha(), alphas.back()) << "early at tick " << n;
        advanceTo(tickMs(n));
        alphas.push_back(hint.getAlpha());
    }
    std::vector<std::int32_t> expected;
    for (int n = 0; n <= 21; ++n) expected.push_back(7 * n);
    expected.push_back(150);
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kFadingOut);
}

TEST_F(ClickWaitMessageTest, HoldsForOneAndAHalfSecondsThenFadesOutByOnePerTick) {
    beginWait();
    ClickWaitMessage& hint = startHint();
    advanceTo(tickMs(22));
    ASSERT_EQ(hint.getAlpha(), 150);
    const std::int64_t held = tickMs(22) + 1500;
    advanceTo(held - 1);
    EXPECT_EQ(hint.getAlpha(), 150);
    for (int k = 0; k < 150; ++k) {
        advanceTo(held + 10 * k);
        ASSERT_EQ(hint.getAlpha(), 149 - k) << "tick " << k;
    }
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kFadingOut);
    advanceTo(held + 1500);
    EXPECT_EQ(hint.getAlpha(), 0);
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kFadedOut);
}

TEST_F(ClickWaitMessageTest, InkEndsEightPixelsInsideTheBottomRightCorner) {
    beginWait();
    ClickWaitMessage& hint = startHint();
    advanceTo(tickMs(22));
    paintAll();
    const Rect lit = litArea();
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_EQ(lit.right(), kWidth - 8);
    EXPECT_EQ(lit.bottom(), kHeight - 8);
    EXPECT_EQ(lit, hint.getPaintedRect());
    // White at the hint's alpha (150, not the colour's own 204) over black,
    // to the blend's rounding.
    std::uint8_t brightest = 0;
    for (std::int32_t y = lit.y; y < lit.bottom(); ++y)
        for (std::int32_t x = lit.x; x < lit.right(); ++x) brightest = std::max(brightest, level(x, y));
    EXPECT_NEAR(brightest, 150, 1);
}

// The corner is the window's own, also when it does not sit at the origin
// of its parent.
TEST_F(ClickWaitMessageTest, InkFollowsAWindowAwayFromTheOrigin) {
    beginWaitAt(Rect{10, 20, 200, 150});
    startHint();
    advanceTo(tickMs(22));
    paintAll();
    const Rect lit = litArea();
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_EQ(lit.right(), 10 + 200 - 8);
    EXPECT_EQ(lit.bottom(), 20 + 150 - 8);
}

TEST_F(ClickWaitMessageTest, ALateTickChangesTheAlphaButRepaintsNothing) {
    DirtyParent parent;
    parent.setBounds(0, 0, kWidth, kHeight);
    parent.setVisible(true);
    window_ = new tov::ClickWaitWindow(&counter_, true);
    window_->setBounds(0, 0, kWidth, kHeight);
    parent.addChild(window_);
    window_->setVisible(true);
    parent.dirty.clear();
    ClickWaitMessage& hint = startHint();
    advanceTo(tickMs(1));
    advanceTo(tickMs(2));
    const Rect area = hint.getPaintedRect();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(parent.dirty, (std::vector<Rect>{area, area, area}));  // nothing to clear at first
    parent.dirty.clear();
    // Three ticks in one pass, 20, 10 and 0 ms late: only the last repaints.
    advanceTo(tickMs(5));
    EXPECT_EQ(hint.getAlpha(), 5 * 7);
    EXPECT_EQ(parent.dirty, (std::vector<Rect>{area, area}));
    parent.dirty.clear();
    // 9 ms late still repaints.
    advanceTo(tickMs(6) + 9);
    EXPECT_EQ(parent.dirty.size(), 2u);
    parent.removeChild(window_);
}

TEST_F(ClickWaitMessageTest, StopEndsTheTimerAndAStartWhileRunningChangesNothing) {
    beginWait();
    ClickWaitMessage& hint = startHint();
    advanceTo(tickMs(3));
    ASSERT_EQ(hint.getAlpha(), 21);
    hint.start(window_);  // running already
    EXPECT_EQ(hint.getAlpha(), 21);
    advanceTo(tickMs(4));
    EXPECT_EQ(hint.getAlpha(), 28);
    hint.stop();
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kInactive);
    EXPECT_FALSE(hint.isScheduled());
    advanceTo(tickMs(10));
    EXPECT_EQ(hint.getAlpha(), 28);
    hint.start(nullptr);
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kInactive);
    // Starting again fades in from nothing.
    hint.start(window_);
    EXPECT_EQ(hint.getAlpha(), 0);
    EXPECT_TRUE(hint.isScheduled());
}

TEST_F(ClickWaitMessageTest, EndingTheWaitStopsTheHint) {
    beginWait();
    ClickWaitMessage& hint = startHint();
    advanceTo(tickMs(2));
    click(5, 5);
    EXPECT_EQ(hint.getState(), ClickWaitMessage::kInactive);
    EXPECT_FALSE(hint.isScheduled());
}

// The hint asks for the generic sans-serif face, which the system's code page
// resolves: under 932 the Japanese proportional gothic (IPAPGothic on disk).
TEST(ClickWaitMessageFace, FollowsTheSystemCodePage) {
    const std::uint32_t saved = lumo::text::systemCodePage();
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    auto state = std::make_shared<lumo::image::test::FakeFontState>();
    lumo::image::GlyphCache cache;
    {
        ClickWaitMessage hint(std::make_unique<lumo::image::test::FakeFontBackend>(state), cache);
        EXPECT_EQ(state->lastFace, u"MS PGothic");
    }
    lumo::text::setSystemCodePage(saved);
}

}  // namespace
