/*
 * Checks InputableComponent hit testing and the requests that climb the tree. hitTest takes a
 * point in root coordinates and a mouse-kind bit, and returns the deepest component that takes the
 * point together with the point in that component's coordinates. HitTree puts side by side small
 * subtrees, each exercising one rule: clipping, mouse transparency, ignored mouse kinds, disabled
 * input, hidden children, invisibility, a shape test and a plain Component. The last test shows
 * mouse capture, capture release and IME position requests rising to the RecordingRoot, which
 * records them, unless a plain Component sits in the way.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/compo/InputableComponent.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::imagecompo::InputableComponent;
using lumo::imagecompo::Point;
using velmarin::test::addNew;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;

namespace {

constexpr std::uint32_t kMove = InputableComponent::kMouseMoveBit;
constexpr std::uint32_t kWheel = InputableComponent::kMouseWheelBit;
constexpr std::uint32_t kLeft = InputableComponent::kMouseLeftBit;

// Takes points only in the left half of its bounds.
class LeftHalfNode : public Node {
public:
    using Node::Node;
    // x is local, so with width 20 only x from 0 to 9 is taken: local (4, 5) is accepted and (15,
    // 5) is refused.
    bool acceptsPoint(std::int32_t x, std::int32_t) override { return x < getBounds().width / 2; }
};

struct HitTree {
    explicit HitTree(bool clipPanel) {
        // The earlier siblings lie beneath the later ones.
        Node* under = addNew(root, 10, 60, Rect{0, 0, 30, 30}, "under");
        under->setDepth(1);
        Node* wheelUnder = addNew(root, 60, 60, Rect{0, 0, 20, 20}, "wheelUnder");
        wheelUnder->setDepth(1);

        // panel covers 10 to 49 each way, while its child covers 40 to 59, partly outside it.
        Node* panel = addNew(root, 10, 10, Rect{0, 0, 40, 40}, "panel");
        if (!clipPanel) panel->disableClipping();
        addNew(*panel, 30, 30, Rect{0, 0, 20, 20}, "panelChild");

        // looseChild sits at 85 to 94 across and 10 to 19 down, wholly outside loose's 60 to 79.
        Node* loose = addNew(root, 60, 10, Rect{0, 0, 20, 20}, "loose");
        loose->disableClipping();
        addNew(*loose, 25, 0, Rect{0, 0, 10, 10}, "looseChild");

        Node* transparent = addNew(root, 10, 60, Rect{0, 0, 30, 30}, "transparent");
        transparent->setMouseTransparent(true);
        transparent->disableClipping();
        addNew(*transparent, 0, 0, Rect{0, 0, 10, 10}, "transparentChild");
        // This child lies at root 45 to 54 across, outside its parent's bounds.
        addNew(*transparent, 35, 0, Rect{0, 0, 10, 10}, "transparentOutside");

        // noWheel covers wheelUnder, so wheel points fall through to it while other kinds stop
        // here.
        Node* noWheel = addNew(root, 60, 60, Rect{0, 0, 20, 20}, "noWheel");
        noWheel->setIgnoredMouseKinds(kWheel);
        addNew(*noWheel, 0, 0, Rect{0, 0, 5, 5}, "noWheelChild");

        // The disabled node takes the point itself, and its child is never returned.
        Node* disabled = addNew(root, 0, 90, Rect{0, 0, 20, 10}, "disabled");
        disabled->setInputEnabled(false);
        addNew(*disabled, 0, 0, Rect{0, 0, 5, 5}, "disabledChild");

        Node* hiddenKids = addNew(root, 100, 0, Rect{0, 0, 20, 20}, "hiddenKids");
        hiddenKids->setChildrenVisible(false);
        addNew(*hiddenKids, 0, 0, Rect{0, 0, 5, 5}, "hiddenKid");
        // Unlike hiddenKids, this node still searches its hidden children.
        Node* scanned = addNew(root, 100, 30, Rect{0, 0, 20, 20}, "scanned");
        scanned->setChildrenVisible(false);
        scanned->setHitTestHiddenChildren(true);
        addNew(*scanned, 0, 0, Rect{0, 0, 5, 5}, "scannedKid");

        Node* invisible = addNew(root, 100, 60, Rect{0, 0, 20, 20}, "invisible");
        invisible->setVisible(false);
        addNew<LeftHalfNode>(root, 100, 90, Rect{0, 0, 20, 10}, "shaped");

        // A plain component in the way hides nothing and is never found.
        auto* plain = new lumo::imagecompo::Component;
        plain->setBounds(Rect{0, 0, 5, 5});
        plain->setPosition(130, 0);
        plain->setVisible(true);
        root.addChild(plain);
        plain->release();
    }
    RecordingRoot root;
};

TEST(InputableHitTestTest, FindsTheDeepestTakerWithItsPoint) {
    struct Case {
        bool clipPanel;
        std::int32_t x, y;
        std::uint32_t kind;
        const char* found;  // null: nothing
        Point point;
    };
    // Each found point is local, for example (45, 45) minus panel at 10 and panelChild at 30 gives
    // (5, 5). Points where no child takes them fall back to the root, while the two points on the
    // root's left and right return nothing at all.
    const Case cases[] = {
        {true, 45, 45, kMove, "panelChild", {5, 5}},
        {true, 55, 55, kMove, "root", {55, 55}},          // the child past the clipping panel is cut off
        {false, 55, 55, kMove, "panelChild", {15, 15}},   // without clipping it is found there
        {true, 20, 20, kLeft, "panel", {10, 10}},
        {true, 90, 15, kMove, "looseChild", {5, 5}},      // outside a non-clipping parent
        {true, 85, 25, kMove, "root", {85, 25}},
        {true, 15, 65, kMove, "under", {5, 5}},           // the transparent subtree is skipped whole
        {true, 48, 65, kMove, "root", {48, 65}},          // even where its child lies outside it
        {true, 62, 62, kWheel, "wheelUnder", {2, 2}},     // the wheel passes through
        {true, 62, 62, kLeft, "noWheelChild", {2, 2}},    // clicks still hit
        {true, 70, 70, kMove, "noWheel", {10, 10}},
        {true, 2, 92, kMove, "disabled", {2, 2}},         // input disabled: swallows, children hidden
        {true, 102, 2, kMove, "hiddenKids", {2, 2}},
        {true, 102, 32, kMove, "scannedKid", {2, 2}},
        {true, 105, 65, kMove, "root", {105, 65}},
        {true, 104, 95, kMove, "shaped", {4, 5}},
        {true, 115, 95, kMove, "root", {115, 95}},        // refused by the shape
        {true, 131, 1, kMove, "root", {131, 1}},
        {true, 1000, 5, kMove, nullptr, {}},
        {true, -1, 5, kMove, nullptr, {}},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case keeps earlier cases from changing it.
        HitTree tree(c.clipPanel);
        const InputableComponent::Hit hit = tree.root.hitTest(c.x, c.y, c.kind);
        if (!c.found) {
            EXPECT_EQ(hit.component, nullptr) << c.x << "," << c.y;
            continue;
        }
        ASSERT_NE(hit.component, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<Node*>(hit.component)->name, c.found) << c.x << "," << c.y;
        EXPECT_EQ(hit.point, c.point) << c.x << "," << c.y;
    }
}

TEST(InputableHitTestTest, RootFlagsApplyToTheWholeTree) {
    HitTree tree(true);
    // Kinds ignored by the root hold for the whole tree: a wheel over panelChild finds nothing, a
    // move still does.
    tree.root.setIgnoredMouseKinds(kWheel | kLeft);
    EXPECT_EQ(tree.root.hitTest(45, 45, kWheel).component, nullptr);
    EXPECT_NE(tree.root.hitTest(45, 45, kMove).component, nullptr);
    // A transparent root makes the whole tree miss for every kind.
    tree.root.setMouseTransparent(true);
    EXPECT_EQ(tree.root.hitTest(45, 45, kMove).component, nullptr);
}

// Requests climb to the input root, which takes them; a plain component on
// the way stops them.
TEST(InputableHitTestTest, CaptureAndImePositionClimbToTheRoot) {
    RecordingRoot root;
    Node* panel = addNew(root, 10, 20, Rect{0, 0, 100, 100});
    Node* field = addNew(*panel, 3, 4, Rect{0, 0, 50, 10});
    // The request returns true, and the root records it with its exclusive flag.
    EXPECT_TRUE(field->captureMouse(field, true));
    field->releaseMouseCapture(field);
    // The local (1, 2) is raised through field at (3, 4) and panel at (10, 20) to (14, 26).
    field->setImePosition(1, 2);
    ASSERT_EQ(root.captures.size(), 1u);
    EXPECT_EQ(root.captures[0].component, field);
    EXPECT_TRUE(root.captures[0].exclusive);
    EXPECT_EQ(root.released, (std::vector<InputableComponent*>{field}));
    EXPECT_EQ(root.imePositions, (std::vector<Point>{{14, 26}}));

    // cut sits under a plain Component, so its requests never reach the root.
    auto* plain = new lumo::imagecompo::Component;
    plain->setVisible(true);
    root.addChild(plain);
    plain->release();
    auto* cut = new Node("cut");
    plain->addChild(cut);
    cut->release();
    EXPECT_FALSE(cut->captureMouse(cut, false));
    cut->releaseMouseCapture(cut);
    cut->setImePosition(1, 1);
    // None of the three lists grows after the requests from cut.
    EXPECT_EQ(root.captures.size(), 1u);
    EXPECT_EQ(root.released.size(), 1u);
    EXPECT_EQ(root.imePositions.size(), 1u);
}

}  // namespace
