/*
 * Lays out test widgets with fixed preferred sizes under the flow, grid, overlay and scrollable
 * layouts, then checks where each child ends and what size each layout asks for. Style rules
 * supply the springs, margins, padding and absolute positions. Unless a test sets otherwise,
 * columns are 5 pixels apart and lines or rows are 10 apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/layout/FlowLayout.h"
#include "toolkit/layout/GridLayout.h"
#include "toolkit/layout/OverLayout.h"
#include "toolkit/layout/ScrollableLayout.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

// Where a child ended: position and size.
Rect placed(const UIComponent* c) { return Rect{c->getX(), c->getY(), c->getBounds().width, c->getBounds().height}; }

class LayoutTest : public velmarin::test::GlobalSheetTest {
protected:
    TestWidget* child(Size preferred, const std::string& id = {}) {
        TestWidget::Options o;
        o.id = id;
        o.preferred = preferred;
        return addWidget(tree_.root, o);
    }
    std::vector<TestWidget*> children(const std::vector<Size>& sizes) {
        std::vector<TestWidget*> out;
        for (const Size& s : sizes) out.push_back(child(s));
        return out;
    }
    void arrange(std::shared_ptr<Layout> layout, Size size) {
        tree_.root->setLayout(std::move(layout));
        tree_.root->setSize(size, size);
    }

    WidgetTree tree_;
};

// ---- FlowLayout ----

std::shared_ptr<Layout> flow(FlowLayout::Settings s = {}) { return std::make_shared<FlowLayout>(s); }

// Default settings keep one line: at width 50 all three children still sit on row 0 at x = 0, 45,
// 90, and the preferred width is 3 * 40 + 2 * 5 = 130.
TEST_F(LayoutTest, FlowWithoutSingleLineSettingNeverWraps) {
    const auto c = children({{40, 10}, {40, 10}, {40, 10}});
    arrange(flow(), {50, 100});
    EXPECT_EQ(placed(c[0]), (Rect{0, 0, 40, 10}));
    EXPECT_EQ(placed(c[1]), (Rect{45, 0, 40, 10}));
    EXPECT_EQ(placed(c[2]), (Rect{90, 0, 40, 10}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {50, 100}), (Size{130, 10}));
}

// With singleLine off, 40 + 5 + 40 = 85 fits in 100, but the third child would end at 130, so it
// wraps. The preferred size is the widest line, 85, by 12 + 10 + 10.
TEST_F(LayoutTest, FlowWrapsWhenTheNextChildDoesNotFit) {
    const auto c = children({{40, 10}, {40, 12}, {40, 10}});
    FlowLayout::Settings s;
    s.singleLine = false;
    arrange(flow(s), {100, 100});
    EXPECT_EQ(placed(c[0]), (Rect{0, 0, 40, 10}));
    EXPECT_EQ(placed(c[1]), (Rect{45, 0, 40, 12}));
    EXPECT_EQ(placed(c[2]), (Rect{0, 22, 40, 10}));  // thickness 12 + gap-line 10
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {100, 100}), (Size{85, 32}));
    // An exact fit stays on the line.
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {130, 100}), (Size{130, 12}));
}

// The positive left spring of a and the negative right spring of c share the free 10 equally: a
// moves right by 5, and c grows from 20 to 25.
TEST_F(LayoutTest, FlowSpringsShareTheFreeSpaceOfALine) {
    addToolkitRules("#a { spring-left: 1; } #c { spring-right: -1; }");
    TestWidget* a = child({20, 10}, "a");
    TestWidget* b = child({20, 10}, "b");
    TestWidget* c = child({20, 10}, "c");
    arrange(flow(), {80, 30});  // line length 70, free 10
    EXPECT_EQ(placed(a), (Rect{5, 0, 20, 10}));
    EXPECT_EQ(placed(b), (Rect{30, 0, 20, 10}));
    EXPECT_EQ(placed(c), (Rect{55, 0, 25, 10}));  // the line fills M
}

// The line is 30 high, the height of the tallest child. A cross spring takes its share of 30 minus
// the child's height: a positive one as space, a negative one as growth. For grow, the 24 free
// pixels split 1 : 2 into 8 above and 16 more height. alignLine 1 centres m with its margin, and 3
// stretches it. Along x the children sit at 0, 15, 30 and 45.
TEST_F(LayoutTest, FlowCrossSpringsAndLineAlignment) {
    addToolkitRules("#low { spring-top: 1; } #grow { spring-bottom: -2; spring-top: 1; } #m { margin-top: 4px; }");
    TestWidget* low = child({10, 10}, "low");
    TestWidget* tall = child({10, 30});
    TestWidget* grow = child({10, 6}, "grow");
    TestWidget* m = child({10, 10}, "m");
    FlowLayout::Settings s;
    s.alignLine = 1;
    arrange(flow(s), {200, 100});
    EXPECT_EQ(placed(low), (Rect{0, 20, 10, 10}));    // all 20 as space above
    EXPECT_EQ(placed(tall), (Rect{15, 0, 10, 30}));
    EXPECT_EQ(placed(grow), (Rect{30, 8, 10, 22}));   // 8 above, 16 of growth
    EXPECT_EQ(placed(m), (Rect{45, 4 + 8, 10, 10}));  // centred in 30 - 14

    s.alignLine = 3;
    arrange(flow(s), {200, 100});
    EXPECT_EQ(placed(m), (Rect{45, 4, 10, 26}));
    s.maximizeLineHeight = true;
    arrange(flow(s), {200, 100});
    // The line takes the whole height after the cross springs shared the old one.
    EXPECT_EQ(placed(low), (Rect{0, 20, 10, 80}));
    EXPECT_EQ(placed(m), (Rect{45, 4, 10, 96}));
}

// Direction 0 runs left to right, 2 right to left from x = 100, 1 downward and 3 upward from y =
// 100, and 9 is treated as 0. alignCol 1 shifts the line by half its free 45, rounded down to 22,
// and 2 by all of it, which for direction 2 means the left edge.
TEST_F(LayoutTest, FlowDirectionsPlaceFromTheirStartSide) {
    struct Case {
        std::int32_t direction;
        std::int32_t alignCol;
        Rect first;
        Rect second;
        std::int32_t dx, dy;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 20, 10}, {25, 0, 30, 10}, 1, 0},
        {2, 0, {80, 0, 20, 10}, {45, 0, 30, 10}, -1, 0},  // the first child at the right edge
        {1, 0, {0, 0, 20, 10}, {0, 15, 30, 10}, 0, 1},
        {3, 0, {0, 90, 20, 10}, {0, 75, 30, 10}, 0, -1},
        {0, 1, {22, 0, 20, 10}, {47, 0, 30, 10}, 1, 0},   // centred: free 45
        {0, 2, {45, 0, 20, 10}, {70, 0, 30, 10}, 1, 0},
        {2, 2, {35, 0, 20, 10}, {0, 0, 30, 10}, -1, 0},
        {9, 0, {0, 0, 20, 10}, {25, 0, 30, 10}, 1, 0},    // unknown: left to right
    };
    for (const Case& c : cases) {
        WidgetTree tree;
        TestWidget::Options o;
        o.preferred = {20, 10};
        TestWidget* first = addWidget(tree.root, o);
        o.preferred = {30, 10};
        TestWidget* second = addWidget(tree.root, o);
        FlowLayout::Settings s;
        s.direction = c.direction;
        s.alignCol = c.alignCol;
        tree.root->setLayout(flow(s));
        tree.root->setSize({100, 100}, {100, 100});
        EXPECT_EQ(placed(first), c.first) << c.direction << "/" << c.alignCol;
        EXPECT_EQ(placed(second), c.second) << c.direction << "/" << c.alignCol;
        std::int32_t dx = 7, dy = 7;
        tree.root->getLayout()->getDirection(&dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

// The absolute child's top of 10% resolves against the height 200 to 20. The preferred size unites
// the flow's 30 x 10 with the rectangle at 50, 20, sized 20 x 5, giving 70 x 25. Excluding
// absolute children leaves only 30 x 10.
TEST_F(LayoutTest, FlowUnitesAbsoluteChildrenUnlessExcluded) {
    addToolkitRules("#abs { position: @position-absolute; left: 50px; top: 10%; width: 20px; height: 5px; }");
    child({30, 10});
    TestWidget* abs = child({}, "abs");
    FlowLayout::Settings s;
    arrange(flow(s), {100, 200});
    EXPECT_EQ(placed(abs), (Rect{50, 20, 20, 5}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {100, 200}), (Size{70, 25}));
    s.excludeAbsoluteChildren = true;
    EXPECT_EQ(flow(s)->getPreferredSize(*tree_.root, {100, 200}), (Size{30, 10}));
}

// Positions are relative to p and inside its padding. The 10% right padding resolves against the
// width 100 to 10, so the content is 83 wide, and the spring pushes the second child to 83 - 10 =
// 73 past the left padding.
TEST_F(LayoutTest, LayoutsWorkInsideThePadding) {
    addToolkitRules("#p { padding-left: 7px; padding-top: 3px; padding-right: 10%; }");
    TestWidget::Options o;
    o.id = "p";
    TestWidget* p = addWidget(tree_.root, o);
    o.id = {};
    o.preferred = {10, 10};
    TestWidget* inner = addWidget(p, o);
    addToolkitRules("#sp { spring-left: 1; }");
    o.id = "sp";
    TestWidget* pushed = addWidget(p, o);
    p->setPosition(100, 100);
    p->setLayout(flow());
    p->setSize({100, 50}, {100, 50});
    EXPECT_EQ(placed(inner), (Rect{7, 3, 10, 10}));
    EXPECT_EQ(placed(pushed), (Rect{7 + 73, 3, 10, 10}));  // content width 100 - 7 - 10
    // The preferred size adds the padding around what the layout needs.
    EXPECT_EQ(p->getPreferredSizeFor({100, 50}), (Size{7 + 25 + 10, 3 + 10}));
}

// ---- GridLayout ----

std::shared_ptr<Layout> grid(std::int32_t rows, std::int32_t cols, std::int32_t alignHorizontal = 0,
                             bool vertical = false) {
    GridLayout::Settings s;
    s.rows = rows;
    s.cols = cols;
    s.alignHorizontal = alignHorizontal;
    s.vertical = vertical;
    return std::make_shared<GridLayout>(s);
}

// A positive column count wins over rows, so 5 x 3 matches 0 x 3. Rows alone give 4 columns for 7
// children, filled row by row; neither count gives one column; vertical fills each column's 3 rows
// first. For example, 2 x 0 prefers 10 + 20 + 10 + 10 + 3 * 5 = 65 by 8 + 5 + 10 = 23.
TEST_F(LayoutTest, GridShapesFromColumnsOrRows) {
    struct Case {
        std::int32_t rows, cols;
        bool vertical;
        std::vector<imagecompo::Point> cells;  // (column, row) of each of 7 children
        Size preferred;
    };
    const std::vector<Size> sizes = {{10, 5}, {20, 5}, {10, 8}, {10, 5}, {10, 5}, {10, 5}, {10, 5}};
    const Case cases[] = {
        {0, 3, false, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}, {10 + 20 + 10 + 10, 8 + 5 + 5 + 20}},
        {2, 0, false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}}, {10 + 20 + 10 + 10 + 15, 8 + 5 + 10}},
        {5, 3, false, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}, {10 + 20 + 10 + 10, 8 + 5 + 5 + 20}},
        {0, 0, false, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}, {20, 8 + 6 * 5 + 60}},
        {0, 3, true, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}, {20 + 10 + 10 + 10, 8 + 5 + 5 + 20}},
    };
    for (const Case& c : cases) {
        WidgetTree tree;
        std::vector<TestWidget*> kids;
        for (const Size& s : sizes) {
            TestWidget::Options o;
            o.preferred = s;
            kids.push_back(addWidget(tree.root, o));
        }
        tree.root->setLayout(grid(c.rows, c.cols, 0, c.vertical));
        EXPECT_EQ(tree.root->getLayout()->getPreferredSize(*tree.root, {300, 300}), c.preferred)
            << c.rows << " x " << c.cols;
        tree.root->setSize({300, 300}, {300, 300});
        // Each child's cell origin: the sizes and gaps of the columns and rows before it.
        std::vector<std::int32_t> widths(8, 0), heights(8, 0);
        // A column is as wide as its widest child and a row as high as its tallest. At the default
        // alignment each child keeps its own size at its cell's top-left corner.
        for (std::size_t i = 0; i < kids.size(); ++i) {
            widths[c.cells[i].x] = std::max(widths[c.cells[i].x], sizes[i].width);
            heights[c.cells[i].y] = std::max(heights[c.cells[i].y], sizes[i].height);
        }
        for (std::size_t i = 0; i < kids.size(); ++i) {
            std::int32_t x = 0, y = 0;
            for (std::int32_t k = 0; k < c.cells[i].x; ++k) x += widths[k] + 5;
            for (std::int32_t k = 0; k < c.cells[i].y; ++k) y += heights[k] + 10;
            EXPECT_EQ(placed(kids[i]), (Rect{x, y, sizes[i].width, sizes[i].height}))
                << c.rows << " x " << c.cols << " child " << i;
        }
    }
}

// The single column is 30 wide, the width of its widest child. Centring puts the 10-wide child at
// (30 - 10) / 2 = 10, and the third child, two rows of 5 and two gaps of 10 down, at y = 30. End
// alignment puts the first child at 20.
TEST_F(LayoutTest, GridAlignmentFillsTheColumn) {
    const auto c = children({{10, 5}, {30, 5}, {20, 5}});
    arrange(grid(0, 1, kAlignFill), {100, 100});
    for (TestWidget* w : c) EXPECT_EQ(w->getBounds().width, 30);
    arrange(grid(0, 1, kAlignCenter), {100, 100});
    EXPECT_EQ(placed(c[0]), (Rect{10, 0, 10, 5}));
    EXPECT_EQ(placed(c[2]), (Rect{5, 30, 20, 5}));
    arrange(grid(0, 1, kAlignEnd), {100, 100});
    EXPECT_EQ(placed(c[0]).x, 20);
}

// Each measured column advances 2 + 1 pixels. From column 256 on the width is 0, so child 299 sits
// 43 gaps past 768, and the preferred width is 256 * 2 + 299 gaps = 811.
TEST_F(LayoutTest, GridCellsPastTheMeasuredOnesHaveNoSize) {
    GridLayout::Settings s;
    s.cols = 300;
    s.gapCol = 1;
    std::vector<TestWidget*> kids;
    for (int i = 0; i < 300; ++i) kids.push_back(child({2, 3}));
    arrange(std::make_shared<GridLayout>(s), {2000, 100});
    EXPECT_EQ(placed(kids[255]), (Rect{255 * 3, 0, 2, 3}));
    // Beyond 256 columns the cells have no width: after the measured columns
    // and every gap, each child keeps its own size.
    EXPECT_EQ(placed(kids[256]), (Rect{256 * 3, 0, 2, 3}));
    EXPECT_EQ(placed(kids[299]), (Rect{256 * 3 + 43, 0, 2, 3}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {2000, 100}), (Size{256 * 2 + 299, 3}));

    // A spring meets the cell's width of 0: nothing to share.
    addToolkitRules("#s { spring-left: 1; }");
    TestWidget* sprung = child({2, 3}, "s");
    // In a 301st column the sprung child lands at 768 + 44 and keeps its width of 2.
    s.cols = 301;
    arrange(std::make_shared<GridLayout>(s), {2000, 100});
    EXPECT_EQ(placed(sprung), (Rect{256 * 3 + 44, 0, 2, 3}));
}

// The absolute rectangle reaches 45 x 35, beyond the 10 x 10 grid, so it sets the preferred size.
// A vertical grid reports the direction 0, 1.
TEST_F(LayoutTest, GridPlacesAbsoluteChildrenAndReportsItsDirection) {
    addToolkitRules("#abs { position: @position-absolute; left: 40px; top: 30px; width: 5px; height: 5px; }");
    child({10, 10});
    TestWidget* abs = child({}, "abs");
    arrange(grid(0, 0), {100, 100});
    EXPECT_EQ(placed(abs), (Rect{40, 30, 5, 5}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {100, 100}), (Size{45, 35}));
    std::int32_t dx = 0, dy = 0;
    grid(0, 0, 0, true)->getDirection(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 1);
}

// ---- OverLayout ----

TEST_F(LayoutTest, OverChildrenShareTheWholeArea) {
    // Each child is laid out against the whole 100 x 40 area. The negative right spring stretches
    // grow to 100, equal springs centre mid at 45 under its margin, and the absolute and oversized
    // children keep their sizes. The preferred size is the widest child, 120, by the lowest
    // bottom, 5 + 50.
    addToolkitRules(
        "#grow { spring-right: -1; } #mid { spring-left: 1; spring-right: 1; margin-top: 3px; }"
        "#abs { position: @position-absolute; left: 70px; top: 5px; }");
    TestWidget* grow = child({10, 10}, "grow");
    TestWidget* mid = child({10, 10}, "mid");
    TestWidget* abs = child({50, 50}, "abs");
    TestWidget* plain = child({120, 10});
    arrange(std::make_shared<OverLayout>(0, 0), {100, 40});
    EXPECT_EQ(placed(grow), (Rect{0, 0, 100, 10}));
    EXPECT_EQ(placed(mid), (Rect{45, 3, 10, 10}));
    EXPECT_EQ(placed(abs), (Rect{70, 5, 50, 50}));
    EXPECT_EQ(placed(plain), (Rect{0, 0, 120, 10}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {100, 40}), (Size{120, 55}));

    // Centred, a child too large shifts back by half its overflow.
    arrange(std::make_shared<OverLayout>(1, 2), {100, 40});
    // The second argument 2 puts the child at the bottom, 40 - 10 = 30, while centring gives (100
    // - 120) / 2 = -10. The overlay then reports no direction.
    EXPECT_EQ(placed(plain), (Rect{-10, 30, 120, 10}));
    std::int32_t dx = 1, dy = 1;
    tree_.root->getLayout()->getDirection(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

// ---- ScrollableLayout ----

TEST_F(LayoutTest, ScrollableShowsTheBarsTheWindowNeeds) {
    struct Case {
        Size window;
        bool vertical, horizontal;
    };
    // The area is 100 x 80, and a bar shows when the window outgrows the room the other bar
    // leaves. A 100 x 90 window needs the 16-wide vertical bar, which leaves 84, too narrow for
    // 100, so the 10-high horizontal bar follows. An 84 x 81 window shows only the vertical bar;
    // 85 x 81 shows both.
    const Case cases[] = {
        {{100, 80}, false, false},
        {{100, 90}, true, true},   // taller by 10, exactly as wide: the vertical bar takes room
        {{110, 80}, true, true},   // the horizontal bar leaves the window too short
        {{110, 70}, false, true},  // the horizontal bar fits under the window
        {{110, 71}, true, true},
        {{84, 81}, true, false},
        {{85, 81}, true, true},
    };
    for (const Case& c : cases) {
        WidgetTree tree;
        TestWidget::Options o;
        o.preferred = c.window;
        TestWidget* window = addWidget(tree.root, o);
        o.preferred = {16, 1};
        TestWidget* vbar = addWidget(tree.root, o);
        o.preferred = {1, 10};
        TestWidget* hbar = addWidget(tree.root, o);
        tree.root->setLayout(std::make_shared<ScrollableLayout>());
        tree.root->setSize({100, 80}, {100, 80});
        EXPECT_EQ(vbar->isVisible(), c.vertical) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(hbar->isVisible(), c.horizontal) << c.window.width << "x" << c.window.height;
        // The window gets the room the visible bars leave, not its preferred size. Hidden bars
        // keep the same rectangles, and the preferred size adds both bars whether they are shown
        // or not.
        const std::int32_t w = c.vertical ? 84 : 100, h = c.horizontal ? 70 : 80;
        EXPECT_EQ(placed(window), (Rect{0, 0, w, h}));
        EXPECT_EQ(placed(vbar), (Rect{84, 0, 16, h}));
        EXPECT_EQ(placed(hbar), (Rect{0, 70, w, 10}));
        EXPECT_EQ(tree.root->getLayout()->getPreferredSize(*tree.root, {100, 80}),
                  (Size{c.window.width + 16, c.window.height + 10}));
    }
}

// With no bar children the window fills the area, and the preferred size is the window's own,
// whatever size is offered.
TEST_F(LayoutTest, ScrollableWithoutBarsGivesTheWindowEverything) {
    TestWidget* window = child({300, 300});
    arrange(std::make_shared<ScrollableLayout>(), {100, 80});
    EXPECT_EQ(placed(window), (Rect{0, 0, 100, 80}));
    EXPECT_EQ(tree_.root->getLayout()->getPreferredSize(*tree_.root, {1, 1}), (Size{300, 300}));
}

}  // namespace
}  // namespace lumo::zaf
