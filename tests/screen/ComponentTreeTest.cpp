/*
 * Checks the component tree on small fixture trees. It covers child order by depth, refused
 * additions, one reference per parent, removal notifications and deletion, ancestry, point mapping
 * between nodes, and visible rects cut by ancestors. OrderTree builds a parent with named children
 * beside a second branch that must stay untouched. Each table case runs one operation on a fresh
 * tree and then checks order, parents and reference counts. LoggingNode and MirrorNode override
 * the tree's hooks to record removals or to map points through a mirror.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screen/compo/Component.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::imagecompo::Component;
using lumo::imagecompo::Point;
using velmarin::test::addNew;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;

namespace {

// root -> parent -> the children of a case; root -> other -> stranger.
struct OrderTree {
    // Each child gets its depth before addChild, so it lands in its depth place. The release drops
    // the creator's reference, leaving the parent's as the only one, which the test expects to be
    // 1.
    explicit OrderTree(const std::vector<std::pair<std::string, int>>& children) {
        parent = addNew(root, 0, 0, Rect{0, 0, 10, 10}, "parent");
        other = addNew(root, 0, 0, Rect{0, 0, 10, 10}, "other");
        stranger = addNew(*other, 0, 0, Rect{0, 0, 10, 10}, "stranger");
        for (const auto& [name, depth] : children) {
            Node* node = new Node(name);
            node->setDepth(depth);
            parent->addChild(node);
            node->release();
            byName[name] = node;
        }
    }
    // Names in the parent's child order, the greatest depth first; every child here is a Node,
    // which the cast relies on.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const Component* c : parent->getChildren()) names.push_back(static_cast<const Node*>(c)->name);
        return names;
    }

    RecordingRoot root;
    Node* parent;
    Node* other;
    Node* stranger;
    std::map<std::string, Node*> byName;
};

using Names = std::vector<std::string>;

TEST(ComponentTreeTest, ChildrenStayOrderedByDepth) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> children;
        std::function<void(OrderTree&)> operation;
        Names expected;
    };
    // The depth is set before adding, so these cases test where addChild inserts rather than how a
    // later setDepth reorders.
    auto addWithDepth = [](OrderTree& t, const char* name, int depth) {
        Node* node = new Node(name);
        node->setDepth(depth);
        t.parent->addChild(node);
        node->release();
    };
    // Ties go after every sibling of equal depth. With a 5, b 3, c 3, d 1, setting a to 3 moves it
    // past b and c, giving b, c, a, d. Setting d to 3 leaves it in place, since it already follows
    // every 3.
    const Case cases[] = {
        {"equal depth goes on top of its group", {{"a", 5}, {"b", 3}, {"c", 1}},
         [&](OrderTree& t) { addWithDepth(t, "x", 3); }, {"a", "b", "x", "c"}},
        {"greatest depth goes first", {{"a", 5}, {"b", 3}}, [&](OrderTree& t) { addWithDepth(t, "x", 9); },
         {"x", "a", "b"}},
        {"re-adding moves to the top of the group", {{"a", 3}, {"b", 3}, {"c", 3}, {"d", 1}},
         [](OrderTree& t) { t.parent->addChild(t.byName["a"]); }, {"b", "c", "a", "d"}},
        {"another parent's child is left alone", {{"a", 3}, {"b", 1}},
         [](OrderTree& t) { t.parent->addChild(t.stranger); }, {"a", "b"}},
        {"the parent itself", {{"a", 3}}, [](OrderTree& t) { t.parent->addChild(t.parent); }, {"a"}},
        {"the parent's parent", {{"a", 3}}, [](OrderTree& t) { t.parent->addChild(&t.root); }, {"a"}},
        {"a child adding its own parent", {{"a", 3}}, [](OrderTree& t) { t.byName["a"]->addChild(t.parent); },
         {"a"}},
        {"null", {{"a", 3}}, [](OrderTree& t) { t.parent->addChild(nullptr); }, {"a"}},
        {"new depth equal to the successor's: after every equal sibling", {{"a", 5}, {"b", 3}, {"c", 3}, {"d", 1}},
         [](OrderTree& t) { t.byName["a"]->setDepth(3); }, {"b", "c", "a", "d"}},
        {"new depth equal to the predecessor's: stays", {{"a", 5}, {"b", 3}, {"c", 3}, {"d", 1}},
         [](OrderTree& t) { t.byName["d"]->setDepth(3); }, {"a", "b", "c", "d"}},
        {"raised to the back", {{"a", 5}, {"b", 3}, {"c", 1}}, [](OrderTree& t) { t.byName["c"]->setDepth(9); },
         {"c", "a", "b"}},
        {"lowered to the front", {{"a", 5}, {"b", 3}, {"c", 1}}, [](OrderTree& t) { t.byName["a"]->setDepth(0); },
         {"b", "c", "a"}},
    };
    // After any operation, accepted or refused, the stranger must stay under other and the parent
    // under root. Each child must point back at the parent with a single reference, so a refused
    // addChild may neither reparent nor leave an extra reference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderTree tree(c.children);
        c.operation(tree);
        EXPECT_EQ(tree.order(), c.expected);
        EXPECT_EQ(tree.stranger->getParent(), tree.other);
        EXPECT_EQ(tree.parent->getParent(), &tree.root);
        for (const Component* child : tree.parent->getChildren()) {
            EXPECT_EQ(child->getParent(), tree.parent);
            EXPECT_EQ(child->getRefCount(), 1);  // the parent's reference only
        }
    }
}

// Logs the removal notifications and its own end into a shared log.
class LoggingNode : public Node {
public:
    // The log is not owned and must outlive the node, because the destructor still appends to it.
    LoggingNode(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
    ~LoggingNode() override { log_->push_back("deleted " + name); }
    void onChildRemoved(Component* child) override {
        log_->push_back(name + " child removed " + static_cast<Node*>(child)->name);
    }
    void onDescendantRemoved(Component* descendant) override {
        log_->push_back(name + " descendant removed " + static_cast<Node*>(descendant)->name);
    }
    void invalidateRect(const Rect& rect) override {
        // Only the node without a parent logs, so the log shows when an invalidation has climbed
        // to the top.
        if (!getParent()) log_->push_back(name + " invalidated");
        Node::invalidateRect(rect);
    }

private:
    std::vector<std::string>* log_;
};

TEST(ComponentTreeTest, RemovalNotifiesInvalidatesThenDeletesTheLastReference) {
    std::vector<std::string> log;
    // The root is declared after the log, so it is destroyed first while its destructor can still
    // append.
    LoggingNode root("root", &log);
    root.setVisible(true);
    root.setBounds(Rect{0, 0, 100, 100});
    auto* parent = addNew<LoggingNode>(root, 0, 0, Rect{0, 0, 50, 50}, "parent", &log);
    auto* child = addNew<LoggingNode>(*parent, 5, 5, Rect{0, 0, 10, 10}, "child", &log);
    log.clear();

    parent->removeChild(child);
    // The direct parent hears of the child first, then every ancestor from the parent up hears of
    // a descendant. The root is invalidated before the last reference goes and the child is
    // deleted.
    EXPECT_EQ(log, (Names{"parent child removed child", "parent descendant removed child",
                          "root descendant removed child", "root invalidated", "deleted child"}));
    EXPECT_EQ(parent->getChildCount(), 0u);

    // A second reference keeps the child alive past its removal.
    child = addNew<LoggingNode>(*parent, 5, 5, Rect{0, 0, 10, 10}, "second", &log);
    // The extra reference outlives the parent's, so removal detaches and invalidates but does not
    // delete.
    child->addRef();
    log.clear();
    parent->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getRefCount(), 1);
    EXPECT_EQ(log.back(), "root invalidated");
    parent->removeChild(child);  // no longer a child: nothing
    child->release();
    EXPECT_EQ(log.back(), "deleted second");
}

// Removing the parent drops its last reference. Its destruction releases each child: a goes with
// it, while b, held by its extra reference, is only detached.
TEST(ComponentTreeTest, DestroyingAParentRemovesAndReleasesEveryChild) {
    std::vector<std::string> log;
    RecordingRoot root;
    auto* parent = addNew<LoggingNode>(root, 0, 0, Rect{0, 0, 50, 50}, "parent", &log);
    addNew<LoggingNode>(*parent, 0, 0, Rect{0, 0, 10, 10}, "a", &log);
    auto* kept = addNew<LoggingNode>(*parent, 0, 0, Rect{0, 0, 10, 10}, "b", &log);
    kept->addRef();
    root.rects.clear();

    root.removeChild(parent);
    EXPECT_EQ(std::count(log.begin(), log.end(), "deleted a"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "deleted parent"), 1);
    EXPECT_EQ(kept->getParent(), nullptr);
    // Only the parent's area is invalidated, once; its children's detachment during destruction
    // adds no rect.
    EXPECT_EQ(root.rects, (std::vector<Rect>{Rect{0, 0, 50, 50}}));
    kept->release();
    EXPECT_EQ(log.back(), "deleted b");
}

TEST(ComponentTreeTest, AComponentDestroyedWhileAttachedLeavesItsParentOnce) {
    RecordingRoot root;
    root.setBounds(Rect{0, 0, 100, 100});
    {
        // Owned by its scope, as a member of a widget would be: once the
        // creator's reference is gone the parent's is the last, and the
        // detachment in the destructor drops it without deleting again.
        Node member("member");
        member.setBounds(Rect{0, 0, 10, 10});
        member.setVisible(true);
        root.addChild(&member);
        // From here the root's reference is the last, and the stack object's destructor must
        // detach it without a second delete.
        member.release();
        EXPECT_EQ(member.getRefCount(), 1);
        // A grandchild is added so that destruction also tears down a subtree.
        addNew(member, 2, 2, Rect{0, 0, 4, 4});
        root.rects.clear();
    }
    EXPECT_EQ(root.getChildCount(), 0u);
    EXPECT_EQ(root.rects, (std::vector<Rect>{Rect{0, 0, 10, 10}}));
}

// hasChild looks at direct children only. isAncestorOf holds for a node itself and for descendants
// at any depth.
TEST(ComponentTreeTest, AncestryQueries) {
    RecordingRoot root;
    Node* a = addNew(root, 0, 0, Rect{});
    Node* a1 = addNew(*a, 0, 0, Rect{});
    Node* b = addNew(root, 0, 0, Rect{});
    EXPECT_TRUE(root.hasChild(a));
    EXPECT_FALSE(root.hasChild(a1));
    EXPECT_FALSE(root.hasChild(nullptr));
    EXPECT_TRUE(root.isAncestorOf(a1));
    EXPECT_TRUE(a1->isAncestorOf(a1));
    EXPECT_FALSE(a->isAncestorOf(b));
    EXPECT_FALSE(a1->isAncestorOf(a));
}

// Maps content through a mirror on x; points left of 0 cannot be mapped.
class MirrorNode : public Node {
public:
    // The point is negated even when refused. An input x at or above 0 is accepted; one below 0
    // becomes positive and is refused.
    bool mapToContent(Point& p) const override {
        p.x = -p.x;
        return p.x <= 0;
    }
    bool mapFromContent(Point& p) const override {
        p.x = -p.x;
        return true;
    }
};

TEST(ComponentTreeTest, CoordinateConversions) {
    RecordingRoot root;
    Node* a = addNew(root, 10, 20, Rect{0, 0, 50, 50});
    Node* a1 = addNew(*a, 5, 5, Rect{0, 0, 20, 20});
    MirrorNode* m = addNew<MirrorNode>(root, 100, 0, Rect{-50, 0, 50, 50});
    Node* m1 = addNew(*m, -30, 0, Rect{0, 0, 10, 10});
    RecordingRoot otherTree;
    Node* stranger = addNew(otherTree, 1, 1, Rect{});

    // 15 - 10 - 5 = 0 and 25 - 20 - 5 = 0.
    EXPECT_EQ(a1->convertPointFromRoot(15, 25), (Point{0, 0}));
    Point p{1, 2};
    ASSERT_TRUE(a1->convertPointFrom(m1, p));
    EXPECT_EQ(p, (Point{1 + 100 - 30 - 15, 2 - 25}));
    p = Point{1, 2};
    // A node in another tree, or null, has no common root, so the conversion fails.
    EXPECT_FALSE(a1->convertPointFrom(stranger, p));
    EXPECT_FALSE(a1->convertPointFrom(nullptr, p));

    struct DescendantCase {
        const Component* from;
        const Component* to;
        Point in;
        bool valid;
        Point out;
    };
    // On refusal the point keeps its partly mapped value, not its input: 70 becomes 30 rather than
    // staying 70.
    const DescendantCase cases[] = {
        {&root, a1, {16, 27}, true, {1, 2}},
        {a, a, {3, 4}, true, {3, 4}},
        {a, m1, {3, 4}, false, {3, 4}},           // not below a
        {&root, m1, {130, 3}, true, {0, 3}},  // 30 in m, mirrored to -30, then m1's own -30
        {&root, m1, {70, 3}, false, {30, 3}},  // -30 in m mirrors to +30: the mirror refuses
    };
    for (const DescendantCase& c : cases) {
        Point q = c.in;
        EXPECT_EQ(c.from->mapToDescendant(c.to, q), c.valid) << c.in.x;
        EXPECT_EQ(q, c.out) << c.in.x;
    }

    Point up{2, 3};
    EXPECT_TRUE(m1->mapToParent(up));
    EXPECT_EQ(up, (Point{28, 3}));  // -30 + 2 = -28, mirrored
    Point fromRoot{2, 3};
    EXPECT_TRUE(root.mapToParent(fromRoot));  // a root only adds its position
    EXPECT_EQ(fromRoot, (Point{2, 3}));
}

TEST(ComponentTreeTest, VisibleRectIsCutByClippingAncestors) {
    RecordingRoot root;
    root.setBounds(Rect{0, 0, 100, 100});
    Node* panel = addNew(root, 10, 10, Rect{0, 0, 30, 30});
    Node* child = addNew(*panel, 20, -5, Rect{0, 0, 20, 20});
    // The child spans x 20..40 and y -5..15 in the panel, which clips to 0..30. That leaves x
    // 20..30 and y 0..15, or {0, 5, 10, 15} in the child's own coordinates.
    EXPECT_EQ(child->getVisibleRect(), (Rect{0, 5, 10, 15}));
    panel->disableClipping();
    EXPECT_EQ(child->getVisibleRect(), (Rect{0, 0, 20, 20}));
    // The child now starts at root x 110, past the root's width of 100.
    panel->setPosition(90, 90);  // the root still clips
    EXPECT_TRUE(child->getVisibleRect().isEmpty());
    panel->setPosition(10, 10);
    panel->setChildrenVisible(false);
    EXPECT_TRUE(child->getVisibleRect().isEmpty());
    panel->setChildrenVisible(true);
    panel->setVisible(false);
    EXPECT_TRUE(child->getVisibleRect().isEmpty());
    panel->setVisible(true);
    child->setVisible(false);
    EXPECT_TRUE(child->getVisibleRect().isEmpty());
}

}  // namespace
