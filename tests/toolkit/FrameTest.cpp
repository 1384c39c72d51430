/*
 * Covers how a Frame opens and closes, when its listeners hear about it, which focus keys it
 * handles, and when it gives up the mouse capture, plus the rule that a Panel never claims keys
 * directly. sendKey copies the screen's input path: routeKey picks the component that takes the
 * key from the root, each of that component's key listeners gets the event posted, and pump then
 * runs whatever was queued. The fixture installs the basic key bindings, focuses a 300 x 200 root
 * and creates an unopened frame. That frame is released in the destructor after a final pump.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/MessageQueue.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/Panel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addButton;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

using velmarin::test::pump;
// Routes a key from the root as the screen's input does and delivers it.
imagecompo::InputableComponent* sendKey(imagecompo::InputableComponent* root, std::int32_t keyCode,
                                        std::int32_t modifiers = 0) {
    // The target stays null until routing has chosen the component that takes the key.
    imagecompo::KeyEvent event{nullptr, imagecompo::KeyEvent::kPressed, keyCode, false, modifiers};
    imagecompo::InputableComponent* taker = imagecompo::InputableComponent::routeKey(root, event);
    if (taker) {
        event.target = taker;
        // Listeners are read by index from 0 until getKeyListener returns null.
        for (std::size_t i = 0; imagecompo::KeyListener* listener = taker->getKeyListener(i); ++i)
            imagecompo::postKeyEvent(listener, event);
    }
    pump();
    // A null result means no component took the key; the tests compare the result with the frame
    // to see that it took the key itself.
    return taker;
}

// addFrameListener binds onFrame through this base, and each delivered event is appended in order.
struct FrameRecorder : core::MemFunEventListener {
    void onFrame(const FrameEvent& event) { events.push_back(event); }
    std::vector<FrameEvent> events;
};

// A claiming key listener, to show which component keys stop at.
struct ClaimAll : imagecompo::KeyListener {
    // It claims every key it is given.
    bool keyEvent(const imagecompo::KeyEvent&) override { return true; }
};

class FrameTest : public velmarin::test::GlobalSheetTest {
protected:
    // Bindings are made current before any key is routed, so the frame's focus keys resolve
    // through these defaults.
    FrameTest() {
        KeyBindings bindings;
        bindings.setBasicDefaults();
        KeyBindings::setCurrent(bindings);
        tree_.root->setBounds(0, 0, 300, 200);
        tree_.root->requestFocus();
        frame_ = new Frame(tree_.root, "frame", "");
        frame_->setBounds(0, 0, 200, 100);
    }
    // The final pump delivers any queued frame events while the frame is still alive; only then is
    // it released.
    ~FrameTest() override {
        pump();
        frame_->release();
    }

    WidgetTree tree_;
    Frame* frame_;
};

// Adding the same listener twice still gives one event. The closed event arrives only at the pump,
// not inside close, and the second close adds nothing. After closing, the frame is out of the tree
// and the root's focus child is cleared.
TEST_F(FrameTest, StartsHiddenAndClosesOnce) {
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(frame_->isFocusable());
    FrameRecorder recorder;
    frame_->addFrameListener(&recorder, &FrameRecorder::onFrame);
    frame_->addFrameListener(&recorder, &FrameRecorder::onFrame);  // a repeat is ignored

    frame_->open(true);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(frame_->hasFocus());

    frame_->close();
    EXPECT_TRUE(recorder.events.empty()) << "delivered inside close";
    frame_->close();
    pump();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].source, frame_);
    EXPECT_EQ(recorder.events[0].kind, FrameEvent::kClosed);
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_FALSE(frame_->isClosable());
    EXPECT_EQ(frame_->getParent(), nullptr);
    EXPECT_FALSE(tree_.root->hasChild(frame_));
    EXPECT_EQ(tree_.root->getFocusChild(), nullptr);

    // Opening again shows a frame that stays out of the tree.
    frame_->open(false);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(frame_->getParent(), nullptr);
}

TEST_F(FrameTest, OpeningWithoutFocusLeavesItWhereItWas) {
    TestWidget* other = addButton(tree_.root, "other", {0, 150, 10, 10});
    ASSERT_EQ(other->requestFocus(), imagecompo::InputableComponent::kFocusGiven);
    frame_->open(false);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(frame_->hasFocus());
}

// The listener destroyed between close and pump receives nothing, while the one that was kept
// still gets exactly one event.
TEST_F(FrameTest, ListenerDestroyedBeforeDeliveryHearsNothing) {
    FrameRecorder kept;
    auto gone = std::make_unique<FrameRecorder>();
    frame_->addFrameListener(gone.get(), &FrameRecorder::onFrame);
    frame_->addFrameListener(&kept, &FrameRecorder::onFrame);
    frame_->open(true);
    frame_->close();
    gone.reset();
    pump();
    EXPECT_EQ(kept.events.size(), 1u);
}

TEST_F(FrameTest, FocusKeysBringTheFocusToTheFirstOrLastWidget) {
    struct Case {
        std::int32_t key;
        std::int32_t modifiers;
        int expected;
    };
    // Down, Shift+Tab and Home focus b0, and Up and End focus b2; each case runs in its own
    // freshly opened frame.
    const Case cases[] = {
        {0x28, 0, 0},                                 // down
        {0x26, 0, 2},                                 // up
        {0x09, imagecompo::KeyEvent::kShift, 0},      // shift+tab
        {0x23, 0, 2},                                 // end
        {0x24, 0, 0},                                 // home
    };
    for (const Case& c : cases) {
        auto* frame = new Frame(tree_.root, "", "");
        frame->setBounds(0, 0, 200, 100);
        TestWidget* buttons[] = {addButton(frame, "b0", {0, 0, 10, 10}), addButton(frame, "b1", {0, 20, 10, 10}),
                                 addButton(frame, "b2", {0, 40, 10, 10})};
        frame->open(true);
        ASSERT_TRUE(frame->hasFocus());
        EXPECT_EQ(sendKey(tree_.root, c.key, c.modifiers), frame) << c.key;
        EXPECT_TRUE(buttons[c.expected]->hasFocus()) << c.key;
        // A key the frame does not know goes on.
        EXPECT_EQ(sendKey(tree_.root, 'A'), nullptr);
        frame->close();
        frame->release();
    }
}

// The root records each releaseMouseCapture call. Two closes leave exactly one entry, the frame.
TEST_F(FrameTest, ClosingGivesUpTheMouseCaptureOnce) {
    struct CaptureRoot : TestWidget {
        CaptureRoot() : TestWidget(nullptr, Options{}) {}
        void releaseMouseCapture(imagecompo::InputableComponent* component) override {
            released.push_back(component);
        }
        std::vector<imagecompo::InputableComponent*> released;
    };
    auto* root = new CaptureRoot;
    auto* frame = new Frame(root, "", "");
    frame->open(false);
    frame->close();
    frame->close();
    EXPECT_EQ(root->released, (std::vector<imagecompo::InputableComponent*>{frame}));
    frame->release();
    root->release();
}

// key returns false even though the panel has a claiming listener. previewKey does return true
// once a preview listener claims the key.
TEST_F(FrameTest, PanelListenersNeverClaimSynchronously) {
    auto* panel = new Panel(tree_.root, "panel", "");
    ClaimAll claim;
    panel->addKeyListener(&claim);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isFocusable());
    EXPECT_FALSE(panel->key(imagecompo::KeyEvent{nullptr, 0, 'A', false, 0}));
    // Its previews are still asked.
    struct Preview : imagecompo::KeyListener {
        bool previewKeyEvent(const imagecompo::KeyEvent&) override { return true; }
    } preview;
    panel->addKeyListener(&preview);
    EXPECT_TRUE(panel->previewKey(imagecompo::KeyEvent{nullptr, 0, 'A', false, 0}));
    panel->release();
}

}  // namespace
}  // namespace lumo::zaf
