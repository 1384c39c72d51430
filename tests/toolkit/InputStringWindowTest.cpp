// The text-input window under scripted keys and clicks: focus and caret on
// opening, the three ways of closing, and the length limit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/InputRootFixture.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/dialogs/InputStringWindowZaf.h"

namespace tov {
namespace {

using lumo::zaf::FrameEvent;
using velmarin::test::pump;

// The sheet fixes every part's size. The 160 x 70 frame, centred in the 200 x 100 root, lands at
// ((200 - 160) / 2, (100 - 70) / 2) = (20, 15).
constexpr const char* kSheet = R"(
Frame.tov-inputs { layout: FlowLayout { flow-dir: 1; gap-line: 4; }; width: 160px; height: 70px; }
TextLabel.tov-inputs-prompt { width: 150px; height: 16px; }
Panel.tov-inputs-body { layout: FlowLayout { gap-col: 6; }; width: 150px; height: 24px; }
EditBox.tov-inputs-edit { width: 90px; height: 20px; }
PushButton.tov-inputs-ok {
    view: ButtonView { shape: FilledRectShape { color: #ff000000; color-body: #ffc0c0c0; }; };
    width: 40px; height: 20px;
}
)";

// The fixture is also a MessageListener. It records the edit box's text each time the window's
// frame listener fires.
class InputStringWindowTest : public velmarin::test::InputRootFixture, public lumo::core::MessageListener {
protected:
    InputStringWindowTest() {
        // The rules are added before the window is made, so that its parts are created under them.
        velmarin::test::addToolkitRules(kSheet);
        makeWindow();
    }
    ~InputStringWindowTest() override { window_->release(); }

    void makeWindow() {
        // The prompt is "Your name?", and the length limit of 20 is what
        // MaximumLengthStopsAtTwenty checks.
        window_ = new InputStringWindowZaf(&root_, u"Your name?", 20);
        // Each frame event calls closed, which appends one text. A test expecting a single close
        // therefore expects a single entry.
        window_->addFrameListener(static_cast<InputStringWindowTest*>(this), &InputStringWindowTest::closed);
    }
    void open() {
        window_->open(true);
        // Pending changes are applied and messages pumped, so focus, caret, capture and text input
        // are settled before they are checked.
        root_.applyPendingChanges();
        pump();
    }
    void closed(const FrameEvent& event) {
        EXPECT_EQ(event.source, window_);
        texts_.push_back(window_->getText());
    }

    InputStringWindowZaf* window_ = nullptr;
    std::vector<std::u16string> texts_;
};

TEST_F(InputStringWindowTest, OpensWithTheFocusInTheBoxAndTheCaretAtTheEnd) {
    window_->getEditBox()->setText(u"Kaede");
    // Setting the text leaves the caret at 0. Opening moves it to the end: 5 for "Kaede".
    ASSERT_EQ(window_->getEditBox()->getCaretPosition(), 0u);
    open();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->getEditBox()->hasFocus());
    EXPECT_EQ(window_->getEditBox()->getCaretPosition(), 5u);
    EXPECT_FALSE(window_->getEditBox()->hasSelection());
    // The open window holds one level of input capture; each close below drops it to 0.
    EXPECT_EQ(root_.getCaptureDepth(), 1u);
    EXPECT_TRUE(screen_->input.textInput);
    // Centred in the 200 x 100 root.
    EXPECT_EQ(window_->getX() + window_->getBounds().x, 20);
    EXPECT_EQ(window_->getY() + window_->getBounds().y, 15);
}

TEST_F(InputStringWindowTest, EnterEscapeAndOkCloseWithTheTypedText) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Enter", [&] { press(VK_RETURN); }},
        {"Escape", [&] { press(VK_ESCAPE); }},
        {"OK", [&] {
             lumo::zaf::PushButton* ok = window_->getOkButton();
             // The button's centre, given in its own coordinates, is turned into root coordinates
             // for the click.
             lumo::imagecompo::Point p{ok->getBounds().width / 2, ok->getBounds().height / 2};
             ASSERT_TRUE(root_.convertPointFrom(ok, p));
             click(p.x, p.y);
         }},
    };
    for (const auto& [name, close] : ways) {
        // Each way gets a fresh window and an empty record, so every closing way is tested from
        // the same start.
        window_->release();
        makeWindow();
        texts_.clear();
        open();
        type(u"Ren");
        press('A');  // neither action: the box has it, waiting for its character
        type(u"a");
        close();
        // Even Escape reports "Rena": all three ways report the typed text, not an empty one.
        EXPECT_EQ(texts_, std::vector<std::u16string>{u"Rena"}) << name;
        EXPECT_EQ(window_->getParent(), nullptr) << name;
        EXPECT_EQ(root_.getCaptureDepth(), 0u) << name;
        EXPECT_FALSE(screen_->input.textInput) << name;
    }
}

TEST_F(InputStringWindowTest, MaximumLengthStopsAtTwenty) {
    open();
    type(u"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(window_->getText(), u"abcdefghijklmnopqrst");
    press(VK_RETURN);
    EXPECT_EQ(texts_, std::vector<std::u16string>{u"abcdefghijklmnopqrst"});
}

TEST_F(InputStringWindowTest, AReboundEnterClosesFromInsideTheBox) {
    lumo::zaf::KeyBindings bindings = lumo::zaf::KeyBindings::getCurrent();
    // F2 is added to Basic.Enter's strokes. The fixture's constructor installed the basic
    // defaults, so Enter itself still works.
    ASSERT_TRUE(bindings.addBinding(u"Basic.Enter", lumo::zaf::KeyStroke{0x71, 0, true}));  // F2
    lumo::zaf::KeyBindings::setCurrent(bindings);
    open();
    type(u"x");
    // The rebound stroke closes the window even though the box has focus.
    press(0x71);
    EXPECT_EQ(texts_, std::vector<std::u16string>{u"x"});
}

}  // namespace
}  // namespace tov
