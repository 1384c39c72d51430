/*
 * Checks how setCommonLayerProperties turns a LayerPropertyValues of 73 slots into changes on a
 * component, and how fillCommonLayerDefaults fills unset slots. Each test builds a Placed scene: a
 * parent holding a child at (7, 9) with depth 5, followed by a sibling at depth 0. Position and
 * visibility stay pending until applyPendingChanges, while depth, input and mouse flags take
 * effect at once. A depth change re-sorts the parent's children only when the floored value
 * differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layers/manager/CommonLayerProperties.h"
#include "screen/compo/InputableComponent.h"

namespace {

using Values = tov::LayerPropertyValues<73>;
using lumo::imagecompo::Component;
using lumo::imagecompo::InputableComponent;

// The child and sibling are heap objects added to the parent in that order; the destructor
// releases the test's own references to them.
struct Placed {
    Placed() {
        child->setPosition(7, 9);
        child->setDepth(5);
        parent.addChild(child);
        parent.addChild(sibling);  // depth 0: painted after the child
    }
    ~Placed() {
        child->release();
        sibling->release();
    }
    InputableComponent parent;
    InputableComponent* child = new InputableComponent();
    InputableComponent* sibling = new InputableComponent();
};

TEST(CommonLayerPropertiesTest, PositionTakesFloorsAndKeepsWhatIsNotGiven) {
    struct Case {
        const char* name;
        double x, y;
        bool giveX, giveY;
        std::int32_t pendingX, pendingY;
    };
    // Each case floors the given coordinate: 3.9 gives 3, -0.5 gives -1 and -12.01 gives -13. NaN
    // gives 0 and 1e300 clamps to the int32 maximum, and an axis that is not given keeps its old 7
    // or 9.
    const Case cases[] = {
        {"only Y keeps x and floors Y", 0, 3.9, false, true, 7, 3},
        {"X -0.5 gives -1", -0.5, 0, true, false, -1, 9},
        {"both", 12.99, -12.01, true, true, 12, -13},
        {"NaN gives 0", std::nan(""), 1e300, true, true, 0, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        Placed p;
        Values values;
        if (c.giveX) values.set(tov::kPropX, c.x);
        if (c.giveY) values.set(tov::kPropY, c.y);
        tov::setCommonLayerProperties(values, *p.child);
        // Pending until committed.
        EXPECT_EQ(p.child->getX(), 7) << c.name;
        // Both pending bits are expected even when only one axis was given.
        EXPECT_EQ(p.child->getPendingFlags() & (Component::kPendingX | Component::kPendingY),
                  Component::kPendingX | Component::kPendingY)
            << c.name;
        p.child->applyPendingChanges();
        EXPECT_EQ(p.child->getX(), c.pendingX) << c.name;
        EXPECT_EQ(p.child->getY(), c.pendingY) << c.name;
    }
}

TEST(CommonLayerPropertiesTest, DepthResortsOnlyWhenItChanges) {
    Placed p;
    ASSERT_EQ(p.parent.getChild(0), p.child);
    Values same;
    // 5.7 floors to 5, the child's current depth, so its index must not move.
    same.set(tov::kPropZ, 5.7);  // floor 5: unchanged, no re-sort
    tov::setCommonLayerProperties(same, *p.child);
    EXPECT_EQ(p.parent.getChild(0), p.child);
    EXPECT_EQ(p.child->getDepth(), 5);
    Values front;
    // At depth -1 the child sorts after the sibling at 0, just as the sibling at 0 sorts after the
    // child at 5, so it moves to index 1.
    front.set(tov::kPropZ, -0.5);  // -1: now in front of the sibling at 0
    tov::setCommonLayerProperties(front, *p.child);
    EXPECT_EQ(p.child->getDepth(), -1);
    EXPECT_EQ(p.parent.getChild(1), p.child);
}

TEST(CommonLayerPropertiesTest, VisibilityIsPendingAndFlagsAreSetAtOnce) {
    Placed p;
    Values values;
    values.set(tov::kPropVisible, std::nan(""));  // NaN counts as set
    // A value of 0 disables input, 0.25 counts as true for mouse transparency, 12.5 floors to 12
    // ignored mouse kinds, and 1 makes the child focusable.
    values.set(tov::kPropMouseEnabled, 0);
    values.set(tov::kPropMouseTransparent, 0.25);
    values.set(tov::kPropMouseTransparentSpecs, 12.5);
    values.set(tov::kPropKeyEnabled, 1);
    tov::setCommonLayerProperties(values, *p.child);
    EXPECT_FALSE(p.child->isVisible());
    EXPECT_TRUE(p.child->getPendingFlags() & Component::kPendingVisible);
    EXPECT_FALSE(p.child->getPendingFlags() & (Component::kPendingX | Component::kPendingY));
    EXPECT_FALSE(p.child->isInputEnabled());
    EXPECT_TRUE(p.child->isMouseTransparent());
    EXPECT_EQ(p.child->getIgnoredMouseKinds(), 12u);
    EXPECT_TRUE(p.child->isFocusable());
    p.child->applyPendingChanges();
    // The NaN visibility turns out true once committed.
    EXPECT_TRUE(p.child->isVisible());

    // Nothing given changes nothing.
    tov::setCommonLayerProperties(Values{}, *p.child);
    // The earlier disabled input is not undone by an empty set.
    EXPECT_EQ(p.child->getPendingFlags(), 0u);
    EXPECT_FALSE(p.child->isInputEnabled());
}

TEST(CommonLayerPropertiesTest, DefaultsFillOnlyWhatIsMissing) {
    Values values;
    values.set(3, 42);
    values.set(10, 0.25);
    // The -20 fills slot 3 only when it is empty, as the fresh values below show. The other
    // checked slots get -1, 1, 1 and -1, and the listed slots stay unset.
    tov::fillCommonLayerDefaults(values, -20);
    EXPECT_EQ(values.valueOr(3, 0), 42);     // given Z stays
    EXPECT_EQ(values.valueOr(10, 0), 0.25);  // given opacity stays
    EXPECT_EQ(values.valueOr(0, 0), -1);
    EXPECT_EQ(values.valueOr(4, 0), 1);
    EXPECT_EQ(values.valueOr(11, 0), 1);
    EXPECT_EQ(values.valueOr(17, 0), -1);
    for (int index : {5, 6, 7, 8, 18, 23, 24, 72}) EXPECT_FALSE(values.has(index)) << index;
    Values fresh;
    tov::fillCommonLayerDefaults(fresh, -20);
    EXPECT_EQ(fresh.valueOr(3, 0), -20);
}

}  // namespace
