/*
 * Tests SettingsSheetModel, which wraps the screen page with a caption, OK through apply, and a
 * confirmed reset. It runs against a scenario written and opened with SecReader and a settings
 * folder from the fixture. openGame must come first: it fills the context from the scenario, and
 * the reader it keeps lets storedByTheGame read back, through AppSettingsReader, what the game
 * would see. FakeBoxes records every box, and its answers drive the reset question; keysOf lists
 * the keys a settings file still holds after a reset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/AppSettingsBase.h"
#include "platform/io/FileSystem.h"
#include "platform/util/RegFile.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/SettingsSheetModel.h"
#include "scenario/file/SecReader.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using companiontest::OptionNode;
using companiontest::u16;
using tov5settings::ScreenPageControls;
using tov5settings::SettingsSheetModel;

namespace {

// Two modes, so the lists hold the first entry, then 800 x 600 and 1024 x 768, then 32 and 16
// bits, then 60 and 75 Hz.
class SheetModeSource final : public tov5settings::DisplayModeSource {
public:
    std::vector<lumo::core::DisplayMode> displayModes() override {
        return {{800, 600, 60, 32}, {1024, 768, 75, 16}};
    }
};

// The question reset asks, followed by the failure boxes of apply and of reset.
const BoxCall kResetQuestion{u"確認",
                             u"ゲーム内で設定する項目も含めて全ての設定を初期状態に戻します。よろしいですか？", true};
const BoxCall kSaveFailed{u"エラー報告", u"設定を保存できませんでした。", false};
const BoxCall kResetFailed{u"エラー報告", u"設定を初期化できませんでした。", false};

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";

class SettingsSheetTest : public velmarin::test::SettingsFolderFixture {
protected:
    // The game "Maker"/"Game", with the category when one is given.
    void openGame(const std::u16string& category) {
        // The scenario names Maker/Game as its registry key and passes the category on when it is
        // not empty.
        companiontest::writeScenario(
            root_.file("game.sec5"),
            {{"Title", OptionNode::text(u"Game")}, {"Registry", companiontest::registryMap(u"Maker", u"Game", category)}});
        // Kept in the fixture because storedByTheGame reads through it after openGame returns.
        reader_ = std::make_unique<tov::SecReader>();
        ASSERT_TRUE(reader_->open(u16(root_.file("game.sec5"))));
        context_.readFrom(*reader_);
    }

    // Starts again without any settings of Maker's games.
    void clearSettings() { std::filesystem::remove_all(config() + "/Maker"); }

    // The keys of a settings file, in their order.
    static std::vector<std::u16string> keysOf(const std::string& path) {
        const std::string text = readText(path);
        // If the text does not parse, the list of keys is empty.
        const auto file = lumo::util::parseRegFile(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        std::vector<std::u16string> keys;
        if (file) {
            for (const lumo::util::RegKey& key : file->keys) keys.push_back(key.path);
        }
        return keys;
    }

    std::string gameFile() const { return config() + "/Maker/Game.reg"; }

    // What the game reads from its settings key.
    std::vector<std::int32_t> storedByTheGame() {
        // Reads as the game does, so with a category the values are looked for wherever the game
        // looks.
        tov::AppSettingsReader stored(*reader_);
        std::vector<std::int32_t> values;
        for (const char* name : {"NoChangeDisplayMode", "FullscreenWidth", "FullscreenHeight", "FullscreenBits",
                                 "FullscreenFreq", "FitScreenInFullscreenMode", "FullscreenStretchMethod",
                                 "WindowResizable"})
            values.push_back(stored.hasValue(name) ? stored.readInt(name, -99) : -99);
        return values;
    }

    std::unique_ptr<tov::SecReader> reader_;
    companion::CompanionContext context_;
    SheetModeSource modes_;
    FakeBoxes boxes_;
};

}  // namespace

TEST_F(SettingsSheetTest, TheCaptionIsTheTitleWithItsSuffix) {
    openGame(u"");
    SettingsSheetModel sheet(context_, modes_, boxes_);
    // The caption is the scenario's title followed by a fixed suffix.
    EXPECT_EQ(sheet.caption(), u"Gameの設定");
}

TEST_F(SettingsSheetTest, OkWritesTheEightValuesTheGameReads) {
    // Run with and without a category, so the values must land where the game reads them in both
    // layouts.
    for (const std::u16string category : {u"", u"Cat"}) {
        SCOPED_TRACE(lumo::text::utf16ToUtf8(category));
        openGame(category);
        SettingsSheetModel sheet(context_, modes_, boxes_);
        ScreenPageControls controls = sheet.open();
        controls.changeDisplayMode = true;
        controls.resolution = 2;  // 1024 x 768
        controls.depth = 2;       // 16
        controls.rate = 2;        // 75
        controls.fitScreen = false;
        controls.stretchKeepInside = false;
        controls.stretchCover = true;
        controls.windowResizable = true;
        EXPECT_TRUE(sheet.apply(controls));
        // Mode change on is stored as NoChangeDisplayMode 0, stretching off as 0, cover as method
        // 1 and resizable as 1.
        EXPECT_EQ(storedByTheGame(), (std::vector<std::int32_t>{0, 1024, 768, 16, 75, 0, 1, 1}));
        EXPECT_TRUE(boxes_.calls.empty());
    }
}

TEST_F(SettingsSheetTest, TheResetRemovesOnlyThisGamesKey) {
    struct Case {
        const char* what;
        std::u16string category;
        std::vector<std::u16string> kept;  // the keys left in the game's file
    };
    // catBindings is written in lower case, so matching the game's key ignores case. Cat2 shares
    // Cat's prefix but is a separate key.
    const std::string game = "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n\"FullscreenWidth\"=dword:00000400\n\n";
    const std::string bindings = "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings]\n\"bind0\"=\"x\"\n\n";
    const std::string cat = "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Cat]\n\"WindowResizable\"=dword:00000001\n\n";
    const std::string catBindings = "[HKEY_CURRENT_USER\\SOFTWARE\\maker\\game\\cat\\keybindings]\n\"bind0\"=\"y\"\n\n";
    const std::string cat2 = "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Cat2]\n\"WindowResizable\"=dword:00000001\n\n";
    const std::string other = std::string(kHeader) +
                              "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Other]\n\"FullscreenWidth\"=dword:00000400\n";
    // Without a category every key of the game goes, sub-keys included. With Cat, only Cat and its
    // sub-key go, while Game, its keybindings and Cat2 stay.
    const Case cases[] = {
        {"without a category", u"", {}},
        {"with a category", u"Cat",
         {u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game", u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings",
          u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Cat2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSettings();
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        writeText(gameFile(), kHeader + game + bindings + cat + catBindings + cat2);
        writeText(config() + "/Maker/Other.reg", other);
        openGame(c.category);
        SettingsSheetModel sheet(context_, modes_, boxes_);
        ScreenPageControls controls = sheet.open();
        // boxes_ lives across cases, so earlier calls are cleared; the single answer confirms the
        // question.
        boxes_.calls.clear();
        boxes_.answers = {true};
        EXPECT_TRUE(sheet.reset(controls));
        EXPECT_EQ(boxes_.calls, std::vector<BoxCall>{kResetQuestion});
        EXPECT_EQ(keysOf(gameFile()), c.kept);
        // Another game's file from the same maker is left byte for byte.
        EXPECT_EQ(readText(config() + "/Maker/Other.reg"), other);
    }
}

TEST_F(SettingsSheetTest, ResetShowsTheDefaultsAndOkThenWritesThem) {
    openGame(u"");
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    writeText(gameFile(), std::string(kHeader) +
                              "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n\"NoChangeDisplayMode\"=dword:00000000\n"
                              "\"FullscreenWidth\"=dword:00000400\n\"FullscreenHeight\"=dword:00000300\n"
                              "\"FullscreenStretchMethod\"=dword:00000002\n\"WindowResizable\"=dword:00000001\n");
    SettingsSheetModel sheet(context_, modes_, boxes_);
    ScreenPageControls controls = sheet.open();
    EXPECT_TRUE(controls.changeDisplayMode);
    // Index 2 of the two-mode list is 1024 x 768, stored as 0x400 x 0x300.
    EXPECT_EQ(controls.resolution, 2);

    boxes_.answers = {true};
    ASSERT_TRUE(sheet.reset(controls));
    EXPECT_FALSE(controls.changeDisplayMode);
    EXPECT_EQ(controls.resolution, 0);
    EXPECT_TRUE(controls.stretchKeepInside);
    EXPECT_FALSE(controls.stretchIgnoreAspect);
    EXPECT_FALSE(controls.windowResizable);
    EXPECT_FALSE(controls.listsEnabled);
    // The lists stay as they were.
    EXPECT_EQ(sheet.page().resolutionTexts().size(), 3u);
    // Reset has already removed the stored key before OK.
    EXPECT_EQ(storedByTheGame(), std::vector<std::int32_t>(8, -99));

    EXPECT_TRUE(sheet.apply(controls));
    // The defaults written are mode change off as NoChangeDisplayMode 1, zero size, bits and rate,
    // stretching on, method 0, and not resizable.
    EXPECT_EQ(storedByTheGame(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(SettingsSheetTest, CancelledResetLeavesEverything) {
    openGame(u"");
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    const std::string stored =
        std::string(kHeader) + "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n\"WindowResizable\"=dword:00000001\n";
    writeText(gameFile(), stored);
    SettingsSheetModel sheet(context_, modes_, boxes_);
    ScreenPageControls controls = sheet.open();
    // Answering no returns false before anything changes: the controls keep the stored state and
    // the file stays unchanged.
    boxes_.answers = {false};
    EXPECT_FALSE(sheet.reset(controls));
    EXPECT_TRUE(controls.windowResizable);
    EXPECT_EQ(readText(gameFile()), stored);
}

TEST_F(SettingsSheetTest, AResetWithNothingStoredSucceedsAndMakesNoFolder) {
    openGame(u"");
    SettingsSheetModel sheet(context_, modes_, boxes_);
    ScreenPageControls controls = sheet.open();
    boxes_.answers = {true};
    EXPECT_TRUE(sheet.reset(controls));
    EXPECT_EQ(boxes_.calls, std::vector<BoxCall>{kResetQuestion});
    // Nothing was stored, so nothing is removed and the maker's folder is not created.
    EXPECT_FALSE(lumo::io::fs::exists(u16(config() + "/Maker")));
}

// A failure is told: in silence the player would believe the settings were
// written or cleared.
TEST_F(SettingsSheetTest, AWriteThatFailsIsReported) {
    struct Case {
        const char* what;
        void (*breakIt)(const std::string& config);
    };
    // Each case blocks a path the settings file needs; clearSettings first removes whatever the
    // last case left, file or folder.
    const Case cases[] = {
        {"a file where the folder belongs",
         [](const std::string& config) { writeText(config + "/Maker", "not a folder"); }},
        {"a folder where the file belongs",
         [](const std::string& config) { std::filesystem::create_directories(config + "/Maker/Game.reg"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSettings();
        c.breakIt(config());
        openGame(u"");
        // A fresh FakeBoxes per case keeps each case's calls apart.
        FakeBoxes boxes;
        SettingsSheetModel sheet(context_, modes_, boxes);
        const ScreenPageControls controls = sheet.open();
        EXPECT_FALSE(sheet.apply(controls));
        EXPECT_EQ(boxes.calls, std::vector<BoxCall>{kSaveFailed});
    }
}

TEST_F(SettingsSheetTest, AResetThatFailsIsReported) {
    struct Case {
        const char* what;
        std::u16string manufacturer;
    };
    const Case cases[] = {{"an unreadable settings file", u"Maker"}, {"a game without a settings key", u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSettings();
        // A folder in place of the settings file makes it unreadable. In the second case, the
        // empty manufacturer set below leaves the game with no settings key.
        std::filesystem::create_directories(config() + "/Maker/Game.reg");
        openGame(u"");
        context_.manufacturer = c.manufacturer;
        FakeBoxes boxes;
        boxes.answers = {true};
        SettingsSheetModel sheet(context_, modes_, boxes);
        ScreenPageControls controls = sheet.open();
        EXPECT_FALSE(sheet.reset(controls));
        // The question is asked and confirmed before the failure is reported.
        EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kResetQuestion, kResetFailed}));
        // The page shows the defaults all the same.
        EXPECT_EQ(controls.resolution, 0);
    }
}
