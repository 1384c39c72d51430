/*
 * Checks how a toolkit widget turns rules from the process-wide style sheet into computed sizes,
 * depth and child order, visibility, paddings, preferred sizes, placement, springs, layout calls,
 * id lookup and tool tips. Each test adds rules with addToolkitRules and then creates TestWidgets,
 * so each widget is styled as it is built, and reads the results back through the component's
 * getters. Most widgets hang under the fixture's tree root; tests that need a widget without a
 * parent build a separate WidgetTree. The fixture empties the sheet before and after each test,
 * and a test that runs several cases clears it itself between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/component/ToolTip.h"
#include "toolkit/layout/Layout.h"
#include "toolkit/shapes/FilledRectShape.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

// Every test shares tree_, whose root parents the widgets made by widget(); destroying the fixture
// releases the root and with it every widget below.
class UIComponentTest : public velmarin::test::GlobalSheetTest {
protected:
    // A widget of the given id under the tree's root, styled by the sheet.
    TestWidget* widget(const std::string& id, Size preferred = {}, bool show = true) {
        // The type stays the default "Panel", so type selectors for Panel also reach these
        // widgets.
        TestWidget::Options o;
        o.id = id;
        o.preferred = preferred;
        o.show = show;
        // addWidget leaves the parent holding the only reference, so the returned pointer is valid
        // only while tree_ lives.
        return addWidget(tree_.root, o);
    }

    WidgetTree tree_;
};

TEST_F(UIComponentTest, ComputedSizesFollowTheLengthsAndLimits) {
    struct Case {
        const char* style;
        Size available;
        Size preferred;
        Size expected;
    };
    // Traces: 50% of 301 is 150.5 and gives 150; with 40px, min 200 and max 100 the width ends at
    // 100, so the maximum is applied after the minimum; min-width 200 raises the preferred 20;
    // max-height 10% of 301 caps the preferred 90 at 30. When both lengths resolve, the preferred
    // size is ignored.
    const Case cases[] = {
        {"width: 50%; height: 10px;", {301, 100}, {7, 7}, {150, 10}},
        {"width: 40px; min-width: 200px; max-width: 100px; height: 5px;", {500, 500}, {}, {100, 5}},
        {"min-width: 200px; height: 5px;", {500, 500}, {20, 0}, {200, 5}},
        {"max-height: 10%; width: 1px;", {500, 301}, {0, 90}, {1, 30}},
        // Only the height resolves: the preferred size gives the width.
        {"height: 25%;", {80, 200}, {33, 44}, {33, 50}},
        {"width: @auto; height: @none;", {80, 200}, {33, 44}, {33, 44}},
        // A plain number is no length.
        {"width: 70; height: 9px;", {80, 200}, {33, 44}, {33, 9}},
    };
    for (const Case& c : cases) {
        // All cases use the id w, so an earlier case's rule would otherwise still match the new
        // widget.
        sheet().clear();
        addToolkitRules(std::string("#w { ") + c.style + " }");
        TestWidget* w = widget("w", c.preferred);
        EXPECT_EQ(w->computeSize(c.available), c.expected) << c.style;
    }
}

// With no parent, pack sizes against a 640 x 480 area, so 50% of the height is 240. The single
// size change shows that pack resizes the widget once.
TEST_F(UIComponentTest, PackWithoutParentUsesTheDefaultArea) {
    addToolkitRules("#top { width: 100%; height: 50%; }");
    TestWidget::Options o;
    o.id = "top";
    // A tree of its own, so this root has no parent, unlike the widgets under tree_.
    WidgetTree alone(o);
    alone.root->pack();
    EXPECT_EQ(alone.root->getBounds(), (Rect{0, 0, 640, 240}));
    EXPECT_EQ(alone.root->getAvailableSize(), (Size{640, 480}));
    EXPECT_EQ(alone.root->sizeChanges, 1);

    // With a parent, its bounds are the area.
    tree_.root->setBounds(0, 0, 300, 100);
    addToolkitRules("#child { width: 100%; height: 100%; }");
    TestWidget* child = widget("child");
    child->pack();
    EXPECT_EQ(child->getBounds(), (Rect{0, 0, 300, 100}));
}

// The depth is the negated z-index, and a length such as 3px is ignored, leaving the depth at 0.
// front was added first yet ends as the last of three children, so a z-index also moves the child
// within its parent's list.
TEST_F(UIComponentTest, ZIndexSetsTheDepthAndTheOrder) {
    addToolkitRules("#front { z-index: 3; } #odd { z-index: 3px; }");
    TestWidget* front = widget("front");
    TestWidget* plain = widget("plain");
    TestWidget* odd = widget("odd");
    EXPECT_EQ(front->getDepth(), -3);
    EXPECT_EQ(plain->getDepth(), 0);
    EXPECT_EQ(odd->getDepth(), 0);
    // Painted after (in front of) the depth-0 siblings and after them in the child list.
    ASSERT_EQ(tree_.root->getChildCount(), 3u);
    EXPECT_EQ(tree_.root->getChild(2), front);
}

// show is false, so only the style decides. Only the plain number 1 shows the widget; 0, 2, a
// length and no rule at all leave it hidden.
TEST_F(UIComponentTest, VisibleShowsOnlyForOneAndHidesForOtherKinds) {
    addToolkitRules("#one { visible: 1; } #zero { visible: 0; } #two { visible: 2; } #pixels { visible: 5px; }");
    EXPECT_TRUE(widget("one", {}, false)->isVisible());
    EXPECT_FALSE(widget("zero", {}, false)->isVisible());
    EXPECT_FALSE(widget("two", {}, false)->isVisible());
    EXPECT_FALSE(widget("pixels", {}, false)->isVisible());
    EXPECT_FALSE(widget("unset", {}, false)->isVisible());
}

// The view insets come from the background shape's insets. Trace: top 2px + 3 = 5; right 10% of
// 200 = 20, plus 4 = 24; bottom 3 is a plain number, not a length, so it adds 0 to 999999; the
// left inset is unbounded and gives 0.
TEST_F(UIComponentTest, PaddingAddsToFiniteViewInsetsOnly) {
    TestWidget* w = widget("w");
    // No shape: no view insets; paddings default to @auto.
    EXPECT_EQ(w->getPaddingInsets({100, 100}), (Insets{}));

    sheet().clear();
    addToolkitRules("#p { padding-left: @auto; padding-top: 2px; padding-right: 10%; padding-bottom: 3; }");
    TestWidget* p = widget("p");
    p->setBackground(std::make_shared<FilledRectShape>(SideColors{}, Insets{kUnbounded, 3, 4, 999999}, Insets{}));
    EXPECT_EQ(p->getPaddingInsets({200, 100}), (Insets{0, 5, 24, 999999}));
    EXPECT_FALSE(p->hasFiniteViewInsets());
    // Unbounded insets leave the preferred size to the shape's minimum.
    EXPECT_EQ(p->getPreferredSize(), (Size{2, 2}));
}

// Trace: width 20 + left padding 3 + inset 1 + right 10% of 50 = 5 + inset 3 = 32; height 10 +
// inset 2 + inset 4 = 16.
TEST_F(UIComponentTest, PreferredSizeAddsPaddingAndIsBoundedByTheShape) {
    addToolkitRules("#p { padding-left: 3px; padding-right: 10%; }");
    TestWidget* p = widget("p", {20, 10});
    // The first argument is the available size and the second the widget's size; the percentages
    // here use the first.
    p->setSize({50, 50}, {1, 1});
    p->setBackground(std::make_shared<FilledRectShape>(SideColors{}, Insets{1, 2, 3, 4}, Insets{}));
    // Padding percentages refer to the available size of the last setSize.
    EXPECT_EQ(p->getPreferredSize(), (Size{20 + 4 + 8, 10 + 2 + 4}));
    p->setBackground(nullptr);
    // Without a shape or padding the preferred size is returned unchanged, a zero height included.
    EXPECT_EQ(widget("tiny", {1, 0})->getPreferredSize(), (Size{1, 0}));
}

// The parent is 400 x 200, so horizontal percentages refer to 400 and vertical ones to 200.
TEST_F(UIComponentTest, PlacementAddsOffsetsOrUsesThemAlone) {
    tree_.root->setBounds(0, 0, 400, 200);
    addToolkitRules(
        "#rel { position: @position-relative; left: 10%; top: 5px; margin-left: 7px; }"
        "#abs { position: @position-absolute; left: 25%; top: 50%; margin-left: 7px; }"
        "#off { left: 10px; }");
    TestWidget* rel = widget("rel");
    rel->placeAt(3, 4);
    // 3 + 10% of 400 = 43 and 4 + 5 = 9; the left margin is not added to the position.
    EXPECT_EQ(rel->getX(), 43);
    EXPECT_EQ(rel->getY(), 9);
    EXPECT_EQ(rel->getMargins({100, 100}), (Insets{7, 0, 0, 0}));

    TestWidget* abs = widget("abs");
    abs->placeAt(3, 4);
    // Absolute placement ignores the arguments 3 and 4: 25% of 400 and 50% of 200 both give 100,
    // and margins are dropped.
    EXPECT_EQ(abs->getX(), 100);
    EXPECT_EQ(abs->getY(), 100);
    EXPECT_EQ(abs->getMargins({100, 100}), (Insets{}));
    // Against 80 x 40: 25% of 80 and 50% of 40 are both 20, and no size is set.
    EXPECT_EQ(abs->getAbsoluteBounds({80, 40}), (Rect{20, 20, 0, 0}));

    // The default position is relative, so the offsets count.
    TestWidget* off = widget("off");
    off->placeAt(1, 1);
    EXPECT_EQ(off->getX(), 11);

    TestWidget* centred = widget("c");
    centred->setBounds(0, 0, 51, 20);
    centred->centerInParent();
    // The parent's centre minus half the width in integer division: 200 - 51 / 2 = 175, not (400 -
    // 51) / 2 = 174; likewise 100 - 10 = 90.
    EXPECT_EQ(centred->getX(), 200 - 25);
    EXPECT_EQ(centred->getY(), 90);
}

// Lengths and @auto give 0, while a negative plain number is kept.
TEST_F(UIComponentTest, SpringsAreTakenFromPlainNumbersOnly) {
    addToolkitRules("#s { spring-left: 2; spring-top: 3px; spring-right: -1; spring-bottom: @auto; }");
    EXPECT_EQ(widget("s")->getSprings(), (Insets{2, 0, -1, 0}));
}

// Records the arrangements and content sizes asked of it.
class RecordingLayout : public Layout {
public:
    // Records the available size it is asked about and always answers 60 x 5, so the test can tell
    // the layout's answer from the widget's own.
    Size getPreferredSize(UIComponent&, Size available) override {
        asked = available;
        return Size{60, 5};
    }
    void doLayout(UIComponent& component) override { laidOut = component.getBounds(); }
    void getDirection(std::int32_t* dx, std::int32_t* dy) override { *dx = *dy = 0; }

    Size asked;
    Rect laidOut;
};

// Trace: available 100 x 50 minus the left padding 4 and 10% of 50 = 5 at the top gives the 96 x
// 45 the layout is asked about; the width 64 is its 60 plus the padding 4.
TEST_F(UIComponentTest, TheLayoutArrangesOnSetSizeAndMeasuresWithChildren) {
    addToolkitRules("#p { padding-left: 4px; padding-top: 10%; max-width: 90px; }");
    TestWidget* p = widget("p", {30, 30});
    auto layout = std::make_shared<RecordingLayout>();
    p->setLayout(layout);
    // Without children the widget's own preferred size answers (with its
    // padding of 4 at the left, 10% of the available height 0 at the top).
    EXPECT_EQ(p->getPreferredSizeFor({100, 100}), (Size{34, 30}));
    addWidget(p, {});
    EXPECT_EQ(p->getPreferredSizeFor({100, 50}), (Size{64, 30}));
    EXPECT_EQ(layout->asked, (Size{96, 45}));

    p->setSize({200, 200}, {150, 40});
    // max-width 90 clamps the requested width 150 before the layout arranges the widget, and the
    // layout runs within setSize.
    EXPECT_EQ(layout->laidOut, (Rect{0, 0, 90, 40}));
    EXPECT_EQ(p->sizeChanges, 1);
}

// inner sits under a, which comes before later, so the depth-first search meets it first. A search
// from a widget includes the widget itself, ids are compared case-sensitively, and the top
// component of a nested widget is the tree root.
TEST_F(UIComponentTest, FindByIdSearchesDepthFirst) {
    TestWidget* a = widget("a");
    TestWidget::Options o;
    o.id = "x";
    TestWidget* inner = addWidget(a, o);
    TestWidget* later = widget("x");
    EXPECT_EQ(tree_.root->findById("x"), inner);
    EXPECT_EQ(later->findById("x"), later);
    EXPECT_EQ(tree_.root->findById("X"), nullptr);
    EXPECT_EQ(inner->getTopUIComponent(), tree_.root);
}

// The tip is added under the top component rather than under the hinted widget's parent mid; its
// id and style class get the suffix _ToolTipText.
TEST_F(UIComponentTest, ToolTipTextMakesATipAtTheRoot) {
    // "Tip" and HIRAGANA A in Shift_JIS.
    addToolkitRules("#hint.c { tooltip-text: \"Tip \x82\xa0\"; }");
    TestWidget::Options o;
    o.id = "hint";
    o.styleClass = "c";
    TestWidget* mid = widget("mid");
    TestWidget* hinted = addWidget(mid, o);
    ToolTip* tip = hinted->getToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getText(), u"Tip \u3042");
    EXPECT_EQ(tip->getParent(), tree_.root);
    EXPECT_EQ(tip->getId(), "hint_ToolTipText");
    EXPECT_EQ(tip->getStyleClass(), "c_ToolTipText");
    EXPECT_EQ(tip->getOwner(), hinted);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->isMouseTransparent());
    EXPECT_FALSE(tip->isFocusable());

    // A new tip replaces the old one, which forgets its owner.
    tip->addRef();
    hinted->setToolTipText(u"again");
    EXPECT_EQ(tip->getOwner(), nullptr);
    EXPECT_EQ(hinted->getToolTip()->getText(), u"again");
    // Drops the extra reference that kept the old tip alive while its owner was checked.
    tip->release();
}

// With no parent, the widget's own tip is its child. The rule for ToolTip does not give the tip a
// tip of its own.
TEST_F(UIComponentTest, AWidgetWithoutParentHoldsItsOwnTip) {
    addToolkitRules("#lone { tooltip-text: \"x\"; } ToolTip { tooltip-text: \"no tips on tips\"; }");
    TestWidget::Options o;
    o.id = "lone";
    WidgetTree alone(o);
    ToolTip* tip = alone.root->getToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), alone.root);
    EXPECT_EQ(tip->getToolTip(), nullptr);
}

}  // namespace
}  // namespace lumo::zaf
