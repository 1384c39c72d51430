// The tool tip under a resting pointer, on the fake clock: its delay, its
// place by the pointer and the parent's edges, and clicks passing through it.

#include <gtest/gtest.h>

#include "tests/toolkit/InputRootFixture.h"
#include "toolkit/component/ToolTip.h"

namespace lumo::zaf {
namespace {

using velmarin::test::pump;

// The owner covers the 200 x 100 root but a 2-pixel rim; "tip" is 24 x 16.
class ToolTipTest : public velmarin::test::InputRootFixture {
protected:
    // Places the owner at (2, 2) with a 196 x 96 box, leaving a 2-pixel rim of the 200 x 100 root
    // around it. It takes the tip the owner made for its text, gives it the test font so its size
    // is known, and applies pending changes last.
    ToolTipTest() {
        velmarin::test::TestWidget::Options o;
        o.id = "owner";
        owner_ = velmarin::test::addWidget(&root_, o);
        owner_->setPosition(2, 2);
        owner_->setBounds(0, 0, 196, 96);
        owner_->setToolTipText(u"tip");
        tip_ = owner_->getToolTip();
        tip_->setTextRenderer(font());
        root_.applyPendingChanges();
    }

    // Sets the fake clock to ms before delivering the move, so the move counts as happening at
    // that time. It then pumps queued work.
    void moveAt(std::int64_t ms, std::int32_t x, std::int32_t y) {
        advanceTo(ms);
        root_.mouseMove(x, y, 0);
        pump();
    }

    velmarin::test::TestWidget* owner_ = nullptr;
    ToolTip* tip_ = nullptr;
};

// The pointer moves by one pixel every 50 ms from 0 to 500, and each move restarts the wait. The
// tip therefore appears only 100 ms after the last move at 500, which gives the 599 and 600
// checks.
TEST_F(ToolTipTest, MovingPostponesItUntilThePointerRests) {
    ASSERT_EQ(tip_->getParent(), &root_);
    for (std::int64_t ms = 0; ms <= 500; ms += 50) {
        moveAt(ms, 60 + static_cast<std::int32_t>(ms / 50), 30);
        EXPECT_FALSE(tip_->isVisible()) << ms;
    }
    advanceTo(599);
    EXPECT_FALSE(tip_->isVisible());
    advanceTo(600);
    EXPECT_TRUE(tip_->isVisible());
    EXPECT_EQ(tip_->getBounds().width, 24);
    EXPECT_EQ(tip_->getBounds().height, 16);

    // Leaving the owner hides it and forgets a pending showing.
    moveAt(700, 1, 1);
    EXPECT_FALSE(tip_->isVisible());
    // A move at 800 would show the tip at 900. Leaving at 850 cancels that, so at 1000 it is still
    // hidden.
    moveAt(800, 50, 50);
    moveAt(850, 1, 1);
    advanceTo(1000);
    EXPECT_FALSE(tip_->isVisible());
}

TEST_F(ToolTipTest, PlacedUnderThePointerAndKeptInsideTheParent) {
    struct Case {
        const char* name;
        std::int32_t px, py;
        std::int32_t x, y;
    };
    // The tip is centred on the pointer, with x = px - 12, and placed 24 below it. For (100, 30)
    // that gives (88, 54). If the tip's bottom would pass the root's 100, it goes 24 above
    // instead: at 60 the bottom is 84 + 16 = 100, which fits, while 61 gives 61 - 24 = 37. On the
    // x axis it is clamped to 0..176: 195 - 12 = 183 becomes 176, and 5 - 12 = -7 becomes 0.
    const Case cases[] = {
        {"centred 24 below", 100, 30, 88, 54},
        {"above near the bottom", 100, 80, 88, 56},
        {"just fits below", 100, 60, 88, 84},
        {"one pixel too low", 100, 61, 88, 37},
        {"shifted left at the right edge", 195, 30, 176, 54},
        {"shifted right at the left edge", 5, 30, 0, 54},
    };
    // Each case moves at ms, checks at ms + 100, and leaves at ms + 150. Steps of 200 keep one
    // case's pending showing out of the next.
    std::int64_t ms = 0;
    for (const Case& c : cases) {
        moveAt(ms, c.px, c.py);
        advanceTo(ms + 100);
        EXPECT_TRUE(tip_->isVisible()) << c.name;
        EXPECT_EQ(tip_->getX(), c.x) << c.name;
        EXPECT_EQ(tip_->getY(), c.y) << c.name;
        moveAt(ms + 150, 1, 1);
        ms += 200;
    }
}

TEST_F(ToolTipTest, ClicksGoThroughToTheComponentBeneath) {
    moveAt(0, 100, 30);
    advanceTo(100);
    ASSERT_TRUE(tip_->isVisible());
    // With the pointer at (100, 30), the tip covers x 88..111 and y 54..69. The point (95, 60) is
    // inside it, yet the hit test returns the owner.
    EXPECT_EQ(root_.hitTest(95, 60, imagecompo::InputableComponent::kMouseLeftBit).component, owner_);
    EXPECT_FALSE(tip_->isFocusable());
}

// After setOwner, the tip ignores moves over the first owner and shows only over the new 10 x 10
// widget at (150, 80).
TEST_F(ToolTipTest, AnotherOwnerTakesTheListening) {
    velmarin::test::TestWidget::Options o;
    velmarin::test::TestWidget* other = velmarin::test::addWidget(&root_, o);
    other->setPosition(150, 80);
    other->setBounds(0, 0, 10, 10);
    root_.applyPendingChanges();
    tip_->setOwner(other);
    moveAt(0, 100, 30);
    advanceTo(200);
    EXPECT_FALSE(tip_->isVisible());
    moveAt(300, 155, 85);
    advanceTo(400);
    EXPECT_TRUE(tip_->isVisible());
    tip_->setOwner(owner_);
}

}  // namespace
}  // namespace lumo::zaf
