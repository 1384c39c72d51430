// The three display switches live in the game's settings key, where the game
// reads them through its setting items and the settings tool through its page.
// Whatever a row stores there, or the scenario forces as a default, both
// programs see each switch in the same state: the tool shows what the game
// starts with.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/settings/SettingItemsDisplay.h"
#include "engine/settings/UserSettingManager.h"
#include "platform/sdl/AppSdl.h"
#include "platform/sdl/WindowSdl.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/ScreenPageModel.h"
#include "scenario/file/SecReader.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"

using companiontest::OptionEntries;
using companiontest::OptionNode;

namespace {

struct Switches {
    bool noChangeDisplayMode = false;
    bool fitScreenInFullscreenMode = false;
    bool windowResizable = false;
    bool operator==(const Switches&) const = default;
};

void PrintTo(const Switches& s, std::ostream* out) {
    *out << "{NoChangeDisplayMode " << s.noChangeDisplayMode << ", FitScreenInFullscreenMode "
         << s.fitScreenInFullscreenMode << ", WindowResizable " << s.windowResizable << "}";
}

class NoModes final : public tov5settings::DisplayModeSource {
public:
    std::vector<lumo::core::DisplayMode> displayModes() override { return {}; }
};

constexpr const char* kSwitchKeys[] = {"NoChangeDisplayMode", "FitScreenInFullscreenMode", "WindowResizable"};

class DisplaySwitchesTest : public velmarin::test::SettingsFolderFixture {
protected:
    // The game's window and its screen, which keeps the display switches.
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        window_ = std::make_shared<lumo::core::Window>(std::make_unique<lumo::core::WindowSdl>());
        window_->setClientSize(320, 200);
        ASSERT_TRUE(window_->create());
        screen_ = std::make_shared<lumo::screen2d::Screen2DByWindow>(window_);
    }
    void TearDown() override {
        // The full-screen record belongs to the process.
        if (screen_) screen_->setFullscreenSettings(lumo::screen2d::FullscreenSettings{});
        screen_.reset();
        window_.reset();
        lumo::core::AppSdl::getInstance().pumpMessages();  // the destroyed window's quit request
    }

    // The game "Maker"/"Game" with every switch stored as `stored` (a line's
    // right-hand side; none when empty) and, when given, every switch's
    // forced default.
    void prepare(const std::string& stored, std::optional<std::int32_t> forcedDefault) {
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        std::string values;
        if (!stored.empty())
            for (const char* key : kSwitchKeys) values += std::string("\"") + key + "\"=" + stored + "\n";
        writeText(config() + "/Maker/Game.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n" + values);
        OptionEntries options{{"Registry", companiontest::registryMap(u"Maker", u"Game")}};
        if (forcedDefault) {
            OptionEntries forced;
            for (const char* key : kSwitchKeys)
                forced.push_back({key, OptionNode::map({{"DefaultValue", OptionNode::integer(*forcedDefault)}})});
            options.push_back({"SettingItemForcedStatus", OptionNode::map(std::move(forced))});
        }
        companiontest::writeScenario(root_.file("game.sec5"), std::move(options));
        reader_ = std::make_unique<tov::SecReader>();
        ASSERT_TRUE(reader_->open(companiontest::u16(root_.file("game.sec5"))));
    }

    // What the game's setting items hold once its stored settings are loaded.
    Switches readByTheGame() {
        // Each row starts from the record the game starts with.
        screen_->setFullscreenSettings(lumo::screen2d::FullscreenSettings{});
        auto noChange = std::make_shared<tov::SettingItemNoChangeDisplayMode>(screen_);
        auto fit = std::make_shared<tov::SettingItemFitScreenInFullscreenMode>(screen_);
        auto resizable = std::make_shared<tov::SettingItemWindowResizable>(window_, screen_);
        tov::UserSettingManager manager;
        manager.addItem(noChange);
        manager.addItem(fit);
        manager.addItem(resizable);
        manager.load(*reader_);
        return {noChange->getBool(), fit->getBool(), resizable->getBool()};
    }

    // What the settings tool's page holds once it has read the settings.
    Switches readByTheTool() {
        companion::CompanionContext context;
        context.readFrom(*reader_);
        NoModes modes;
        tov5settings::ScreenPageModel page(context, modes);
        page.loadSettings();
        const tov5settings::ScreenPageValues& values = page.values();
        return {!values.changeDisplayMode, values.fitScreenInFullscreenMode, values.windowResizable};
    }

    std::shared_ptr<lumo::core::Window> window_;
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen_;
    std::unique_ptr<tov::SecReader> reader_;
};

TEST_F(DisplaySwitchesTest, TheGameAndTheSettingsToolReadEveryStoredSwitchAlike) {
    const Switches defaults{true, true, false};
    const Switches allOn{true, true, true};
    const Switches allOff{false, false, false};
    struct Row {
        const char* stored;
        std::optional<std::int32_t> forcedDefault;
        Switches expected;
    };
    const Row rows[] = {
        {"", std::nullopt, defaults},
        {"dword:00000000", std::nullopt, allOff},
        {"dword:00000001", std::nullopt, allOn},
        // Set by hand: any number but 0 is on.
        {"dword:00000002", std::nullopt, allOn},
        {"dword:ffffffff", std::nullopt, allOn},
        {"dword:80000000", std::nullopt, allOn},
        {"\"1\"", std::nullopt, defaults},
        {"", 0, allOff},
        {"", 2, allOn},
        {"dword:00000000", 2, allOff},
        {"dword:00000005", 0, allOn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("stored ") + (*row.stored ? row.stored : "nothing") + ", forced default " +
                     (row.forcedDefault ? std::to_string(*row.forcedDefault) : "none"));
        prepare(row.stored, row.forcedDefault);
        const Switches game = readByTheGame();
        EXPECT_EQ(game, readByTheTool());
        EXPECT_EQ(game, row.expected);
    }
}

}  // namespace
