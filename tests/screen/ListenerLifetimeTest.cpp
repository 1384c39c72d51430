/*
 * Tests that a component's listener lists follow the lifetimes of the listeners and components in
 * them. A list takes each non-null listener once and keeps the order of adding. A destroyed
 * listener leaves every list it joined, and messages already queued for it are dropped. A
 * component may also go first, and a component that is its own listener ends together with its
 * lists. Each counting listener adds to one counter the test owns, so the final count shows
 * exactly which handlers ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
using lumo::imagecompo::RoutedMouseEventListener;
using lumo::imagecompo::RoutedMouseList;
using velmarin::test::addNew;
using velmarin::test::drainMessages;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;

namespace {

// Every handler adds one to the counter; in the two boolean handlers the comma expression counts
// first and then answers false.
class CountingKeyListener : public KeyListener {
public:
    explicit CountingKeyListener(int* calls) : calls_(calls) {}
    bool previewKeyEvent(const KeyEvent&) override { return ++*calls_, false; }
    bool keyEvent(const KeyEvent&) override { return ++*calls_, false; }
    void keyPressed(const KeyEvent&) override { ++*calls_; }

private:
    // Points at a counter local to the test, declared before the listeners so it outlives them;
    // the listener never owns it.
    int* calls_;
};

class CountingFocusListener : public FocusListener {
public:
    explicit CountingFocusListener(int* calls) : calls_(calls) {}
    void focusGained(const FocusEvent&) override { ++*calls_; }
    void focusLost(const FocusEvent&) override { ++*calls_; }

private:
    int* calls_;
};

// Adding answers false for a repeat or null, and removing answers false for a listener not in the
// list, so after a, b, c with b removed the list reads a then c and index 2 is past its end.
TEST(ListenerLifetimeTest, ListsRefuseNullAndRepeatsAndKeepTheirOrder) {
    Node node;
    int calls = 0;
    CountingKeyListener a(&calls), b(&calls), c(&calls);
    EXPECT_TRUE(node.addKeyListener(&a));
    EXPECT_TRUE(node.addKeyListener(&b));
    EXPECT_FALSE(node.addKeyListener(&a));
    EXPECT_FALSE(node.addKeyListener(nullptr));
    EXPECT_TRUE(node.addKeyListener(&c));
    EXPECT_TRUE(node.removeKeyListener(&b));
    EXPECT_FALSE(node.removeKeyListener(&b));
    EXPECT_EQ(node.getKeyListener(0), &a);
    EXPECT_EQ(node.getKeyListener(1), &c);
    EXPECT_EQ(node.getKeyListener(2), nullptr);

    // There is one routed list per list value: the same listener joins the wheel list and the
    // preview wheel list, and removing it from one leaves it in the other; the cast values 18 and
    // -1 are refused by add and find nothing on lookup.
    RoutedMouseEventListener routed;
    EXPECT_TRUE(node.addRoutedMouseListener(lumo::imagecompo::kMouseWheelList, &routed));
    EXPECT_FALSE(node.addRoutedMouseListener(lumo::imagecompo::kMouseWheelList, &routed));
    EXPECT_TRUE(node.addRoutedMouseListener(lumo::imagecompo::kPreviewMouseWheelList, &routed));
    EXPECT_FALSE(node.addRoutedMouseListener(static_cast<RoutedMouseList>(18), &routed));
    EXPECT_EQ(node.getRoutedMouseListener(static_cast<RoutedMouseList>(-1), 0), nullptr);
    EXPECT_EQ(node.getRoutedMouseListener(lumo::imagecompo::kMouseWheelList, 0), &routed);
    EXPECT_EQ(node.getRoutedMouseListener(lumo::imagecompo::kMouseWheelList, 1), nullptr);
    EXPECT_EQ(node.getRoutedMouseListener(lumo::imagecompo::kMouseMoveList, 0), nullptr);
    EXPECT_TRUE(node.removeRoutedMouseListener(lumo::imagecompo::kMouseWheelList, &routed));
    EXPECT_EQ(node.getRoutedMouseListener(lumo::imagecompo::kPreviewMouseWheelList, 0), &routed);
}

TEST(ListenerLifetimeTest, ADestroyedListenerLeavesEveryList) {
    RecordingRoot root;
    root.setFocusable(true);
    Node* a = addNew(root, 0, 0, Rect{0, 0, 10, 10});
    a->setFocusable(true);
    // With a focused, a key routed from the root at the end of the test reaches a's key listeners.
    a->requestFocus();
    int calls = 0;
    CountingKeyListener survivor(&calls);
    {
        // Doomed joins the root's list and a's list; at the closing brace its destructor must take
        // it out of both, which moves the survivor to index 0 in a's list.
        CountingKeyListener doomed(&calls);
        root.addKeyListener(&doomed);
        a->addKeyListener(&doomed);
        a->addKeyListener(&survivor);
        // The routed listener joins every list value from 0 to kRoutedMouseListCount minus one,
        // and the unique_ptr destroys it at the same closing brace.
        auto routed = std::make_unique<RoutedMouseEventListener>();
        for (int list = 0; list < lumo::imagecompo::kRoutedMouseListCount; ++list) {
            a->addRoutedMouseListener(static_cast<RoutedMouseList>(list), routed.get());
        }
        lumo::imagecompo::MouseListener mouse;
        a->addMouseListener(&mouse);
    }
    EXPECT_EQ(root.getKeyListener(0), nullptr);
    EXPECT_EQ(a->getKeyListener(0), &survivor);
    EXPECT_EQ(a->getKeyListener(1), nullptr);
    EXPECT_EQ(a->getMouseListener(0), nullptr);
    for (int list = 0; list < lumo::imagecompo::kRoutedMouseListCount; ++list) {
        EXPECT_EQ(a->getRoutedMouseListener(static_cast<RoutedMouseList>(list), 0), nullptr);
    }
    // A count above 2 would mean a destroyed listener's handler was reached.
    InputableComponent::routeKey(&root, KeyEvent{});
    EXPECT_EQ(calls, 2);  // the survivor's preview and key handlers only
}

TEST(ListenerLifetimeTest, QueuedFocusAndKeyEventsDieWithTheirListener) {
    // Empties the shared message queue first, so the size check below counts only this test's
    // messages.
    drainMessages();
    RecordingRoot root;
    root.setFocusable(true);
    Node* a = addNew(root, 0, 0, Rect{0, 0, 10, 10});
    a->setFocusable(true);
    int calls = 0;
    {
        CountingFocusListener focus(&calls);
        CountingKeyListener keys(&calls);
        a->addFocusListener(&focus);
        a->requestFocus();
        a->releaseFocus();
        lumo::imagecompo::postKeyEvent(&keys, KeyEvent{a, KeyEvent::kPressed, 13, false, 0});
        // The gained and lost messages for the focus listener and the posted key message, all
        // still undelivered when both listeners are destroyed at the brace.
        EXPECT_EQ(lumo::core::MessageQueue::getInstance()->size(), 3u);
    }
    drainMessages();
    EXPECT_EQ(calls, 0);
}

TEST(ListenerLifetimeTest, AListenerMayOutliveItsComponent) {
    int calls = 0;
    CountingKeyListener listener(&calls);
    CountingFocusListener focus(&calls);
    {
        RecordingRoot root;
        Node* a = addNew(root, 0, 0, Rect{0, 0, 10, 10});
        a->addKeyListener(&listener);
        a->addFocusListener(&focus);
        // The listener now sits in three lists of two components, all destroyed at the closing
        // brace while it lives on.
        root.addKeyListener(&listener);
    }
    // Both lists are gone; the listener joins a new one. A copy made meanwhile
    // belongs to no list, so it may outlive that one too.
    std::optional<CountingKeyListener> copy;
    {
        Node other;
        EXPECT_TRUE(other.addKeyListener(&listener));
        copy.emplace(listener);
        EXPECT_EQ(other.getKeyListener(1), nullptr);
    }
    // Neither the components going away nor the new node's destruction called any handler.
    EXPECT_EQ(calls, 0);
}

// A widget that listens to itself goes away together with its lists.
class SelfListeningNode : public Node, public KeyListener, public FocusListener {
public:
    // Registers the object as its own key and focus listener, so the component and both listeners
    // are one object and end together.
    SelfListeningNode() {
        addKeyListener(this);
        addFocusListener(this);
        setFocusable(true);
    }
    bool keyEvent(const KeyEvent&) override { return true; }
};

TEST(ListenerLifetimeTest, AComponentListeningToItselfIsReleasedCleanly) {
    drainMessages();
    RecordingRoot root;
    root.setFocusable(true);
    auto* widget = addNew<SelfListeningNode>(root, 0, 0, Rect{0, 0, 10, 10});
    widget->requestFocus();  // a gained event queued for it
    // The root routes the key to the focused widget, and routeKey returns that widget.
    EXPECT_EQ(InputableComponent::routeKey(&root, KeyEvent{}), widget);
    // Removing the child releases the widget while its gained message is still queued; the drain
    // after it must deliver nothing to it.
    root.removeChild(widget);
    drainMessages();
    EXPECT_EQ(root.getFocusChild(), nullptr);
}

}  // namespace
