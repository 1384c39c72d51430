/*
 * Checks how a widget chooses where the focus goes next. The cases cover Tab order wrapping inside
 * the nearest frame, skipping disabled, hidden and non-focusable widgets, z-index ordering, the
 * directional search and its scores, searching into overlapping containers and out of the current
 * one, neighbours named by style rules, and turning keys into directions through the current
 * bindings. Each test builds TestWidget panels and buttons under a frame-typed root. Most tests
 * only ask findFocusTarget or the first and last target helpers, which do not move the focus; the
 * last test moves it with handleFocusKey.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/keys/KeyBindings.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addButton;
using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

// The "Frame" type makes a widget a frame, and the Tab cases below show Next and Previous wrapping
// at the nearest such widget.
TestWidget::Options frameOptions() {
    TestWidget::Options o;
    o.type = "Frame";
    return o;
}

// A focusable, visible container at the rectangle.
TestWidget* addPanel(imagecompo::Component* parent, Rect rect, const std::string& id = {}) {
    // The rectangle is split in two: its origin goes to setPosition, which places the panel in its
    // parent, and its size goes to setBounds at (0, 0). A non-empty id lets a rule such as
    // key-focus-down: "box" name the panel.
    TestWidget::Options o;
    o.id = id;
    TestWidget* panel = addWidget(parent, o);
    panel->setPosition(rect.x, rect.y);
    panel->setBounds(0, 0, rect.width, rect.height);
    return panel;
}

// Every test in this fixture starts under a frame-typed root of 300 x 200.
class FocusNavigationTest : public velmarin::test::GlobalSheetTest {
protected:
    FocusNavigationTest() : tree_(frameOptions()) { tree_.root->setBounds(0, 0, 300, 200); }

    WidgetTree tree_;
};

// Next and Previous cycle b1, b2, b3 across both panels, skip the disabled button and wrap at the
// frame. First and Last stay inside the widget's own panel: from b1, Last gives b2, not b3. The
// outside button is not in the frame, so Next from it enters the frame at b1.
TEST_F(FocusNavigationTest, TabWrapsInsideTheNearestFrame) {
    // An outer panel holds a frame and a button after it; the frame holds
    // two panels of buttons and a disabled button.
    WidgetTree outer;
    TestWidget* frame = addWidget(outer.root, frameOptions());
    TestWidget* outside = addButton(outer.root, "outside", {0, 0, 5, 5});
    TestWidget* first = addPanel(frame, {0, 0, 50, 50});
    TestWidget* b1 = addButton(first, "b1", {0, 0, 5, 5});
    TestWidget* b2 = addButton(first, "b2", {10, 0, 5, 5});
    TestWidget* second = addPanel(frame, {60, 0, 50, 50});
    TestWidget* b3 = addButton(second, "b3", {0, 0, 5, 5});
    addButton(frame, "disabled", {0, 60, 5, 5}, false);

    struct Case {
        TestWidget* from;
        int direction;
        TestWidget* expected;
    };
    const Case cases[] = {
        {b1, UIComponent::kFocusNext, b2},     {b2, UIComponent::kFocusNext, b3},
        {b3, UIComponent::kFocusNext, b1},     {b1, UIComponent::kFocusPrevious, b3},
        {b3, UIComponent::kFocusPrevious, b2}, {b2, UIComponent::kFocusFirst, b1},
        {b1, UIComponent::kFocusLast, b2},     {outside, UIComponent::kFocusNext, b1},
        {b1, UIComponent::kFocusNone, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->findFocusTarget(c.direction), c.expected) << c.from->getId() << " " << c.direction;
    // The outside button follows the frame in the outer root, so Previous from it reaches the
    // frame's last target, b3.
    EXPECT_EQ(outside->findFocusTarget(UIComponent::kFocusPrevious), b3);
}

// The disabled button, the hidden one and the non-focusable panel, together with the button inside
// that panel, are all passed over. This leaves last at x = 60 as both the Next and the Right
// target from a.
TEST_F(FocusNavigationTest, DisabledAndHiddenWidgetsAreNoTargets) {
    TestWidget* a = addButton(tree_.root, "a", {0, 0, 5, 5});
    addButton(tree_.root, "off", {10, 0, 5, 5}, false);
    TestWidget* hidden = addButton(tree_.root, "hidden", {20, 0, 5, 5});
    hidden->setVisible(false);
    TestWidget* unfocusable = addPanel(tree_.root, {30, 0, 20, 20});
    unfocusable->setFocusable(false);
    addButton(unfocusable, "inside", {0, 0, 5, 5});
    TestWidget* last = addButton(tree_.root, "last", {60, 0, 5, 5});

    EXPECT_EQ(a->findFocusTarget(UIComponent::kFocusNext), last);
    EXPECT_EQ(tree_.root->getFirstFocusTarget(), a);
    EXPECT_EQ(tree_.root->getLastFocusTarget(), last);
    EXPECT_EQ(a->findFocusTarget(UIComponent::kFocusRight), last);
}

// The rule gives front a z-index of 3, so it comes after plain even though it was added first.
TEST_F(FocusNavigationTest, ZIndexPutsAWidgetLaterInTabOrder) {
    addToolkitRules("#front { z-index: 3; }");
    TestWidget* front = addButton(tree_.root, "front", {0, 0, 5, 5});
    TestWidget* plain = addButton(tree_.root, "plain", {10, 0, 5, 5});
    EXPECT_EQ(plain->findFocusTarget(UIComponent::kFocusNext), front);
    EXPECT_EQ(tree_.root->getFirstFocusTarget(), plain);
}

// The origin button is 10 x 10 at (50, 40), its centre (55, 45).
struct DirectionalCase {
    // The name only labels failures. The expected field is an index into targets, so each case's
    // candidates are numbered in the order they are listed.
    const char* name;
    std::vector<Rect> targets;
    int direction;
    int expected;  // index into targets, -1 for none
};

// By the case comments, a score is 100 times the centre offset along the direction plus the
// distance between centres, and the lowest score wins. From the origin centre (55, 45), the target
// at (60, 40) has its centre at (65, 45), giving 100·10 + 10 = 1010. In "down", (90, 60) scores
// 2000 + 44.7 while (50, 100) scores 6060, so index 0 wins. In "up", (50, 31) reaches y = 41 and
// overlaps the origin's top edge at 40, so it is no candidate.
TEST_F(FocusNavigationTest, DirectionalSearchScoresByProjectionAndDistance) {
    const DirectionalCase cases[] = {
        // 10 right on the same line (1010) beats 15 right (1515).
        {"near beats far", {{65, 40, 10, 10}, {60, 40, 10, 10}}, UIComponent::kFocusRight, 1},
        // 10 right and 30 lower scores 1000 + 31.62: still behind 1010, ahead of 1515.
        {"lower loses to level", {{60, 70, 10, 10}, {60, 40, 10, 10}}, UIComponent::kFocusRight, 1},
        {"lower beats farther", {{65, 40, 10, 10}, {60, 70, 10, 10}}, UIComponent::kFocusRight, 1},
        // Behind the direction, or overlapping the origin: no candidates.
        {"behind", {{20, 40, 10, 10}}, UIComponent::kFocusRight, -1},
        {"overlapping", {{55, 40, 10, 10}}, UIComponent::kFocusRight, -1},
        {"left", {{20, 40, 10, 10}, {0, 40, 10, 10}}, UIComponent::kFocusLeft, 0},
        {"up needs to be wholly above", {{50, 31, 10, 10}, {50, 0, 10, 10}}, UIComponent::kFocusUp, 1},
        {"down", {{90, 60, 10, 10}, {50, 100, 10, 10}}, UIComponent::kFocusDown, 0},
    };
    // Each case gets a fresh tree, so targets from earlier cases never compete.
    for (const DirectionalCase& c : cases) {
        WidgetTree tree(frameOptions());
        tree.root->setBounds(0, 0, 300, 200);
        TestWidget* origin = addButton(tree.root, "origin", {50, 40, 10, 10});
        std::vector<TestWidget*> targets;
        for (const Rect& r : c.targets) targets.push_back(addButton(tree.root, "t", r));
        UIComponent* found = origin->findFocusTarget(c.direction);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : targets[static_cast<std::size_t>(c.expected)]) << c.name;
    }
}

// The panel overlaps the origin, but its centre x of 70 lies right of the origin's 55, so the
// search goes into it. There it finds inside, whose panel-local (25, 10) is (65, 40) on the root.
TEST_F(FocusNavigationTest, AnOverlappingContainerIsSearchedWhenItsCentreLiesAhead) {
    TestWidget* origin = addButton(tree_.root, "origin", {50, 40, 10, 10});
    TestWidget* panel = addPanel(tree_.root, {40, 30, 60, 30});  // centre (70, 45)
    TestWidget* inside = addButton(panel, "inside", {25, 10, 10, 10});
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), inside);

    // Hidden, the panel is not searched.
    panel->setVisible(false);
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), nullptr);

    // An overlapping container whose centre lies behind is dropped, whatever it holds.
    TestWidget* behind = addPanel(tree_.root, {20, 30, 45, 30});  // centre (42, 45)
    addButton(behind, "ahead-inside", {41, 0, 4, 4});
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), nullptr);
}

// The origin's own panel has nothing to its right, so the search leaves that panel and reaches the
// target in the panel beside it. From the target, moving right finds nothing in the whole root.
TEST_F(FocusNavigationTest, SearchClimbsOutOfTheContainer) {
    TestWidget* left = addPanel(tree_.root, {0, 0, 100, 100});
    TestWidget* right = addPanel(tree_.root, {150, 0, 100, 100});
    TestWidget* origin = addButton(left, "origin", {40, 40, 10, 10});
    TestWidget* target = addButton(right, "target", {0, 40, 10, 10});
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), target);
    EXPECT_EQ(target->findFocusTarget(UIComponent::kFocusLeft), origin);
    EXPECT_EQ(target->findFocusTarget(UIComponent::kFocusRight), nullptr);
}

// key-focus-right names far, which wins over near at x = 60. "nobody" matches no widget, so the
// left search falls back to geometry. key-focus-down names the box panel, so the search starts
// inside it and finds inbox rather than the nearer button at (50, 60).
TEST_F(FocusNavigationTest, AnExplicitNeighbourWinsOverANearerButton) {
    addToolkitRules(
        "#origin { key-focus-right: \"far\"; key-focus-left: \"nobody\"; key-focus-down: \"box\"; }");
    TestWidget* origin = addButton(tree_.root, "origin", {50, 40, 10, 10});
    TestWidget* near = addButton(tree_.root, "near", {60, 40, 10, 10});
    TestWidget* far = addButton(tree_.root, "far", {200, 150, 10, 10});
    TestWidget* leftOne = addButton(tree_.root, "l", {0, 40, 10, 10});
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), far);
    // A name that finds nothing falls back to the geometric search.
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusLeft), leftOne);

    // A named container is where the search starts.
    TestWidget* box = addPanel(tree_.root, {0, 100, 40, 40}, "box");
    TestWidget* inBox = addButton(box, "inbox", {0, 20, 10, 10});
    addButton(tree_.root, "nearer-down", {50, 60, 10, 10});
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusDown), inBox);

    // A disabled neighbour is neither target nor container: geometry decides.
    far->setFocusable(false);
    EXPECT_EQ(origin->findFocusTarget(UIComponent::kFocusRight), near);
}

// The bindings are made current before any key is turned into a direction. Codes 9 and 37 are the
// ones the expectations below show the basic defaults mapping to Next and Left.
TEST_F(FocusNavigationTest, KeysMoveTheFocusThroughTheBindings) {
    KeyBindings bindings;
    bindings.setBasicDefaults();
    KeyBindings::setCurrent(bindings);
    TestWidget* a = addButton(tree_.root, "a", {0, 0, 10, 10});
    TestWidget* b = addButton(tree_.root, "b", {20, 0, 10, 10});
    ASSERT_EQ(a->requestFocus(), imagecompo::InputableComponent::kFocusGiven);

    imagecompo::KeyEvent tab;
    tab.keyCode = 9;
    imagecompo::KeyEvent shiftTab = tab;
    shiftTab.modifiers = imagecompo::KeyEvent::kShift;
    imagecompo::KeyEvent left;
    left.keyCode = 37;
    imagecompo::KeyEvent letter;
    letter.keyCode = 'A';
    EXPECT_EQ(a->keyToFocusDirection(tab), UIComponent::kFocusNext);
    EXPECT_EQ(a->keyToFocusDirection(shiftTab), UIComponent::kFocusPrevious);
    EXPECT_EQ(a->keyToFocusDirection(left), UIComponent::kFocusLeft);
    EXPECT_FALSE(a->isFocusKey(letter));

    a->handleFocusKey(tab);
    EXPECT_TRUE(b->hasFocus());
    // Only the focused widget moves the focus.
    a->handleFocusKey(tab);
    EXPECT_TRUE(b->hasFocus());
    b->handleFocusKey(left);
    EXPECT_TRUE(a->hasFocus());
}

}  // namespace
}  // namespace lumo::zaf
