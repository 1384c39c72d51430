/*
 * Tests the per-class audio setting items: makeAudioClassSettingItems yields a switch and then a
 * linear volume item, keyed AudioClassNEnabled and AudioClassNVolume. Both read and write the
 * AudioManager's class record directly, so a write reaches sounding players at once, and a change
 * made on the manager is what the item reads next. Default writes go to the class's settingEnabled
 * and settingVolume, not to its current state. Items without a valid class or manager give
 * fallbacks and leave every class alone. A second fixture runs the items through
 * UserSettingManager against a registry-format file and a scenario's forced defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/settings/SettingItemsAudio.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/shell/AppSettingsBase.h"
#include "platform/i18n/TextDomain.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/platform/SettingsFolderFixture.h"

using audiotest::Calls;
using audiotest::kEffect;
using audiotest::kLoopBgm;
using shelltest::OptionNode;

namespace {

using Items = std::vector<std::shared_ptr<tov::SettingItem>>;

// Combines a gtest fixture with AudioWorld, which supplies the manager, the logging player and
// handleOf used below.
class AudioSettingItemsTest : public ::testing::Test, public audiotest::AudioWorld {
protected:
    // The two items of a class: enabled, then volume.
    Items itemsOf(std::int32_t classNumber, const std::u16string& name = u"BGM") {
        return tov::makeAudioClassSettingItems(manager, classNumber, name);
    }
};

TEST_F(AudioSettingItemsTest, ItemsAreNamedAfterTheClassAndNoneAreMadeWithoutOne) {
    struct Case {
        std::int32_t number;
        std::u16string name;
        std::vector<std::string> keys;
    };
    // Class 39 still gets items but 40 and 1000 get none, and an empty name gives none even for a
    // valid class.
    const Case cases[] = {
        {12, u"BGM", {"AudioClass12Enabled", "AudioClass12Volume"}},
        {0, u"SE", {"AudioClass0Enabled", "AudioClass0Volume"}},
        {39, u"V", {"AudioClass39Enabled", "AudioClass39Volume"}},
        {40, u"BGM", {}},
        {1000, u"BGM", {}},
        {5, u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::vector<std::string> keys;
        for (const auto& item : itemsOf(c.number, c.name)) keys.push_back(item->getKey());
        EXPECT_EQ(keys, c.keys);
    }

    const Items items = itemsOf(12, u"BGM");
    ASSERT_EQ(items.size(), 2u);
    const tov::SettingItem& enabled = *items[0];
    const tov::SettingItem& volume = *items[1];
    // The title is the class name followed directly by the translated word, with no separator.
    EXPECT_EQ(std::u16string(enabled.getTitle()), u"BGM" + std::u16string(lumo::i18n::translateW(u"Enabled")));
    EXPECT_EQ(std::u16string(volume.getTitle()), u"BGM" + std::u16string(lumo::i18n::translateW(u"Volume")));
    EXPECT_EQ(enabled.getKind(), tov::SettingItem::kKindSwitch);
    EXPECT_EQ(volume.getKind(), tov::SettingItem::kKindLinear);
    EXPECT_EQ(volume.getMin(), 0);
    EXPECT_EQ(volume.getMax(), 10000);
    EXPECT_EQ(std::u16string(volume.getMinCaption()), lumo::i18n::translateW(u"Small"));
    EXPECT_EQ(std::u16string(volume.getMaxCaption()), lumo::i18n::translateW(u"Big"));
    EXPECT_TRUE(enabled.isPersistent());
    EXPECT_TRUE(volume.isPersistent());
}

TEST_F(AudioSettingItemsTest, TheSwitchSilencesAndRestartsTheClassSounds) {
    manager->play(0, 2, kLoopBgm, 10000, 0, 0);
    manager->replay(0, true, false);  // looping
    manager->play(1, 3, kEffect, 10000, 0, 0);
    // Empties the player's call log so the checks below see only calls caused by the items.
    player->take();
    const Items items = itemsOf(2);
    tov::SettingItem& enabled = *items[0];
    EXPECT_EQ(enabled.getValue(), 1);

    // Switching off releases the class 2 sound and clears its handle; the sound in slot 1 belongs
    // to class 3 and keeps playing.
    enabled.setValue(0);
    EXPECT_FALSE(manager->audioClass(2)->enabled);
    EXPECT_EQ(player->take(), (Calls{"release 0"}));
    EXPECT_EQ(handleOf(0), -1);
    EXPECT_NE(handleOf(1), -1);  // another class keeps sounding
    EXPECT_EQ(enabled.getValue(), 0);

    enabled.setValue(2);  // not a switch value
    EXPECT_TRUE(player->take().empty());
    EXPECT_FALSE(manager->audioClass(2)->enabled);

    // Switching back on restarts the looping sound from its start, with its volume, pan and pitch
    // sent again.
    enabled.setValue(1);
    EXPECT_EQ(player->take(),
              (Calls{"play loop-bgm 0", "volume 0 10000", "pan 0 0", "pitch 0 0", "start 0 from start"}));
    EXPECT_TRUE(manager->getSound(0)->isPlaying());

    // A change made elsewhere is what the item reads next.
    manager->audioClass(2)->enabled = false;
    EXPECT_EQ(enabled.getValue(), 0);
    // The setting default is the class's, the current state is untouched.
    enabled.setDefaultValue(0);
    EXPECT_EQ(enabled.getDefaultValue(), 0);
    EXPECT_FALSE(manager->audioClass(2)->settingEnabled);
    // Any nonzero default counts as on, as 5 shows, and only settingEnabled moves.
    enabled.setDefaultValue(5);
    EXPECT_TRUE(manager->audioClass(2)->settingEnabled);
    EXPECT_FALSE(manager->audioClass(2)->enabled);
}

TEST_F(AudioSettingItemsTest, TheVolumeIsClampedAndReachesTheSoundsAtOnce) {
    // Class 4 hangs under class 0, whose volume is halved, so a sound's level is the product of
    // its own, its class's and its parent's volume.
    ASSERT_TRUE(manager->setClassParent(4, 0));
    manager->setClassVolume(0, 5000);
    manager->play(3, 4, kEffect, 8000, 0, 0);
    player->take();
    const Items items = itemsOf(4);
    tov::SettingItem& volume = *items[1];
    // The class's own volume, not scaled by its parent.
    EXPECT_EQ(volume.getValue(), 10000);

    struct Case {
        std::int32_t written;
        std::int32_t stored;
        std::string call;
    };
    // Worked case: 8000 * 6000/10000 * 5000/10000 = 2400; -5 clamps to 0, and 20000 clamps to
    // 10000, giving 8000 * 1 * 0.5 = 4000.
    const Case cases[] = {
        {6000, 6000, "volume 0 2400"}, {-5, 0, "volume 0 0"}, {20000, 10000, "volume 0 4000"}, {0, 0, "volume 0 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        volume.setValue(c.written);
        EXPECT_EQ(manager->audioClass(4)->volume, c.stored);
        EXPECT_EQ(volume.getValue(), c.stored);
        EXPECT_EQ(player->take(), (Calls{c.call}));
    }

    // The volume default lands only in settingVolume; the current volume stays at the 0 written
    // last.
    volume.setDefaultValue(7000);
    EXPECT_EQ(volume.getDefaultValue(), 7000);
    EXPECT_EQ(manager->audioClass(4)->settingVolume, 7000);
    EXPECT_EQ(manager->audioClass(4)->volume, 0);
    EXPECT_EQ(manager->audioClass(0)->settingVolume, 10000);  // other classes untouched
}

TEST_F(AudioSettingItemsTest, ItemsWithoutAClassReportFallbacksAndIgnoreWrites) {
    manager->play(1, 0, kEffect, 10000, 0, 0);
    player->take();
    // Three detached pairs: class -1 through the factory, class 40 built directly, and a null
    // manager through the factory.
    std::vector<Items> detached = {itemsOf(-1), {std::make_shared<tov::SettingItemAudioEnabled>(manager, 40, u"X"),
                                                 std::make_shared<tov::SettingItemAudioVolume>(manager, 40, u"X")}};
    detached.push_back(tov::makeAudioClassSettingItems(nullptr, 3, u"BGM"));
    for (const Items& items : detached) {
        ASSERT_EQ(items.size(), 2u);
        SCOPED_TRACE(items[0]->getKey());
        tov::SettingItem& enabled = *items[0];
        tov::SettingItem& volume = *items[1];
        enabled.setValue(0);
        volume.setValue(100);
        enabled.setDefaultValue(0);
        volume.setDefaultValue(100);
        // All writes were dropped, so the reads give the fallbacks 1 and 10000 and no player call
        // is made.
        EXPECT_EQ(enabled.getValue(), 1);
        EXPECT_EQ(volume.getValue(), 10000);
        EXPECT_TRUE(player->take().empty());
    }
    // No detached item touched any class record, neither its current state nor its setting.
    for (std::int32_t i = 0; i < tov::AudioManager::kClassCount; ++i) {
        const tov::AudioManager::AudioClass& audioClass = *manager->audioClass(i);
        EXPECT_TRUE(audioClass.enabled && audioClass.settingEnabled) << i;
        EXPECT_EQ(audioClass.volume, 10000) << i;
        EXPECT_EQ(audioClass.settingVolume, 10000) << i;
    }
}

// Header of a registry export file; store appends the value lines after it.
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";

class AudioSettingsStoredTest : public velmarin::test::SettingsFolderFixture, public audiotest::AudioWorld {
protected:
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        // Creates the folder that store writes into before any item is registered.
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        // Class 40 yields no items, so only classes 12 and 3 are registered, in that order.
        for (const auto& [number, name] : {std::pair{12, u"BGM"}, std::pair{40, u"Lost"}, std::pair{3, u"Voice"}})
            for (auto& item : tov::makeAudioClassSettingItems(manager, number, name)) settings_.addItem(item);
    }
    void store(const std::string& values) { writeText(config() + "/Maker/Game.reg", kHeader + values + "\n"); }

    tov::UserSettingManager settings_;
};

TEST_F(AudioSettingsStoredTest, StoredValuesReachTheClassesAndDefaultsBecomeTheirSettings) {
    std::vector<std::string> keys;
    for (const auto& item : settings_.getItems()) keys.push_back(item->getKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"AudioClass12Enabled", "AudioClass12Volume", "AudioClass3Enabled",
                                              "AudioClass3Volume"}));

    // 0x1388 is 5000, and 0x2711 is 10001, one over the volume maximum; the class 40 line has no
    // item to read it.
    store("\"AudioClass12Enabled\"=dword:00000000\n\"AudioClass12Volume\"=dword:00001388\n"
          "\"AudioClass3Volume\"=dword:00002711\n\"AudioClass40Volume\"=dword:00000000\n");
    // Forces the default of AudioClass3Enabled to 0; nothing is stored under that key, so load
    // applies the default.
    const auto reader = shelltest::gameScenario({{"SettingItemForcedStatus",
                                                  OptionNode::map({{"AudioClass3Enabled",
                                                                    OptionNode::map({{"DefaultValue",
                                                                                      OptionNode::integer(0)}})}})}});
    settings_.load(*reader);
    const tov::AudioManager::AudioClass& bgm = *manager->audioClass(12);
    EXPECT_FALSE(bgm.enabled);
    EXPECT_EQ(bgm.volume, 5000);
    EXPECT_TRUE(bgm.settingEnabled);  // the starting values are the defaults
    EXPECT_EQ(bgm.settingVolume, 10000);
    const tov::AudioManager::AudioClass& voice = *manager->audioClass(3);
    EXPECT_FALSE(voice.settingEnabled);  // the scenario's default, taken as nothing was stored
    EXPECT_FALSE(voice.enabled);
    EXPECT_EQ(voice.volume, 10000);      // 10001 is out of range: the default
    EXPECT_EQ(manager->audioClass(39)->volume, 10000);

    // A change made on the manager is what save writes back, since the items read the class
    // record.
    manager->setClassVolume(3, 2500);
    settings_.save(*reader);
    tov::AppSettingsReader stored(*reader);
    EXPECT_EQ(stored.readInt("AudioClass12Enabled", -1), 0);
    EXPECT_EQ(stored.readInt("AudioClass12Volume", -1), 5000);
    EXPECT_EQ(stored.readInt("AudioClass3Volume", -1), 2500);
}

}  // namespace
