/*
 * Each test changes a component's geometry, visibility, depth, opacity or clipping. It then
 * compares the rectangles that reach RecordingRoot::invalidateRect, in root coordinates and in the
 * order they were sent. rects.clear() drops the invalidations that setup produced before the
 * change under test. Table cases build a fresh root each, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen/compo/Component.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using velmarin::test::addNew;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;
using Rects = std::vector<Rect>;

namespace {

// Worked cases from (5, 5, 10, 10): a move to x 8 overlaps the old place, so one union, 5..18, is
// sent. Touching edges, 5..15 and 15..25, do not overlap and stay two rectangles. Growing geometry
// first moves at the old size, (5..15)∪(10..20) = (5, 5, 15, 10), then resizes to (10, 5, 20, 10).
// Shrinking geometry first resizes in place, where the old rectangle covers the new one, then
// moves the 4x4 from x 5 to x 7, giving (5, 5, 6, 4).
TEST(ComponentInvalidationTest, GeometryChangesInvalidateOldAndNewPlaces) {
    struct Case {
        const char* what;
        std::function<void(Node&)> change;
        Rects expected;
    };
    // The component starts at (5, 5) with bounds (0, 0, 10, 10).
    const Case cases[] = {
        {"a move by less than the size: one union", [](Node& n) { n.setPosition(8, 5); }, {{5, 5, 13, 10}}},
        {"a far move: both places", [](Node& n) { n.setPosition(50, 60); }, {{5, 5, 10, 10}, {50, 60, 10, 10}}},
        {"edges that only touch: both places", [](Node& n) { n.setPosition(15, 5); },
         {{5, 5, 10, 10}, {15, 5, 10, 10}}},
        {"a move while hidden", [](Node& n) { n.setVisible(false), n.setPosition(50, 50); }, {{5, 5, 10, 10}}},
        {"the same move deferred", [](Node& n) { n.setPendingPosition(8, 5), n.applyPendingChanges(); },
         {{5, 5, 13, 10}}},
        {"a far move deferred", [](Node& n) { n.setPendingPosition(50, 60), n.applyPendingChanges(); },
         {{5, 5, 10, 10}, {50, 60, 10, 10}}},
        {"growing bounds: one union", [](Node& n) { n.setBounds(2, 0, 10, 10); }, {{5, 5, 12, 10}}},
        {"bounds moved apart", [](Node& n) { n.setBounds(30, 0, 10, 10); }, {{5, 5, 10, 10}, {35, 5, 10, 10}}},
        {"growing geometry moves first", [](Node& n) { n.setGeometry(10, 5, 20, 10); },
         {{5, 5, 15, 10}, {10, 5, 20, 10}}},
        {"shrinking geometry resizes first", [](Node& n) { n.setGeometry(7, 5, 4, 4); },
         {{5, 5, 10, 10}, {5, 5, 6, 4}}},
        {"hiding", [](Node& n) { n.setVisible(false); }, {{5, 5, 10, 10}}},
        {"no change", [](Node& n) { n.setVisible(true), n.applyPendingChanges(); }, {}},
        {"opaque flag alone", [](Node& n) { n.setOpaque(true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRoot root;
        Node* node = addNew(root, 5, 5, Rect{0, 0, 10, 10});
        // Drops the rectangles that adding the child sent.
        root.rects.clear();
        c.change(*node);
        EXPECT_EQ(root.rects, c.expected);
    }
}

TEST(ComponentInvalidationTest, OpaqueComponentsAboveSwallowWhatTheyHide) {
    RecordingRoot root;
    Node* low = addNew(root, 0, 0, Rect{0, 0, 100, 100});
    // Lower depth paints on top, so cover (depth 1) lies above low (depth 2).
    low->setDepth(2);
    Node* lowChild = addNew(*low, 10, 10, Rect{0, 0, 20, 20});
    Node* cover = addNew(root, 0, 0, Rect{0, 0, 50, 50});
    cover->setDepth(1);
    cover->setOpaque(true);
    ASSERT_EQ(root.getChild(1), cover);
    root.rects.clear();

    // lowChild at root (10, 10, 20, 20) lies wholly inside the opaque 50x50 cover, so nothing is
    // sent.
    lowChild->invalidate();
    lowChild->invalidate(Rect{5, 5, 5, 5});
    EXPECT_EQ(root.rects, Rects{});

    lowChild->setPosition(40, 40);  // now half out from under the cover
    root.rects.clear();
    // It now reaches past 50, so its whole rectangle is sent, not just the uncovered part.
    lowChild->invalidate();
    EXPECT_EQ(root.rects, (Rects{{40, 40, 20, 20}}));

    // A cover below the sender hides nothing.
    root.rects.clear();
    cover->setDepth(3);
    root.rects.clear();
    // The move sends the old and new places as two rectangles, since they do not overlap.
    lowChild->setPosition(10, 10);
    EXPECT_EQ(root.rects, (Rects{{40, 40, 20, 20}, {10, 10, 20, 20}}));

    // An opaque child hides invalidations of its own parent.
    root.rects.clear();
    // inner covers all 100x100 of low, so low's own rectangles are swallowed until inner is
    // hidden.
    Node* inner = addNew(*low, 0, 0, Rect{0, 0, 100, 100});
    inner->setOpaque(true);
    root.rects.clear();
    low->invalidate(Rect{3, 3, 4, 4});
    EXPECT_EQ(root.rects, Rects{});
    inner->setVisible(false);
    root.rects.clear();
    low->invalidate(Rect{3, 3, 4, 4});
    EXPECT_EQ(root.rects, (Rects{{3, 3, 4, 4}}));
}

TEST(ComponentInvalidationTest, ClippingParentsCutRectangles) {
    RecordingRoot root;
    Node* outer = addNew(root, 100, 100, Rect{0, 0, 50, 50});
    Node* panel = addNew(*outer, 10, 10, Rect{0, 0, 20, 20});
    Node* child = addNew(*panel, 15, 15, Rect{0, 0, 10, 10});
    root.rects.clear();

    // child lies at root (125, 125, 10, 10), and the panel ends at 130, so 5 columns and rows
    // remain.
    child->invalidate();
    EXPECT_EQ(root.rects, (Rects{{125, 125, 5, 5}}));

    root.rects.clear();
    panel->disableClipping();  // invalidates what it showed before
    EXPECT_EQ(root.rects, (Rects{{110, 110, 20, 20}}));
    root.rects.clear();
    child->invalidate();
    EXPECT_EQ(root.rects, (Rects{{125, 125, 10, 10}}));

    root.rects.clear();
    // Panel (35, 35) is root 145, which outer cuts at 150, leaving 5x5.
    child->setPosition(35, 35);  // partly past the outer component, which still clips
    EXPECT_EQ(root.rects, (Rects{{125, 125, 10, 10}, {145, 145, 5, 5}}));

    root.rects.clear();
    // The panel's extent runs from 110 to its child's clipped edge at 150, giving width 40.
    panel->setChildrenVisible(false);  // through invalidateRect, with the old extent
    EXPECT_EQ(root.rects, (Rects{{110, 110, 40, 40}}));
    root.rects.clear();
    child->invalidate();
    EXPECT_EQ(root.rects, Rects{});
}

TEST(ComponentInvalidationTest, DeferredHideWithChildrenInvalidatesWithTheOldFlags) {
    RecordingRoot root;
    Node* node = addNew(root, 0, 0, Rect{0, 0, 10, 10});
    node->disableClipping();
    addNew(*node, 20, 0, Rect{0, 0, 10, 10});
    root.rects.clear();

    // The node does not clip, so its extent runs from 0 to its child's right edge at 30. Both
    // hides go out as one rectangle before either flag changes.
    node->setPendingVisible(false);
    node->setPendingChildrenVisible(false);
    EXPECT_TRUE(node->applyPendingChanges());
    // The whole old extent, children included: neither change was applied yet.
    EXPECT_EQ(root.rects, (Rects{{0, 0, 30, 10}}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(node->areChildrenShown());
    EXPECT_EQ(node->getPendingFlags(), 0u);

    // Showing both applies them first, so the new extent is the one sent.
    root.rects.clear();
    node->setPendingVisible(true);
    node->setPendingChildrenVisible(true);
    EXPECT_TRUE(node->applyPendingChanges());
    EXPECT_EQ(root.rects, (Rects{{0, 0, 30, 10}}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(node->areChildrenShown());

    // Children alone turned off: the extent with them, then the flag.
    root.rects.clear();
    node->setPendingChildrenVisible(false);
    // The position equals the current one, so it adds no rectangle.
    node->setPendingPosition(0, 0);
    EXPECT_TRUE(node->applyPendingChanges());
    EXPECT_EQ(root.rects, (Rects{{0, 0, 30, 10}}));
    EXPECT_FALSE(node->areChildrenShown());

    // Pending values equal to the current ones change nothing.
    root.rects.clear();
    node->setPendingVisible(true);
    node->setPendingBounds(Rect{0, 0, 10, 10});
    EXPECT_FALSE(node->applyPendingChanges());
    EXPECT_EQ(root.rects, Rects{});
    EXPECT_EQ(node->getPendingFlags(), 0u);
    EXPECT_FALSE(node->applyPendingChanges());
}

TEST(ComponentInvalidationTest, ChildrenVisibilityOnARootReachesItsOwnList) {
    RecordingRoot root;
    addNew(root, 0, 0, Rect{0, 0, 10, 10});
    root.rects.clear();
    // The root's own override receives its full bounds.
    root.setChildrenVisible(false);
    EXPECT_EQ(root.rects, (Rects{{0, 0, 1000, 1000}}));
    root.rects.clear();
    root.setVisible(false);  // a root has no parent to tell
    EXPECT_EQ(root.rects, Rects{});
}

}  // namespace
