// The input root: targets, hover, clicks, captures, the two routed passes and
// keys, against a fake screen whose input the tests drive directly.

#include "screen/compo/ScreenInputComponent.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/WinDefs.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"

using lumo::Rect;
using lumo::imagecompo::InputableComponent;
using lumo::imagecompo::MouseEvent;
using lumo::imagecompo::RoutedMouseEventArgs;
using lumo::imagecompo::RoutedMouseEventListener;
using lumo::imagecompo::ScreenInputComponent;
using velmarin::test::addNew;
using velmarin::test::drainMessages;
using velmarin::test::FakeScreen2D;
using velmarin::test::Node;
using Log = std::vector<std::string>;

namespace {

// Any component that is not a Node, the input root in these tests, is named "root", matching the
// name its Recorder is given.
std::string nameOf(const InputableComponent* c) {
    auto* node = dynamic_cast<const Node*>(c);
    return node ? node->name : std::string("root");
}

// Hears every plain and routed mouse event of one component and writes
// "name.handler" (plain, with the point) or "name:handler" (routed) to a log.
class Recorder : public lumo::imagecompo::MouseListener, public RoutedMouseEventListener {
public:
    Recorder(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // Registers for the plain events and on every routed list, from 0 up to kRoutedMouseListCount
    // - 1, so one recorder hears each routed kind.
    void attach(InputableComponent& c) {
        c.addMouseListener(this);
        for (int list = 0; list < lumo::imagecompo::kRoutedMouseListCount; ++list)
            c.addRoutedMouseListener(static_cast<lumo::imagecompo::RoutedMouseList>(list), this);
    }
    // A routed handler that marks the event handled.
    std::string handles;

// #h turns the method name into the logged handler name, so log entries match method names
// exactly.
#define PLAIN(h) \
    void h(const MouseEvent& e) override { plain(#h, e); }
    PLAIN(mouseEntered)
    PLAIN(mouseExited)
    PLAIN(leftClicked)
    PLAIN(leftPressed)
    PLAIN(leftReleased)
    PLAIN(rightClicked)
    PLAIN(rightPressed)
    PLAIN(rightReleased)
    PLAIN(middleClicked)
    PLAIN(middlePressed)
    PLAIN(middleReleased)
    PLAIN(mouseMoved)
    PLAIN(wheelMoved)
#undef PLAIN
#define ROUTED(h) \
    void h(RoutedMouseEventArgs& a) override { routed(#h, a); }
    ROUTED(mouseEnter)
    ROUTED(mouseLeave)
    ROUTED(mouseLeftButtonDown)
    ROUTED(previewMouseLeftButtonDown)
    ROUTED(mouseLeftButtonUp)
    ROUTED(previewMouseLeftButtonUp)
    ROUTED(mouseRightButtonDown)
    ROUTED(previewMouseRightButtonDown)
    ROUTED(mouseRightButtonUp)
    ROUTED(previewMouseRightButtonUp)
    ROUTED(mouseMiddleButtonDown)
    ROUTED(previewMouseMiddleButtonDown)
    ROUTED(mouseMiddleButtonUp)
    ROUTED(previewMouseMiddleButtonUp)
    ROUTED(mouseMove)
    ROUTED(previewMouseMove)
    ROUTED(mouseWheel)
    ROUTED(previewMouseWheel)
#undef ROUTED

    std::vector<RoutedMouseEventArgs> routedSeen;

private:
    // The point is the one the plain event carries; in the tests it is local to the component,
    // e.g. a press at 20,25 on a node placed at 10,10 logs "@10,15".
    void plain(const char* handler, const MouseEvent& e) {
        log_->push_back(name_ + "." + handler + "@" + std::to_string(e.x) + "," + std::to_string(e.y));
    }
    // Checks that the args name this recorder's component as current, logs, keeps a copy, then
    // marks the event handled when handles equals this handler's name; an empty handles matches no
    // handler.
    void routed(const char* handler, RoutedMouseEventArgs& a) {
        EXPECT_EQ(nameOf(a.current), name_);
        log_->push_back(name_ + ":" + handler);
        // Copies are kept so tests can read click counts, buttons, modifiers and wheel deltas
        // after dispatch.
        routedSeen.push_back(a);
        if (handles == handler) a.handled = true;
    }
    std::string name_;
    Log* log_;
};

// Members are built in declaration order: log exists before rootRecorder takes its address, and
// screen before root is built on it.
struct InputFixture {
    InputFixture() : screen(std::make_shared<FakeScreen2D>(200, 100)), root(screen), rootRecorder("root", &log) {
        root.setVisible(true);
        root.setFocusable(true);
        rootRecorder.attach(root);
    }
    // Runs drainMessages while the root and all recorders are still alive, because members are
    // destroyed only after this body.
    ~InputFixture() { drainMessages(); }
    Node* add(const std::string& name, lumo::imagecompo::Component& parent, std::int32_t x, std::int32_t y,
              std::int32_t w, std::int32_t h) {
        // Each node gets bounds Rect{0, 0, w, h} at x,y in its parent, plus a recorder logging to
        // the shared log; the root's pending changes are applied so the node is in place before
        // the next input.
        Node* node = addNew(parent, x, y, Rect{0, 0, w, h}, name);
        recorders.push_back(std::make_unique<Recorder>(name, &log));
        recorders.back()->attach(*node);
        root.applyPendingChanges();
        return node;
    }
    // Drains first so events delivered by the drain are in the returned log, then leaves the log
    // empty.
    Log take() {
        drainMessages();
        return std::exchange(log, {});
    }
    Log log;
    std::shared_ptr<FakeScreen2D> screen;
    ScreenInputComponent root;
    Recorder rootRecorder;
    std::vector<std::unique_ptr<Recorder>> recorders;
};

// The root registers itself with the screen's input on construction and leaves it on destruction;
// one IME position reaches the fake input.
TEST(ScreenInputRoutingTest, RegistersWithTheScreenInputAndLeavesIt) {
    auto screen = std::make_shared<FakeScreen2D>(20, 20);
    {
        ScreenInputComponent root(screen);
        EXPECT_EQ(screen->input.listeners, (std::vector<lumo::screen2d::Screen2DInputListener*>{&root}));
        root.setImePosition(3, 4);
        EXPECT_EQ(screen->input.imePositions.size(), 1u);
    }
    EXPECT_TRUE(screen->input.listeners.empty());
}

// Order shown: the plain press, then the previews from root down to a, then the bubbling handlers
// from a up to root; on release the click comes last, at the release point 11,16.
TEST(ScreenInputRoutingTest, PressAndReleaseOnOneComponentClick) {
    InputFixture f;
    f.add("a", f.root, 10, 10, 50, 50);
    f.root.leftDown(20, 25, 1, false);
    f.root.leftUp(21, 26, 0);
    EXPECT_EQ(f.take(), (Log{"a.leftPressed@10,15", "root:previewMouseLeftButtonDown", "a:previewMouseLeftButtonDown",
                             "a:mouseLeftButtonDown", "root:mouseLeftButtonDown", "a.leftReleased@11,16",
                             "root:previewMouseLeftButtonUp", "a:previewMouseLeftButtonUp", "a:mouseLeftButtonUp",
                             "root:mouseLeftButtonUp", "a.leftClicked@11,16"}));
    // The routed point is the source's for every receiver; up counts one click.
    const auto& seen = f.rootRecorder.routedSeen;
    // The root hears four routed events: preview down, down, preview up and up; seen[3] is the
    // bubbling up.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].event.x, 10);
    EXPECT_EQ(seen[0].event.clickCount, 1u);
    EXPECT_EQ(seen[0].event.button, lumo::imagecompo::RoutedMouseEvent::kLeftButton);
    EXPECT_EQ(seen[3].event.clickCount, 1u);
}

// a spans 10 to 60 and b 100 to 150; the release at 120,20 is 20,10 in b. Passing true for the
// double flag makes the first routed event's clickCount 2.
TEST(ScreenInputRoutingTest, PressOnOneAndReleaseOnAnotherIsNoClick) {
    InputFixture f;
    f.add("a", f.root, 10, 10, 50, 50);
    f.add("b", f.root, 100, 10, 50, 50);
    f.root.leftDown(20, 20, 1, true);
    f.root.leftUp(120, 20, 0);
    const Log log = f.take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.leftPressed@10,10"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.leftReleased@20,10"), 1);
    for (const std::string& line : log) EXPECT_EQ(line.find("Clicked"), std::string::npos) << line;
    EXPECT_EQ(f.rootRecorder.routedSeen.front().event.clickCount, 2u);  // a double click
}

// The root's preview is the first routed handler, so handling it stops a's preview and both
// bubbling handlers; the plain press was already logged.
TEST(ScreenInputRoutingTest, HandledInTheRootsPreviewStopsEveryLaterHandler) {
    InputFixture f;
    f.add("a", f.root, 10, 10, 50, 50);
    f.rootRecorder.handles = "previewMouseLeftButtonDown";
    f.root.leftDown(20, 20, 1, false);
    EXPECT_EQ(f.take(), (Log{"a.leftPressed@10,10", "root:previewMouseLeftButtonDown"}));
}

// Modifiers come from the keys the fake screen reports as down when the event is dispatched;
// buttonState is the buttons argument, 2.
TEST(ScreenInputRoutingTest, ModifiersAreReadAtDispatch) {
    InputFixture f;
    f.screen->input.keysDown = {VK_SHIFT, VK_CONTROL};
    f.root.rightDown(5, 5, 2, false);
    f.take();
    ASSERT_FALSE(f.rootRecorder.routedSeen.empty());
    EXPECT_EQ(f.rootRecorder.routedSeen[0].event.modifiers, 5);
    EXPECT_EQ(f.rootRecorder.routedSeen[0].event.buttonState, 2u);
}

// List spans 10..110 by 10..90, child 10..30 in root terms, other 150..190. At 15,15 a
// non-exclusive capture lets the child under the point take the press (local 5,5); an exclusive
// one keeps it at the list. At 170,20, over other, the list gets it either way, at 160,10.
TEST(ScreenInputRoutingTest, CaptureByAListLikeParent) {
    struct Case {
        bool exclusive;
        std::int32_t x, y;
        std::string pressed;
    };
    const Case cases[] = {
        {false, 15, 15, "child.leftPressed@5,5"},   // over its own child: the child
        {false, 170, 20, "list.leftPressed@160,10"},  // elsewhere: the list
        {true, 15, 15, "list.leftPressed@5,5"},
        {true, 170, 20, "list.leftPressed@160,10"},
    };
    for (const Case& c : cases) {
        InputFixture f;
        Node* list = f.add("list", f.root, 10, 10, 100, 80);
        f.add("child", *list, 0, 0, 20, 20);
        f.add("other", f.root, 150, 10, 40, 40);
        EXPECT_TRUE(list->captureMouse(list, c.exclusive));
        // Clears whatever the capture itself logged so front() is the press.
        f.take();
        f.root.leftDown(c.x, c.y, 1, false);
        EXPECT_EQ(f.take().front(), c.pressed) << c.exclusive << " " << c.x;
        list->releaseMouseCapture(list);
        // Releasing the only capture brings the depth back to zero.
        EXPECT_EQ(f.root.getCaptureDepth(), 0u);
    }
}

// rfind with position 0 tests whether a line starts with "list"; no such line may follow the
// removal.
TEST(ScreenInputRoutingTest, ACapturingComponentRemovedGetsNoFurtherEvent) {
    InputFixture f;
    Node* list = f.add("list", f.root, 10, 10, 100, 80);
    list->captureMouse(list, true);
    f.root.removeChild(list);
    f.take();
    f.root.leftDown(170, 20, 1, false);
    const Log log = f.take();
    for (const std::string& line : log) EXPECT_EQ(line.rfind("list", 0), std::string::npos) << line;
    EXPECT_EQ(f.root.getCaptureDepth(), 0u);  // dropped with it
}

// top, 10..40 in both axes, ignores wheel events, so the wheel falls through to under at local
// 20,20, and the delta -120 reaches the routed args unchanged.
TEST(ScreenInputRoutingTest, WheelPassesAComponentThatIgnoresIt) {
    InputFixture f;
    f.add("under", f.root, 0, 0, 100, 100);
    Node* top = f.add("top", f.root, 10, 10, 30, 30);
    top->setIgnoredMouseKinds(InputableComponent::kMouseWheelBit);
    f.root.wheel(20, 20, 0, -120);
    const Log log = f.take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "under.wheelMoved@20,20");
    EXPECT_EQ(f.rootRecorder.routedSeen.front().event.wheelDelta, -120);
}

// The point 20,20 is 10,10 in top. Order on a move: plain enter, routed enter, plain move, then
// the routed preview and bubbling passes.
TEST(ScreenInputRoutingTest, HoverFollowsMovesCapturesAndThePaint) {
    InputFixture f;
    f.add("under", f.root, 0, 0, 100, 100);
    Node* top = f.add("top", f.root, 10, 10, 30, 30);
    f.root.clearDirty();
    f.root.mouseMove(20, 20, 0);
    EXPECT_EQ(f.take(), (Log{"top.mouseEntered@10,10", "top:mouseEnter", "top.mouseMoved@10,10",
                             "root:previewMouseMove", "top:previewMouseMove", "top:mouseMove", "root:mouseMove"}));
    // Moved away from under a still pointer: Leave and Enter at the next paint.
    top->setPosition(150, 10);
    f.root.applyPendingChanges();
    EXPECT_TRUE(f.take().empty());
    f.root.paintDirty();
    EXPECT_EQ(f.take(), (Log{"top.mouseExited@20,20", "top:mouseLeave", "under.mouseEntered@20,20",
                             "under:mouseEnter"}));
    // The exit reports 0,0 here, not the last pointer position.
    f.root.mouseLeave();
    EXPECT_EQ(f.take(), (Log{"under.mouseExited@0,0", "under:mouseLeave"}));
    EXPECT_EQ(f.root.getHoverComponent(), nullptr);
}

// Capturing moves the hover before any further input: the points -130,10 are 20,20 taken relative
// to side at 150,10. Releasing moves it back, logged at 20,20.
TEST(ScreenInputRoutingTest, ACaptureChangeMovesTheHoverAtOnce) {
    InputFixture f;
    f.add("under", f.root, 0, 0, 100, 100);
    Node* side = f.add("side", f.root, 150, 10, 40, 40);
    f.root.mouseMove(20, 20, 0);
    f.take();
    EXPECT_TRUE(side->captureMouse(side, true));
    EXPECT_EQ(f.take(), (Log{"under.mouseExited@-130,10", "under:mouseLeave", "side.mouseEntered@-130,10",
                             "side:mouseEnter"}));
    side->releaseMouseCapture(side);
    EXPECT_EQ(f.take(), (Log{"side.mouseExited@20,20", "side:mouseLeave", "under.mouseEntered@20,20",
                             "under:mouseEnter"}));
}

TEST(ScreenInputRoutingTest, EachButtonClicksOnItsOwnPress) {
    struct Case {
        // Member-function pointers let one loop drive right and middle; buttons 0 is passed for
        // the press and the click still follows.
        void (ScreenInputComponent::*down)(std::int32_t, std::int32_t, std::int32_t, bool);
        void (ScreenInputComponent::*up)(std::int32_t, std::int32_t, std::int32_t);
        Log expected;
    };
    const Case cases[] = {
        {&ScreenInputComponent::rightDown, &ScreenInputComponent::rightUp,
         {"a.rightPressed@5,5", "root:previewMouseRightButtonDown", "a:previewMouseRightButtonDown",
          "a:mouseRightButtonDown", "root:mouseRightButtonDown", "a.rightReleased@5,5",
          "root:previewMouseRightButtonUp", "a:previewMouseRightButtonUp", "a:mouseRightButtonUp",
          "root:mouseRightButtonUp", "a.rightClicked@5,5"}},
        {&ScreenInputComponent::middleDown, &ScreenInputComponent::middleUp,
         {"a.middlePressed@5,5", "root:previewMouseMiddleButtonDown", "a:previewMouseMiddleButtonDown",
          "a:mouseMiddleButtonDown", "root:mouseMiddleButtonDown", "a.middleReleased@5,5",
          "root:previewMouseMiddleButtonUp", "a:previewMouseMiddleButtonUp", "a:mouseMiddleButtonUp",
          "root:mouseMiddleButtonUp", "a.middleClicked@5,5"}},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.add("a", f.root, 0, 0, 50, 50);
        (f.root.*c.down)(5, 5, 0, false);
        (f.root.*c.up)(5, 5, 0);
        EXPECT_EQ(f.take(), c.expected);
    }
    // A left press followed by a right release is no click of either.
    InputFixture f;
    f.add("a", f.root, 0, 0, 50, 50);
    f.root.leftDown(5, 5, 1, false);
    f.root.rightUp(5, 5, 0);
    for (const std::string& line : f.take()) EXPECT_EQ(line.find("Clicked"), std::string::npos) << line;
}

// Removing the hovered node clears the hover with no exit event; the next paint finds the root
// under the pointer and enters it.
TEST(ScreenInputRoutingTest, ARemovedHoverIsForgottenSilently) {
    InputFixture f;
    Node* a = f.add("a", f.root, 0, 0, 50, 50);
    f.root.mouseMove(5, 5, 0);
    f.take();
    f.root.removeChild(a);
    EXPECT_EQ(f.root.getHoverComponent(), nullptr);
    f.root.paintDirty();  // the root beneath is entered; the removed one hears nothing
    EXPECT_EQ(f.take(), (Log{"root.mouseEntered@5,5", "root:mouseEnter"}));
}

// A node that always lives in one block, so a new one takes a removed one's address.
class SameAddressNode : public Node {
public:
    using Node::Node;
    // Every allocation returns the same static block and delete frees nothing, so a node made
    // after another is removed sits at its address.
    static void* operator new(std::size_t size) {
        EXPECT_LE(size, sizeof(storage));
        return storage;
    }
    static void operator delete(void*) noexcept {}
    alignas(std::max_align_t) static unsigned char storage[8192];
};
alignas(std::max_align_t) unsigned char SameAddressNode::storage[8192];

// Press on old, remove it, build fresh at the same address: the release reaches fresh but counts
// as no click, so the pressed component is not matched by address alone.
TEST(ScreenInputRoutingTest, ANewComponentWhereAPressedOneLivedGetsNoClick) {
    static_assert(sizeof(SameAddressNode) <= sizeof(SameAddressNode::storage));
    InputFixture f;
    Node* old = addNew<SameAddressNode>(f.root, 0, 0, Rect{0, 0, 50, 50}, "old");
    f.root.applyPendingChanges();
    f.root.leftDown(5, 5, 1, false);
    f.root.removeChild(old);  // freed
    Node* fresh = addNew<SameAddressNode>(f.root, 0, 0, Rect{0, 0, 50, 50}, "fresh");
    ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(old));
    Recorder recorder("fresh", &f.log);
    recorder.attach(*fresh);
    f.root.applyPendingChanges();
    f.take();
    f.root.leftUp(5, 5, 0);
    const Log log = f.take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "fresh.leftReleased@5,5"), 1);
    for (const std::string& line : log) EXPECT_EQ(line.find("Clicked"), std::string::npos) << line;
    // fresh is removed while the local recorder attached to it still exists; the recorder is
    // destroyed before f.
    f.root.removeChild(fresh);
}

// Takes every key offered to its component.
class KeyTaker : public lumo::imagecompo::KeyListener {
public:
    // Returning true takes every key, which is what makes the root report it handled.
    bool keyEvent(const lumo::imagecompo::KeyEvent&) override { return true; }
    void keyPressed(const lumo::imagecompo::KeyEvent& e) override { pressed.push_back(e.keyCode); }
    void keyTyped(const lumo::imagecompo::KeyEvent& e) override { typed.push_back(e.keyCode); }
    std::vector<std::int32_t> pressed, typed;
};

TEST(ScreenInputRoutingTest, KeysGoToTheTakerOrStayUnhandled) {
    InputFixture f;
    bool handled = false;
    // With no key listener on the root, handled stays false.
    f.root.key(handled, 'A', true, false);
    EXPECT_FALSE(handled);  // nobody took it

    KeyTaker taker;
    f.root.addKeyListener(&taker);
    f.root.key(handled, 'A', true, false);
    EXPECT_TRUE(handled);
    bool typed = false;
    f.root.character(typed, 'a', false);
    EXPECT_TRUE(typed);
    drainMessages();
    EXPECT_EQ(taker.pressed, (std::vector<std::int32_t>{'A'}));
    EXPECT_EQ(taker.typed, (std::vector<std::int32_t>{'a'}));
}

// A node outside the tree and a null pointer are refused; the root may capture itself
// non-exclusively, which counts as one capture level.
TEST(ScreenInputRoutingTest, OnlyComponentsOfTheTreeCapture) {
    InputFixture f;
    Node stray("stray");
    EXPECT_FALSE(f.root.captureMouse(&stray, true));
    EXPECT_FALSE(f.root.captureMouse(nullptr, true));
    EXPECT_TRUE(f.root.captureMouse(&f.root, false));
    EXPECT_EQ(f.root.getCaptureDepth(), 1u);
}

}  // namespace
