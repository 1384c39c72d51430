// The edit box over a real SDL window: text input follows the box's focus on
// any video driver; under Xvfb (ToolkitXvfbCheck.sh) its clipboard is shared
// with other X clients.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/core/MessageQueue.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/ScreenFixtures.h"
#include "tests/support/X11Tools.h"
#include "toolkit/widgets/EditBox.h"

namespace {

using lumo::core::WindowSdlRaw;
using lumo::zaf::EditBox;
using velmarin::test::onX11;
using velmarin::test::runCommand;

void pumpAll() {
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {}
}

class X11EditBoxTest : public velmarin::test::ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        makeScreen();
        root_ = std::make_unique<lumo::imagecompo::ScreenInputComponent>(
            std::shared_ptr<lumo::screen2d::Screen2D>(screen.get(), [](lumo::screen2d::Screen2D*) {}));
        root_->setVisible(true);
        root_->setFocusable(true);
        root_->setBounds(0, 0, 200, 100);
        box_ = new EditBox(root_.get(), "", "");
        box_->release();
        box_->setBounds(0, 0, 100, 20);
    }
    void TearDown() override {
        root_.reset();
        pumpAll();
        ScreenWindowTest::TearDown();
    }

    std::unique_ptr<lumo::imagecompo::ScreenInputComponent> root_;
    EditBox* box_ = nullptr;
};

TEST_F(X11EditBoxTest, TextInputIsOnExactlyWhileTheBoxHasTheFocus) {
    EXPECT_FALSE(WindowSdlRaw::isTextInputActive());
    box_->requestFocus();
    pumpAll();
    EXPECT_TRUE(WindowSdlRaw::isTextInputActive());
    box_->releaseFocus();
    pumpAll();
    EXPECT_FALSE(WindowSdlRaw::isTextInputActive());
    box_->requestFocus();
    pumpAll();
    EXPECT_TRUE(WindowSdlRaw::isTextInputActive());
    root_.reset();
    EXPECT_FALSE(WindowSdlRaw::isTextInputActive());
}

TEST_F(X11EditBoxTest, CopiedTextReadsBackThroughXclip) {
    ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
    box_->setText(u"copy \u65E5\u672C");
    box_->setSelection(0, box_->getLength());
    box_->copy();
    EXPECT_EQ(box_->getText(), u"copy \u65E5\u672C");
    SDL_PumpEvents();  // sends the ownership to the server
    // We own the selection, so our event pump must answer while xclip asks.
    auto reader =
        std::async(std::launch::async, [] { return runCommand("xclip -selection clipboard -t UTF8_STRING -o"); });
    while (reader.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) SDL_PumpEvents();
    EXPECT_EQ(reader.get(), "copy \xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(X11EditBoxTest, JapaneseTextFromXclipPastes) {
    ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
    runCommand("printf '\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\r\\n' | xclip -selection clipboard -i >/dev/null 2>&1");
    // xclip serves the selection from a process of its own; wait until it
    // has taken it (a loaded machine may take many seconds to start it).
    const std::u16string expected = u"\u65E5\u672C\u8A9E";
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (box_->getText() != expected && std::chrono::steady_clock::now() < hung) {
        SDL_PumpEvents();
        box_->setText(u"");
        box_->paste();
        if (box_->getText() != expected) SDL_Delay(10);
    }
    EXPECT_EQ(box_->getText(), expected);
    EXPECT_EQ(box_->getLength(), 3u);
}

}  // namespace
