// The scrollable panel: the bars follow the content at every size change
// and move it when they move.

#include <gtest/gtest.h>

#include "tests/toolkit/InputFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/widgets/ScrollablePanel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::pump;
using velmarin::test::TestWidget;

// Every size below comes from this sheet: the panel is 200 x 200, its window fills it and the bars
// are 16 thick. So content taller or wider than 200 is what makes a bar scroll.
constexpr const char* kPanelSheet = R"(
ScrollablePanel { width: 200px; height: 200px; }
Panel.-zaf-scrollablepanel-window { width: 100%; height: 100%; }
Scrollbar.-zaf-scrollablepanel-vscroll { width: 16px; }
Scrollbar.-zaf-scrollablepanel-hscroll { height: 16px; }
)";

class ScrollablePanelTest : public velmarin::test::InputRootTest {
protected:
    ScrollablePanelTest() {
        addToolkitRules(kPanelSheet);
        // The panel is created as a child of the fixture's root and then released, the same way
        // addBar creates bars in the Scrollbar tests.
        panel_ = new ScrollablePanel(&root_, "", "");
        panel_->release();
        // With the panel at (10, 10) in the root, the wheel at (60, 60) lands inside its window.
        panel_->setPosition(10, 10);
    }
    // The content is added to the panel's window, at (0, 0), before setContent. The bars' ranges
    // only follow once pack or packWithin runs.
    TestWidget* addContent(std::int32_t width, std::int32_t height) {
        TestWidget::Options o;
        TestWidget* content = addWidget(&panel_->getWindow(), o);
        content->setBounds(0, 0, width, height);
        panel_->setContent(content);
        return content;
    }
    ScrollTrack& vertical() { return panel_->getVerticalBar().getTrack(); }
    ScrollTrack& horizontal() { return panel_->getHorizontalBar().getTrack(); }

    ScrollablePanel* panel_ = nullptr;
};

// 300 tall in a 200 window gives a value range of 0..100. Horizontally, 150 fits in 200, so that
// bar's track is disabled.
TEST_F(ScrollablePanelTest, TallContentScrollsToItsEnd) {
    TestWidget* content = addContent(150, 300);
    panel_->pack();
    EXPECT_EQ(panel_->getWindow().getBounds().height, 200);
    EXPECT_EQ(vertical().getMinimum(), 0);
    EXPECT_EQ(vertical().getMaximum(), 300);
    EXPECT_EQ(vertical().getExtent(), 200);
    EXPECT_EQ(horizontal().getMaximum(), 150);
    EXPECT_TRUE(panel_->getVerticalBar().getTrack().isEnabled());
    EXPECT_FALSE(panel_->getHorizontalBar().getTrack().isEnabled());

    // 1000 is past the end and is clamped to 300 - 200 = 100, so the content moves up by 100.
    vertical().setValue(1000, true);
    pump();
    EXPECT_EQ(content->getY(), -100);
    EXPECT_EQ(content->getX(), 0);

    // A wheel notch scrolls three units of 10 pixels.
    root_.applyPendingChanges();
    // One notch (120) scrolls 3 units of 10 = 30 back, so the value goes 100 to 70.
    wheel(60, 60, 120);
    EXPECT_EQ(vertical().getValue(), 70);
    EXPECT_EQ(content->getY(), -70);
}

// A width of 500 in a 200 window allows values from 0 to 300.
TEST_F(ScrollablePanelTest, WideContentMovesSideways) {
    TestWidget* content = addContent(500, 100);
    panel_->pack();
    horizontal().setValue(50, true);
    pump();
    EXPECT_EQ(content->getX(), -50);
    EXPECT_EQ(content->getY(), 0);
    // A shrinking content keeps the value where it still fits.
    content->setBounds(0, 0, 230, 100);
    panel_->pack();
    // After shrinking, the largest value is 230 - 200 = 30, so 50 is pulled back to 30 and the
    // content follows to -30.
    EXPECT_EQ(horizontal().getValue(), 30);
    EXPECT_EQ(content->getX(), -30);
}

TEST_F(ScrollablePanelTest, UnitStepIsTenAfterEverySizeChange) {
    addContent(150, 300);
    panel_->pack();
    EXPECT_EQ(vertical().getUnitStep(), 10);
    vertical().setUnitStep(3);
    horizontal().setUnitStep(4);
    // The steps set just before are replaced on the next size change, including packWithin.
    panel_->packWithin(Size{300, 300});
    EXPECT_EQ(vertical().getUnitStep(), 10);
    EXPECT_EQ(horizontal().getUnitStep(), 10);
}

// These checks rely on the track's untouched state: a maximum of 100 and a unit step of 1 with no
// content.
TEST_F(ScrollablePanelTest, WithoutContentNothingChanges) {
    panel_->pack();
    EXPECT_EQ(vertical().getMaximum(), 100);
    EXPECT_EQ(vertical().getUnitStep(), 1);
    vertical().setValue(40, true);
    pump();
    EXPECT_EQ(vertical().getValue(), 40);
    // Content that leaves the window is forgotten.
    TestWidget* content = addContent(150, 300);
    panel_->getWindow().removeChild(content);
    EXPECT_EQ(panel_->getContent(), nullptr);
    panel_->pack();
    EXPECT_EQ(vertical().getMaximum(), 100);
}

}  // namespace
}  // namespace lumo::zaf
