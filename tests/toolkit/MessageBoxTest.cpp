// Message boxes under scripted keys and clicks: which input gives which
// result, the posted result events, rebound keys and unstyled boxes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/toolkit/InputRootFixture.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"
#include "toolkit/dialogs/MessageBoxZaf.h"

namespace tov {
namespace {

using lumo::zaf::KeyBindings;
using lumo::zaf::KeyStroke;
using velmarin::test::pump;

// Gives the frame, text, button panel and buttons fixed sizes so the box lays out the same way in
// every decision case.
constexpr const char* kSheet = R"(
Frame.tov-msgbox { layout: FlowLayout { flow-dir: 1; gap-line: 4; }; width: 140px; height: 70px; }
TextLabel.tov-msgbox-text { width: 120px; height: 16px; }
Panel.tov-msgbox-button-panel { layout: FlowLayout { gap-col: 10; }; width: 120px; height: 24px; }
PushButton.tov-msgbox-button {
    view: ButtonView { shape: FilledRectShape { color: #ff000000; color-body: #ffc0c0c0; }; };
    width: 40px; height: 20px;
}
)";

// Records every result it is delivered and checks that the reserved field is zero. If then is set,
// it runs after recording, so one listener can act in the middle of a delivery.
class ResultListener : public lumo::core::MessageListener {
public:
    void onResult(const MessageBoxEvent& event) {
        EXPECT_EQ(event.reserved, 0);
        results.push_back(event.result);
        if (then) then();
    }
    std::vector<std::int32_t> results;
    std::function<void()> then;
};

class MessageBoxTest : public velmarin::test::InputRootFixture {
public:
    void pressKey(std::uint32_t code) { press(code); }
    void rightClick(std::int32_t x, std::int32_t y) { click(x, y, true); }
    void clickButton(MessageBoxBase& box, const std::string& id, bool right = false) {
        const lumo::imagecompo::Point p = centreOf(box, id);
        click(p.x, p.y, right);
    }

protected:
    MessageBoxTest() : factory_(&root_) {}

    // The same listener is added twice, yet the decision test expects exactly one result, so a
    // duplicate registration is heard once. Applying pending changes and pumping before returning
    // lets the box finish showing and take focus before any input arrives.
    std::unique_ptr<MessageBoxBase> showBox(std::int32_t flags) {
        auto box = factory_.create(u"Really?", flags);
        box->addListener(&listener_, &ResultListener::onResult);
        box->addListener(&listener_, &ResultListener::onResult);
        box->show();
        root_.applyPendingChanges();
        pump();
        return box;
    }
    static MessageBoxZafImpl& frameOf(MessageBoxBase& box) { return static_cast<MessageBoxZaf&>(box).getFrame(); }
    // The middle of a button in screen pixels.
    lumo::imagecompo::Point centreOf(MessageBoxBase& box, const std::string& id) {
        lumo::zaf::PushButton* button = frameOf(box).getButton(id);
        EXPECT_NE(button, nullptr) << id;
        // On a missing button the test records a failure and clicks a default point instead of
        // stopping.
        if (!button) return {};
        const lumo::Rect& b = button->getBounds();
        lumo::imagecompo::Point p{b.x + b.width / 2, b.y + b.height / 2};
        EXPECT_TRUE(root_.convertPointFrom(button, p));
        return p;
    }

    MessageBoxFactoryZaf factory_;
    ResultListener listener_;
};

// Describes one scripted input. The name becomes the test name, the flags pick the buttons, act
// drives the input, and result is the value the box must close with.
struct Decision {
    const char* name;
    std::int32_t flags;
    std::function<void(MessageBoxTest&, MessageBoxBase&)> act;
    std::int32_t result;
};

class MessageBoxDecisionTest : public MessageBoxTest, public ::testing::WithParamInterface<Decision> {};

// Before the input the box is a child of the root, has focus, holds one level of the root's
// capture and has result 0. Afterwards it must hold its result, deliver it once, leave the root
// and give up the capture.
TEST_P(MessageBoxDecisionTest, ClosesWithTheResultOnce) {
    velmarin::test::addToolkitRules(kSheet);
    const Decision& d = GetParam();
    auto box = showBox(d.flags);
    MessageBoxZafImpl& frame = frameOf(*box);
    ASSERT_EQ(frame.getParent(), &root_);
    EXPECT_TRUE(frame.hasFocus());
    EXPECT_EQ(root_.getCaptureDepth(), 1u);
    EXPECT_EQ(box->getResult(), 0);

    d.act(*this, *box);
    pump();
    EXPECT_EQ(box->getResult(), d.result);
    EXPECT_EQ(listener_.results, std::vector<std::int32_t>{d.result});
    EXPECT_EQ(frame.getParent(), nullptr);
    EXPECT_EQ(root_.getCaptureDepth(), 0u);
}

const auto kEnter = [](MessageBoxTest& t, MessageBoxBase&) { t.pressKey(VK_RETURN); };
const auto kEscape = [](MessageBoxTest& t, MessageBoxBase&) { t.pressKey(VK_ESCAPE); };

// An OK box closes with 1 on Enter, Escape, a click or a right press elsewhere. A Yes/No box gives
// 2 for Enter or Yes, and 3 for Escape, No or any right press.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MessageBoxDecisionTest,
    ::testing::Values(
        Decision{"OkEnter", MessageBoxBase::kOk, kEnter, 1}, Decision{"OkEscape", MessageBoxBase::kOk, kEscape, 1},
        Decision{"OkClick", MessageBoxBase::kOk, [](MessageBoxTest& t, MessageBoxBase& b) { t.clickButton(b, "ok-button"); }, 1},
        Decision{"OkRightPressOutside", MessageBoxBase::kOk, [](MessageBoxTest& t, MessageBoxBase&) { t.rightClick(195, 95); }, 1},
        Decision{"YesEnter", MessageBoxBase::kYesNo, kEnter, 2},
        Decision{"YesClick", MessageBoxBase::kYesNo, [](MessageBoxTest& t, MessageBoxBase& b) { t.clickButton(b, "yes-button"); }, 2},
        Decision{"NoEscape", MessageBoxBase::kYesNo, kEscape, 3},
        Decision{"NoClick", MessageBoxBase::kYesNo, [](MessageBoxTest& t, MessageBoxBase& b) { t.clickButton(b, "no-button"); }, 3},
        Decision{"NoRightPressOutside", MessageBoxBase::kYesNo, [](MessageBoxTest& t, MessageBoxBase&) { t.rightClick(2, 2); }, 3},
        // A right press on Yes bubbles up to the box.
        Decision{"NoRightPressOnYes", MessageBoxBase::kYesNo,
                 [](MessageBoxTest& t, MessageBoxBase& b) { t.clickButton(b, "yes-button", true); }, 3}),
    [](const ::testing::TestParamInfo<Decision>& info) { return std::string(info.param.name); });

// Once Return is unbound from Basic.Enter and another key is bound, Return leaves the box open and
// the new key confirms with 2, so the box reads its keys through the current bindings.
TEST_F(MessageBoxTest, RebindingEnterChangesTheConfirmingKey) {
    KeyBindings bindings = KeyBindings::getCurrent();
    ASSERT_TRUE(bindings.removeBinding(u"Basic.Enter", KeyStroke{VK_RETURN, 0, true}));
    ASSERT_TRUE(bindings.addBinding(u"Basic.Enter", KeyStroke{0x71, 0, true}));  // F2
    KeyBindings::setCurrent(bindings);
    auto box = showBox(MessageBoxBase::kYesNo);
    press(VK_RETURN);
    EXPECT_TRUE(listener_.results.empty());
    EXPECT_EQ(frameOf(*box).getParent(), &root_);
    press(0x71);
    EXPECT_EQ(listener_.results, std::vector<std::int32_t>{2});
}

// Without kSheet the box still builds its label and only the buttons its flags ask for, with
// default texts, and a right click still answers No.
TEST_F(MessageBoxTest, WorksWithoutItsStyleRules) {
    auto box = showBox(MessageBoxBase::kYesNo);
    MessageBoxZafImpl& frame = frameOf(*box);
    EXPECT_EQ(frame.getTextLabel()->getText(), u"Really?");
    ASSERT_NE(frame.getButton("yes-button"), nullptr);
    EXPECT_EQ(frame.getButton("yes-button")->getText(), u"Yes");
    EXPECT_EQ(frame.getButton("no-button")->getText(), u"No");
    EXPECT_EQ(frame.getButton("ok-button"), nullptr);
    // Keys other than the two actions and a middle press change nothing.
    press('A');
    root_.middleDown(5, 5, 0x10, false);
    root_.middleUp(5, 5, 0);
    pump();
    EXPECT_TRUE(listener_.results.empty());
    rightClick(100, 50);
    EXPECT_EQ(listener_.results, std::vector<std::int32_t>{3});
}

// Flags 0 give no buttons, so Enter, Escape and right clicks are all ignored, and closing the
// frame directly delivers result 0.
TEST_F(MessageBoxTest, BoxWithoutButtonsStaysOpenUntilItsOwnerClosesIt) {
    auto box = showBox(0);
    press(VK_RETURN);
    press(VK_ESCAPE);
    rightClick(100, 50);
    EXPECT_TRUE(listener_.results.empty());
    frameOf(*box).close();
    pump();
    EXPECT_EQ(listener_.results, std::vector<std::int32_t>{0});
}

// first's then destroys doomed during delivery. last still hears the result, so delivery continues
// past both the destroyed entry and the null entry.
TEST_F(MessageBoxTest, AListenerDestroyedBeforeDeliveryHearsNothing) {
    auto doomed = std::make_unique<ResultListener>();
    ResultListener first, last;
    first.then = [&] { doomed.reset(); };
    auto box = factory_.create(u"Bye", MessageBoxBase::kOk);
    box->addListener(&first, &ResultListener::onResult);
    box->addListener(doomed.get(), &ResultListener::onResult);
    box->addListener(&last, &ResultListener::onResult);
    box->addListener(static_cast<ResultListener*>(nullptr), &ResultListener::onResult);
    box->show();
    pump();
    press(VK_RETURN);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(first.results, std::vector<std::int32_t>{1});
    EXPECT_EQ(last.results, std::vector<std::int32_t>{1});
}

// The key is handled at once, but its result is queued. Deleting the box before the pump drops
// that result, removes the frame from the root and releases the capture.
TEST_F(MessageBoxTest, DeletingTheBoxTakesItsWindowAndQueuedEventsAlong) {
    auto box = showBox(MessageBoxBase::kOk);
    bool handled = false;
    root_.key(handled, VK_RETURN, true, false);
    EXPECT_TRUE(handled);
    box.reset();
    pump();
    EXPECT_TRUE(listener_.results.empty());
    EXPECT_EQ(root_.getChildCount(), 0u);
    EXPECT_EQ(root_.getCaptureDepth(), 0u);
}

}  // namespace
}  // namespace tov
