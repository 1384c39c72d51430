/*
 * Checks focus and key routing in InputableComponent over a small tree. FocusTree builds R with
 * children A (A1, A2) and B (B1), and every node writes "gained X" or "lost X" into one shared
 * log. Focus events are queued and reach the log only on drainMessages, so tests drain before
 * building a tree to drop leftovers, and drain again after each request. The cases check request
 * results, the events logged and their order, the focus child each parent remembers, how a release
 * picks the next holder, and how routeKey asks previews down the focus chain and handlers back up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen/compo/InputableComponent.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::imagecompo::FocusEvent;
using lumo::imagecompo::FocusListener;
using lumo::imagecompo::InputableComponent;
using lumo::imagecompo::KeyEvent;
using lumo::imagecompo::KeyListener;
using velmarin::test::addNew;
using velmarin::test::drainMessages;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;
using Log = std::vector<std::string>;

namespace {

// Every component under test is a Node, and the "null" text lets cases name the absence of a
// component.
std::string nameOf(const InputableComponent* c) { return c ? static_cast<const Node*>(c)->name : "null"; }

class FocusRecorder : public FocusListener {
public:
    // The log is not owned; it belongs to the FocusTree or to the test.
    explicit FocusRecorder(Log* log) : log_(log) {}
    void focusGained(const FocusEvent& e) override { log_->push_back("gained " + nameOf(e.component)); }
    void focusLost(const FocusEvent& e) override { log_->push_back("lost " + nameOf(e.component)); }

private:
    Log* log_;
};

// R (the focused root) holds A (with A1, A2) and B (with B1); every node is
// visible and focusable and logs its focus events.
struct FocusTree {
    FocusTree() {
        root.setFocusable(true);
        listen(&root);
        nodes["R"] = &root;
        add(root, "A");
        add(*nodes["A"], "A1");
        add(*nodes["A"], "A2");
        add(root, "B");
        add(*nodes["B"], "B1");
    }
    // Each later child is added on top of its earlier siblings, which decides the candidate chosen
    // on release.
    void add(InputableComponent& parent, const std::string& name) {
        Node* node = addNew(parent, 0, 0, Rect{0, 0, 10, 10}, name);
        node->setFocusable(true);
        listen(node);
        nodes[name] = node;
    }
    void listen(InputableComponent* c) {
        // The recorders vector owns every listener, so each lives as long as the tree.
        recorders.push_back(std::make_unique<FocusRecorder>(&log));
        c->addFocusListener(recorders.back().get());
    }
    // Focuses a component and forgets the events that took.
    void focus(const std::string& name) {
        // The request only queues events; draining delivers them and clearing the log hides them
        // from the checks that follow.
        nodes[name]->requestFocus();
        drainMessages();
        log.clear();
    }
    // Uses std::map's operator[], so an unknown name is inserted and yields null.
    InputableComponent* operator[](const std::string& name) { return nodes[name]; }

    // log and recorders are declared before root, so they are destroyed after the components that
    // point at them.
    Log log;
    std::vector<std::unique_ptr<FocusRecorder>> recorders;
    RecordingRoot root;
    std::map<std::string, InputableComponent*> nodes;
};

TEST(InputableFocusTest, FocusMovesBetweenBranchesInOrder) {
    drainMessages();
    FocusTree t;
    t.focus("A1");
    ASSERT_TRUE(t["A1"]->hasFocus());

    EXPECT_EQ(t["B1"]->requestFocus(), InputableComponent::kFocusGiven);
    EXPECT_TRUE(t.log.empty());  // queued, not called
    drainMessages();
    // Losses run down the old branch from A to A1, then gains run down the new one; the common
    // ancestor R logs nothing.
    EXPECT_EQ(t.log, (Log{"lost A", "lost A1", "gained B", "gained B1"}));
    EXPECT_TRUE(t["B1"]->hasFocus());
    EXPECT_TRUE(t["B"]->hasFocus());
    EXPECT_FALSE(t["A"]->hasFocus());
    EXPECT_FALSE(t["A1"]->hasFocus());
    EXPECT_EQ(t["A"]->getFocusChild(), t["A1"]);  // the branch remembers its chain

    // Back to A: the remembered chain below it regains the focus silently.
    t.log.clear();
    EXPECT_EQ(t["A"]->requestFocus(), InputableComponent::kFocusGiven);
    drainMessages();
    // Only A logs a gain, although A1, still its focus child, holds the focus again.
    EXPECT_EQ(t.log, (Log{"lost B", "lost B1", "gained A"}));
    EXPECT_TRUE(t["A1"]->hasFocus());
}

TEST(InputableFocusTest, RequestResults) {
    struct Case {
        const char* what;
        std::function<void(FocusTree&)> setup;
        const char* requester;
        int result;
        Log events;
        const char* rootFocusChild;
    };
    // Asking on behalf of a component already on the focus chain, such as R or A, returns
    // kFocusAlreadyHeld with no events. A refusal leaves R's focus child at A, except with an
    // unfocusable root, where B is still recorded as R's focus child.
    const Case cases[] = {
        {"already focused", [](FocusTree& t) { t.focus("A1"); }, "A1", InputableComponent::kFocusAlreadyHeld, {},
         "A"},
        {"the root itself", [](FocusTree& t) { t.focus("A1"); }, "R", InputableComponent::kFocusAlreadyHeld, {}, "A"},
        {"invisible", [](FocusTree& t) { t.focus("A1"), t["B1"]->setVisible(false); }, "B1",
         InputableComponent::kFocusRefused, {}, "A"},
        {"not focusable", [](FocusTree& t) { t.focus("A1"), t["B1"]->setFocusable(false); }, "B1",
         InputableComponent::kFocusRefused, {}, "A"},
        {"a parent that is refused", [](FocusTree& t) { t.focus("A1"), t["B"]->setFocusable(false); }, "B1",
         InputableComponent::kFocusRefused, {}, "A"},
        {"a sibling of the focus", [](FocusTree& t) { t.focus("A1"); }, "A2", InputableComponent::kFocusGiven,
         {"lost A1", "gained A2"}, "A"},
        {"a parent of the focus", [](FocusTree& t) { t.focus("A1"); }, "A", InputableComponent::kFocusAlreadyHeld,
         {}, "A"},
        {"an unfocusable root", [](FocusTree& t) { t.focus("A1"), t.root.setFocusable(false); }, "B",
         InputableComponent::kFocusRefused, {}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Draining before each fresh tree keeps a case's queued events out of the next case's log.
        drainMessages();
        FocusTree t;
        c.setup(t);
        EXPECT_EQ(t[c.requester]->requestFocus(), c.result);
        drainMessages();
        EXPECT_EQ(t.log, c.events);
        EXPECT_EQ(nameOf(t.root.getFocusChild()), c.rootFocusChild);
    }
}

TEST(InputableFocusTest, AFocusChildSetDuringARefusalJoinsTheChainLater) {
    drainMessages();
    FocusTree t;
    t.focus("A1");
    t["B"]->setFocusable(false);
    // The refusal still records B1 as B's focus child, although B1 gets no focus.
    EXPECT_EQ(t["B"]->setFocusChild(t["B1"]), InputableComponent::kFocusRefused);
    EXPECT_EQ(t["B"]->getFocusChild(), t["B1"]);
    EXPECT_FALSE(t["B1"]->hasFocus());

    t["B"]->setFocusable(true);
    // Focusing B now carries the focus on to B1 through the stored focus child.
    EXPECT_EQ(t["B"]->requestFocus(), InputableComponent::kFocusGiven);
    drainMessages();
    // Nothing below the requester hears of it, though B1 now holds the focus.
    EXPECT_EQ(t.log, (Log{"lost A", "lost A1", "gained B"}));
    EXPECT_TRUE(t["B1"]->hasFocus());
}

TEST(InputableFocusTest, ReleasingMovesTheFocusToTheTopmostOtherCandidate) {
    drainMessages();
    FocusTree t;
    // A3 and A4 sit above A2 but cannot take the focus, so the release must skip them.
    t.add(*t["A"], "A3");  // topmost, but invisible
    t["A3"]->setVisible(false);
    t.add(*t["A"], "A4");  // above it all, but not focusable
    t["A4"]->setFocusable(false);
    t.focus("A1");

    t["A1"]->releaseFocus();
    drainMessages();
    // The focus goes to A2, the topmost visible, focusable sibling; A itself logs nothing.
    EXPECT_EQ(t.log, (Log{"lost A1", "gained A2"}));
    EXPECT_EQ(t["A"]->getFocusChild(), t["A2"]);
    EXPECT_TRUE(t["A2"]->hasFocus());

    // Only the focus child moves the focus.
    t.log.clear();
    // A1 is no longer A's focus child, so the release changes nothing.
    t["A1"]->releaseFocus();
    drainMessages();
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(t["A"]->getFocusChild(), t["A2"]);

    // With no candidate left the parent keeps the focus itself.
    t["A1"]->setVisible(false);
    t["A2"]->releaseFocus();
    drainMessages();
    EXPECT_EQ(t.log, (Log{"lost A2"}));
    EXPECT_EQ(t["A"]->getFocusChild(), nullptr);
    EXPECT_TRUE(t["A"]->hasFocus());

    // Out of focus, the chain is only rearranged.
    t.log.clear();
    t["A1"]->setVisible(true);
    t.focus("B1");
    t["B1"]->releaseFocus();
    // The chain is updated at once, before any drain, while the "lost B1" event stays queued.
    EXPECT_EQ(t["B"]->getFocusChild(), nullptr);
    // A is off the focus chain here, so choosing A2 as its focus child logs no events.
    t["A"]->moveFocusFrom(nullptr);
    drainMessages();
    EXPECT_EQ(t["A"]->getFocusChild(), t["A2"]);
    EXPECT_EQ(t.log, (Log{"lost B1"}));
}

TEST(InputableFocusTest, RemovingTheFocusChildForgetsItSilently) {
    drainMessages();
    FocusTree t;
    t.focus("A1");
    // The focused A1 is removed; the focus falls back to A without a lost event.
    t["A"]->removeChild(t["A1"]);
    drainMessages();
    EXPECT_EQ(t["A"]->getFocusChild(), nullptr);
    EXPECT_TRUE(t.log.empty());
    EXPECT_TRUE(t["A"]->hasFocus());
}

// Answers preview and key requests as told and logs each question.
class KeyRecorder : public KeyListener {
public:
    KeyRecorder(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // Each answer is logged before the configured result is returned, so the log shows every
    // listener asked.
    bool previewKeyEvent(const KeyEvent&) override {
        log_->push_back("preview " + name_);
        return takePreview;
    }
    bool keyEvent(const KeyEvent&) override {
        log_->push_back("key " + name_);
        return takeKey;
    }
    // Only the queued notifications below log the event target; routeKey passes none.
    void keyPressed(const KeyEvent& e) override { log_->push_back("pressed " + name_ + " " + nameOf(e.target)); }
    void keyReleased(const KeyEvent&) override { log_->push_back("released " + name_); }
    void keyTyped(const KeyEvent& e) override { log_->push_back("typed " + name_ + " " + std::to_string(e.keyCode)); }

    bool takePreview = false;
    bool takeKey = false;

private:
    std::string name_;
    Log* log_;
};

TEST(InputableFocusTest, KeysGoDownThePreviewsAndBackUpTheHandlers) {
    struct Case {
        const char* what;
        std::function<void(FocusTree&, std::map<std::string, KeyRecorder*>&)> setup;
        const char* taker;
        Log asked;
    };
    // With no taker, previews go root first down to the focused A1, then handlers go from A1 back
    // up to R.
    const Log all{"preview R", "preview A", "preview A1", "key A1", "key A", "key R"};
    // A true result from any preview or handler ends the route there. An invisible leaf is skipped
    // both ways, and an unfocusable root stops everything. Listeners on one component are asked in
    // the order they were added.
    const Case cases[] = {
        {"nobody takes it", [](FocusTree&, auto&) {}, "null", all},
        {"the leaf takes it", [](FocusTree&, auto& k) { k["A1"]->takeKey = true; }, "A1",
         {"preview R", "preview A", "preview A1", "key A1"}},
        {"a root preview stops it", [](FocusTree&, auto& k) { k["R"]->takePreview = true, k["A1"]->takeKey = true; },
         "root", {"preview R"}},
        {"a middle preview", [](FocusTree&, auto& k) { k["A"]->takePreview = true; }, "A", {"preview R", "preview A"}},
        {"a middle handler on the way up", [](FocusTree&, auto& k) { k["A"]->takeKey = true; }, "A",
         {"preview R", "preview A", "preview A1", "key A1", "key A"}},
        {"an invisible leaf is passed over", [](FocusTree& t, auto&) { t["A1"]->setVisible(false); }, "null",
         {"preview R", "preview A", "key A", "key R"}},
        {"an unfocusable root hears nothing", [](FocusTree& t, auto&) { t.root.setFocusable(false); }, "null", {}},
        {"a second listener after one that declines", [](FocusTree& t, auto& k) {
             // This listener is made here; ownership moves to owned at the check for "A1b" below.
             auto* second = new KeyRecorder("A1b", &t.log);
             second->takeKey = true;
             t["A1"]->addKeyListener(second);
             k["A1b"] = second;
         },
         "A1", {"preview R", "preview A", "preview A1", "preview A1b", "key A1", "key A1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusTree t;
        t.focus("A1");
        std::map<std::string, KeyRecorder*> keys;
        std::vector<std::unique_ptr<KeyRecorder>> owned;
        // B is off the focus chain, so its recorder never appears in any expected log.
        for (const char* name : {"R", "A", "A1", "B"}) {
            owned.push_back(std::make_unique<KeyRecorder>(name, &t.log));
            t[name]->addKeyListener(owned.back().get());
            keys[name] = owned.back().get();
        }
        c.setup(t, keys);
        if (keys.count("A1b")) owned.emplace_back(keys["A1b"]);
        // A pressed event for code 0x41 with no target.
        const KeyEvent event{nullptr, KeyEvent::kPressed, 0x41, false, 0};
        EXPECT_EQ(nameOf(InputableComponent::routeKey(&t.root, event)), c.taker);
        EXPECT_EQ(t.log, c.asked);
        // Routing calls listeners directly, so draining adds nothing to the log.
        drainMessages();  // routing itself queues nothing
        EXPECT_EQ(t.log, c.asked);
    }
}

TEST(InputableFocusTest, QueuedKeyNotificationsFollowTheKind) {
    drainMessages();
    Log log;
    Node target("T");
    KeyRecorder recorder("k", &log);
    // postKeyEvent only queues; the recorder is called on drain, with the method chosen by the
    // event kind.
    lumo::imagecompo::postKeyEvent(&recorder, KeyEvent{&target, KeyEvent::kPressed, 0x41, false, 0});
    lumo::imagecompo::postKeyEvent(&recorder, KeyEvent{&target, KeyEvent::kReleased, 0x41, false, 0});
    lumo::imagecompo::postKeyEvent(&recorder, KeyEvent{&target, KeyEvent::kCharacter, 0x3042, false, 0});
    // Kind 7 matches no known kind and produces no call.
    lumo::imagecompo::postKeyEvent(&recorder, KeyEvent{&target, 7, 0x41, false, 0});
    EXPECT_TRUE(log.empty());
    drainMessages();
    // The character event reaches keyTyped, which logs 0x3042 in decimal as 12354.
    EXPECT_EQ(log, (Log{"pressed k T", "released k", "typed k 12354"}));

    FocusRecorder focus(&log);
    log.clear();
    lumo::imagecompo::postFocusEvent(&focus, FocusEvent{&target, FocusEvent::kLost});
    // An unknown focus kind is dropped like the unknown key kind.
    lumo::imagecompo::postFocusEvent(&focus, FocusEvent{&target, static_cast<FocusEvent::Kind>(5)});
    drainMessages();
    EXPECT_EQ(log, (Log{"lost T"}));
}

}  // namespace
