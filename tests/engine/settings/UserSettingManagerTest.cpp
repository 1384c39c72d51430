/*
 * Tests UserSettingManager loading and saving its items against a settings file, Maker/Game.reg
 * under a temporary config folder, written as registry-export text. The fixture registers five
 * items in a fixed order: two logging switches (one non-persistent), the screen mode item bound to
 * a window whose fullscreen calls are logged, the message-speed item and a logging string item.
 * Every write lands in one shared log, so a test checks both what was written and in which order.
 * Forced status comes from a scenario built by forcing(), which the manager reads during load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/SettingItemVirtualFontName.h"
#include "engine/settings/SettingItemsDisplay.h"
#include "engine/settings/SettingItemsSpeed.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "engine/shell/AppSettingsBase.h"
#include "platform/text/Utf8.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/FileReplaceCounter.h"
#include "tests/support/NullWindowImpl.h"

using shelltest::OptionNode;
using Log = std::vector<std::string>;

namespace {

// A switch or a string item that logs every write.
class LoggingSwitch final : public tov::SettingItemBool {
public:
    // persistent defaults to true; passing false gives a switch the manager neither loads, saves
    // nor removes, as the tests show.
    LoggingSwitch(std::u16string id, Log& log, bool persistent = true)
        : SettingItemBool(std::move(id), {}), log_(log), persistent_(persistent) {}
    bool getBool() const override { return on_; }
    void setBool(bool on) override {
        // Each entry is the key plus on or off, so the log records the order of writes across
        // items.
        log_.push_back(getKey() + (on ? " on" : " off"));
        on_ = on;
    }
    bool isPersistent() const override { return persistent_; }

private:
    Log& log_;
    bool persistent_;
    bool on_ = false;
};

class LoggingString final : public tov::SettingItemString {
public:
    // The starting value below becomes the item's default when nothing is stored.
    LoggingString(std::u16string id, Log& log) : SettingItemString(std::move(id), {}), log_(log) {}
    std::int32_t getKind() const override { return kKindStringChoice; }
    std::u16string getStringValue() const override { return value_; }
    void setStringValue(const std::u16string& value) override {
        log_.push_back(getKey() + " set");
        value_ = value;
    }

private:
    Log& log_;
    std::u16string value_ = u"IPA Gothic";
};

class SettingsFullscreenLog : public velmarin::test::NullWindowImpl {
public:
    explicit SettingsFullscreenLog(Log& log) : log_(log) {}
    // Logs the mode and reports success.
    bool setFullscreen(bool on) override {
        log_.push_back(on ? "full screen" : "window");
        return true;
    }

private:
    Log& log_;
};

const char kSettingsHeader[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";

class UserSettingManagerTest : public velmarin::test::SettingsFolderFixture {
protected:
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        // The file sits in a Maker subfolder, which must exist before store or save writes there.
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        // Registration order is the load order checked below, so NoChangeDisplayMode comes before
        // ScreenMode.
        manager_.addItem(std::make_shared<LoggingSwitch>(u"NoChangeDisplayMode", log_));
        manager_.addItem(std::make_shared<tov::SettingItemScreenMode>(window_));
        manager_.addItem(speedItem_);
        manager_.addItem(std::make_shared<LoggingString>(u"VirtualFontName_main", log_));
        manager_.addItem(std::make_shared<LoggingSwitch>(u"Transient", log_, false));
    }
    void store(const std::string& values) { writeText(file(), kSettingsHeader + values + "\n"); }
    std::string file() const { return config() + "/Maker/Game.reg"; }
    // Builds a scenario whose SettingItemForcedStatus maps the key to the given options, such as
    // Changeable and DefaultValue.
    static std::unique_ptr<tov::SecReader> forcing(const std::string& key, shelltest::OptionEntries status) {
        return shelltest::gameScenario(
            {{"SettingItemForcedStatus", OptionNode::map({{key, OptionNode::map(std::move(status))}})}});
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& item : manager_.getItems()) out.push_back(item->getKey());
        return out;
    }

    Log log_;
    // log_ is declared before this member, so the log reference handed to the window is already
    // constructed.
    std::shared_ptr<lumo::core::Window> window_ =
        std::make_shared<lumo::core::Window>(std::make_unique<SettingsFullscreenLog>(log_));
    std::shared_ptr<tov::MessageSpeed> speed_ = std::make_shared<tov::MessageSpeed>();
    // The fixture keeps its own pointer so tests can still read the item after the manager drops
    // it.
    std::shared_ptr<tov::SettingItem> speedItem_ = std::make_shared<tov::SettingItemUserMessageSpeed>(speed_);
    tov::UserSettingManager manager_;
};

TEST_F(UserSettingManagerTest, NothingStoredKeepsTheStartingValuesAsDefaults) {
    manager_.load(*shelltest::gameScenario());
    EXPECT_TRUE(log_.empty());
    // 13 is MessageSpeed's starting level, taken as the default because the file holds nothing.
    EXPECT_EQ(speedItem_->getDefaultValue(), 13);
    EXPECT_EQ(manager_.findItem(u"VirtualFontName_main")->getDefaultString(), u"IPA Gothic");
    EXPECT_EQ(manager_.findItem(u"UserMessageSpeed"), speedItem_);
    // Lookups match the id exactly, so a different case or a prefix finds nothing.
    EXPECT_EQ(manager_.findItem(u"usermessagespeed"), nullptr);
    EXPECT_EQ(manager_.findItem(u"UserMessage"), nullptr);
}

TEST_F(UserSettingManagerTest, StoredValuesLoadInRegistrationOrder) {
    // The file lists ScreenMode first, yet the log starts with the display flag, which shows that
    // load follows registration order and not file order.
    store("\"ScreenMode\"=dword:00000001\n\"NoChangeDisplayMode\"=dword:00000001\n"
          "\"UserMessageSpeed\"=dword:00000005\n\"Transient\"=dword:00000001\n"
          "\"VirtualFontName_main\"=\"IPA Gothic\"\n");
    manager_.load(*shelltest::gameScenario());
    // The display flag is in place before the switch to full screen; the same
    // font name is not set again; the transient item is not read.
    EXPECT_EQ(log_, (Log{"NoChangeDisplayMode on", "full screen"}));
    EXPECT_EQ(speed_->getLevel(), 5);
}

TEST_F(UserSettingManagerTest, OutOfRangeAndNegativeStoredValuesFallBackToTheDefault) {
    // 0x15 is 21, above the 0..20 range; ffffffff is negative as a signed dword; a quoted string
    // is not a dword. Each of these leaves the level at the 13 set just before.
    for (const char* stored : {"dword:00000015", "dword:ffffffff", "\"7\""}) {
        SCOPED_TRACE(stored);
        speed_->setLevel(13);
        store(std::string("\"UserMessageSpeed\"=") + stored + "\n");
        manager_.load(*shelltest::gameScenario());
        EXPECT_EQ(speed_->getLevel(), 13);
    }
    store("\"UserMessageSpeed\"=dword:00000008\n");
    // The forced DefaultValue of 25 is out of range and dropped, while the stored 8 still loads.
    manager_.load(*forcing("UserMessageSpeed", {{"DefaultValue", OptionNode::integer(25)}}));
    EXPECT_EQ(speedItem_->getDefaultValue(), 13);  // outside 0..20: the starting value stays
    EXPECT_EQ(speed_->getLevel(), 8);
}

TEST_F(UserSettingManagerTest, AForcedItemTakesItsDefaultAndLeavesTheManager) {
    store("\"UserMessageSpeed\"=dword:00000002\n");
    const auto reader = forcing("UserMessageSpeed",
                                {{"Changeable", OptionNode::integer(0)}, {"DefaultValue", OptionNode::integer(5)}});
    // Changeable 0 makes load apply the forced default 5 over the stored 2 and remove the item.
    manager_.load(*reader);
    EXPECT_EQ(speed_->getLevel(), 5);
    EXPECT_EQ(manager_.findItem(u"UserMessageSpeed"), nullptr);
    // The remaining items keep their registration order.
    EXPECT_EQ(keys(), (std::vector<std::string>{"NoChangeDisplayMode", "ScreenMode", "VirtualFontName_main",
                                                "Transient"}));
    // Without the item, save leaves the stored 2 as it was.
    manager_.save(*reader);
    tov::AppSettingsReader settings(*reader);
    EXPECT_EQ(settings.readInt("UserMessageSpeed", -1), 2);  // untouched

    // A non-persistent item is never removed, even when forced.
    manager_.load(*forcing("Transient", {{"Changeable", OptionNode::integer(0)}}));
    EXPECT_NE(manager_.findItem(u"Transient"), nullptr);
}

TEST_F(UserSettingManagerTest, SavingWritesEveryPersistentItemInOneReplacement) {
    // Names run from SwitchAa to SwitchVd. For example, i = 77 gives 'A'+77%26 = 'Z' and 'a'+77/26
    // = 'c', hence SwitchZc.
    for (int i = 0; i < 100; ++i)
        manager_.addItem(std::make_shared<LoggingSwitch>(u"Switch" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                                             std::u16string(1, char16_t(u'a' + i / 26)),
                                                         log_));
    speed_->setLevel(17);
    const auto reader = shelltest::gameScenario();
    store("");
    // Counts file replacements in the Maker folder; a count of 1 means every persistent item went
    // out in a single replacement.
    velmarin::test::FileReplaceCounter renames(config() + "/Maker");
    ASSERT_TRUE(renames.valid());
    manager_.save(*reader);
    EXPECT_EQ(renames.take(), 1);
    const std::string text = readText(file());
    // Level 17 is written as hex 00000011; ScreenMode is 0 because nothing switched the window to
    // full screen.
    EXPECT_NE(text.find("\"UserMessageSpeed\"=dword:00000011\n"), std::string::npos);
    EXPECT_NE(text.find("\"ScreenMode\"=dword:00000000\n"), std::string::npos);
    EXPECT_NE(text.find("\"VirtualFontName_main\"=\"IPA Gothic\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"SwitchZc\"=dword:00000000\n"), std::string::npos);
    // The non-persistent item is not written at all.
    EXPECT_EQ(text.find("Transient"), std::string::npos);
}

// The player's face for a virtual font is back after a restart (a new table,
// item and manager over the same file), whatever the font's id holds: an id
// the ANSI code page keeps and one it cannot hold.
TEST_F(UserSettingManagerTest, AChosenFaceSurvivesARestart) {
    for (const std::u16string& id : {std::u16string(u"\u672C\u6587"), std::u16string(u"Caf\u00E9")}) {
        SCOPED_TRACE(lumo::text::utf16ToUtf8(id));
        const auto reader = shelltest::gameScenario();
        store("");
        // The face lister returns an empty list, so no system font list is read.
        const auto noFaces = [](bool, bool) { return std::vector<std::u16string>{}; };
        {
            auto table = std::make_shared<tov::VirtualFontNameTable>();
            table->addEntry(id, u"Body", 0, u"IPAGothic");
            // This manager lives only inside the block. The table is changed after load, so save
            // has a chosen face to store.
            tov::UserSettingManager manager;
            manager.addItem(std::make_shared<tov::SettingItemVirtualFontName>(table, id, noFaces));
            manager.load(*reader);
            table->setFontName(id, u"IPAMincho");
            ASSERT_TRUE(manager.save(*reader));
        }
        // A fresh table starts again at IPAGothic, so IPAMincho can only come from the saved file.
        auto table = std::make_shared<tov::VirtualFontNameTable>();
        table->addEntry(id, u"Body", 0, u"IPAGothic");
        tov::UserSettingManager manager;
        manager.addItem(std::make_shared<tov::SettingItemVirtualFontName>(table, id, noFaces));
        manager.load(*reader);
        EXPECT_EQ(table->getFontName(id), u"IPAMincho");
    }
}

}  // namespace
