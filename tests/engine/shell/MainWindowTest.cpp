/*
 * Checks how createMainWindow turns scenario settings and stored placement into calls on a window
 * backend. A recording fake writes each setter call as a line, so the tests compare the exact
 * order. That order is title, icon, designed fixed size and frame, any stored size, position and
 * maximised state, class name, then create. Other cases show that a window which cannot be
 * created, or a designed size that cannot be made, gives a null window. The last test builds a
 * window with the real backend and reads its state back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/shell/MainWindow.h"
#include "platform/core/WindowCursor.h"
#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowScreenSaverSuppressor.h"
#include "platform/text/Utf8.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullWindowImpl.h"

using shelltest::OptionNode;
using Calls = std::vector<std::string>;

namespace {

class RecordingWindowImpl : public velmarin::test::NullWindowImpl {
public:
    // Turns each setter call into a line in the shared Calls list; create records itself and
    // answers with the creates flag, so a test can make creation fail.
    explicit RecordingWindowImpl(Calls& calls, bool creates = true) : calls_(calls), creates_(creates) {}
    void setTitle(const std::u16string& t) override { calls_.push_back("title " + lumo::text::utf16ToUtf8(t)); }
    void setIcon(const std::u16string& n) override { calls_.push_back("icon " + lumo::text::utf16ToUtf8(n)); }
    void setFixedClientSize(std::int32_t w, std::int32_t h) override {
        calls_.push_back("fixed " + std::to_string(w) + "x" + std::to_string(h));
    }
    void setFixedFrameStyle() override { calls_.push_back("fixed frame"); }
    void setClientSize(std::int32_t w, std::int32_t h) override {
        calls_.push_back("client " + std::to_string(w) + "x" + std::to_string(h));
    }
    void setPosition(std::int32_t x, std::int32_t y) override {
        calls_.push_back("position " + std::to_string(x) + "," + std::to_string(y));
    }
    void setMaximizeOnShow() override { calls_.push_back("maximised"); }
    void setClassName(const std::u16string& n) override { calls_.push_back("class " + lumo::text::utf16ToUtf8(n)); }
    bool create() override {
        calls_.push_back("create");
        return creates_;
    }

private:
    Calls& calls_;
    bool creates_;
};

class MainWindowTest : public velmarin::test::SettingsFolderFixture {
protected:
    // The same Maker folder and single 1920x1080 monitor as the placement tests, so a stored
    // position is judged against that screen.
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        layout_.monitors.push_back({0, 0, 1920, 1080});
    }
    // Wraps a recording backend with createMainWindowObject, then lets createMainWindow apply the
    // scenario and stored settings with the fixture's layout; the result is null when creation
    // fails.
    std::shared_ptr<lumo::core::Window> build(const tov::SecReader& reader, bool creates = true) {
        return tov::createMainWindow(
            reader, tov::createMainWindowObject(reader, std::make_unique<RecordingWindowImpl>(calls_, creates)),
            layout_);
    }

    // No MainWindow options are given, so the designed size is 640x480.
    std::unique_ptr<tov::SecReader> reader_ = shelltest::gameScenario({{"Title", OptionNode::text(u"A Game")}});
    lumo::core::MonitorLayout layout_;
    Calls calls_;
};

TEST_F(MainWindowTest, FirstRunOpensAFixedDesignedWindowWithItsInputsAttached) {
    const auto window = build(*reader_);
    ASSERT_TRUE(window);
    // First run: the fixed 640x480 size and frame, and no client, position or maximised calls,
    // since nothing is stored.
    EXPECT_EQ(calls_, (Calls{"title A Game", "icon ID_ICON_APP", "fixed 640x480", "fixed frame",
                             "class QuillmarshVersion5.GlobalAppId.Maker.Game", "create"}));
    std::vector<std::string> names;
    // Names are compared in the order attachments() returns them, and the findAttachment checks
    // below show that each one can also be found by its type.
    for (const auto& [name, value] : window->attachments()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"WindowCursor", "WindowJoyToKey", "WindowKeyboard", "WindowMouse",
                                               "WindowMouseHider", "WindowScreenSaverSuppressor"}));
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowMouse>());
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowKeyboard>());
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowJoyToKey>());
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowMouseHider>());
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowScreenSaverSuppressor>());
    EXPECT_TRUE(window->findAttachment<lumo::core::WindowCursor>());
}

TEST_F(MainWindowTest, StoredPlacementGivesAMaximisedWindowWithItsNormalSizeAndPosition) {
    writeText(config() + "/Maker/Game.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n"
              "\"MainWindowPosX\"=dword:00000064\n\"MainWindowPosY\"=dword:00000032\n"
              "\"MainWindowClientSizeX\"=dword:00000320\n\"MainWindowClientSizeY\"=dword:00000258\n"
              "\"MainWindowResizable\"=dword:00000001\n\"MainWindowMaximized\"=dword:00000001\n\n");
    ASSERT_TRUE(build(*reader_));
    // The stored 800x600 (320, 258) at (100, 50) and the maximised flag are applied after the
    // fixed designed size and frame, and all of them before create.
    EXPECT_EQ(calls_, (Calls{"title A Game", "icon ID_ICON_APP", "fixed 640x480", "fixed frame", "client 800x600",
                             "position 100,50", "maximised", "class QuillmarshVersion5.GlobalAppId.Maker.Game",
                             "create"}));
}

TEST_F(MainWindowTest, AWindowThatCannotBeCreatedGivesNothing) {
    const auto anonymous = shelltest::scenarioWithOptions({});
    // A scenario with no options gives an empty title and no class call; create still runs,
    // returns false, and build gives null.
    EXPECT_FALSE(build(*anonymous, false));
    EXPECT_EQ(calls_, (Calls{"title ", "icon ID_ICON_APP", "fixed 640x480", "fixed frame", "create"}));
}

// A designed size no screen can have is refused before any window is made.
TEST_F(MainWindowTest, ADesignedSizeBeyondTheImageLimitGivesNothingAndSaysWhy) {
    const auto log = velmarin::test::captureLog(u"MainWindowErrors", lumo::log::kLevelError);
    const auto flipped = shelltest::gameScenario(
        {{"MainWindow", OptionNode::map({{"ClientWidth", OptionNode::integer(8389248)},
                                         {"ClientHeight", OptionNode::integer(480)}})}});
    // The size 8389248 x 480 is refused with one error line, and calls_ stays empty because the
    // check comes before even the title is set.
    EXPECT_FALSE(build(*flipped));
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(log->lines,
              std::vector<std::u16string>{u"The scenario's window size of 8389248 x 480 pixels cannot be made."});
}

TEST_F(MainWindowTest, OnSdlTheFirstRunWindowHasTheDesignedSizeAndNoSizingFrame) {
    // Uses the overload with no backend or layout, so the window's own getters report the designed
    // size, no sizing frame and no maximised state; destroy releases the window before the test
    // ends.
    const auto window = tov::createMainWindow(*reader_);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getClientSize(), (lumo::core::WindowSize{640, 480}));
    EXPECT_FALSE(window->isResizable());
    EXPECT_FALSE(window->isMaximized());
    window->destroy();
}

}  // namespace
