// The sound rows of the settings window: their order along the class tree,
// the volume in percent, the buttons around the slider, the exact revert,
// classes without a record, and the test sound muting its class while the
// window is open.

#include <gtest/gtest.h>

#include "menus/config/GeneralConfigPanel.h"
#include "menus/config/TabHeader.h"
#include "tests/menus/AudioConfigFixture.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/widgets/ContentRect.h"
#include "toolkit/widgets/ScrollablePanel.h"
#include "toolkit/widgets/Buttons.h"

namespace {

using audiotest::kEffect;
using audiotest::kVoice;
using velmarin::test::AudioConfigFixture;
using velmarin::test::OptionNode;
using velmarin::test::pump;

// useTree builds on the audio fixture. Each test calls useClasses, directly or through useTree,
// before open(), because open() makes the command from the reader_ and audio_ that useClasses
// sets; without them it falls back to a scenario with no tabs.
class AudioConfigPanelTest : public AudioConfigFixture {
protected:
    // Classes 0 (root), 3 and 1 (children of 0) and 2 (child of 3), listed
    // in the order given.
    void useTree(std::vector<std::int32_t> order) {
        std::vector<OptionNode> classes;
        // The name adds one digit to u'0', so only ids 0 to 9 spell out; here 0 to 3 give "Class0"
        // to "Class3", which later checks read back.
        for (std::int32_t id : order) classes.push_back(audioClass(id, u"Class" + std::u16string(1, u'0' + id)));
        useClasses(std::move(classes), {audioTab()});
        // Parents can only be set once useClasses has made audio_. An ASSERT in this void helper
        // returns from the helper alone, and the calling test goes on.
        ASSERT_TRUE(audio_->setClassParent(3, 0));
        ASSERT_TRUE(audio_->setClassParent(1, 0));
        ASSERT_TRUE(audio_->setClassParent(2, 3));
    }
};

TEST_F(AudioConfigPanelTest, RowsFollowTheClassTreeInAnyOptionOrder) {
    // The same four classes come in three option orders, and every order must give the same rows.
    for (const auto& order : std::vector<std::vector<std::int32_t>>{{0, 3, 1, 2}, {2, 1, 3, 0}, {3, 2, 0, 1}}) {
        // Dropping the command makes open() build a new one over this iteration's reader and
        // manager instead of reusing the previous one.
        command_.reset();
        useTree(order);
        open();
        const auto& rows = soundPanel().getRows();
        ASSERT_EQ(rows.size(), 4u);
        std::vector<std::int32_t> indexes, levels;
        for (const auto& row : rows) {
            indexes.push_back(row.index);
            levels.push_back(row.level);
        }
        // This is the order of ascending path keys from the path-key test: 0 has key 0, 1 is
        // 1<<48, 3 is 3<<48, and 2 is 3<<48|2<<40, so class 2 comes right after its parent 3.
        EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 1, 3, 2}));
        // Levels are depths in the tree: the root is 0, its children 1 and 3 are 1, and grandchild
        // 2 is 2.
        EXPECT_EQ(levels, (std::vector<std::int32_t>{0, 1, 1, 2}));
        EXPECT_EQ(rows[3].parent, 3);
        // The name panel's style names the level.
        EXPECT_EQ(find("sound-class2-name")->getStyleClass(), "tov-config-sound-class-name-l2");
        EXPECT_EQ(find<lumo::zaf::TextLabel>("sound-class3-text")->getText(), u"Class3");
        // The window is closed and pumped so the next iteration starts with none open.
        window().close();
        pump();
    }
}

TEST_F(AudioConfigPanelTest, AnAudioTabScrollsThePanelInsideItsPage) {
    useTree({0, 1});
    open();
    auto* page = find("tab0-panel");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getStyleClass(), "tov-config-audio-type-panel");
    auto* scrollable = dynamic_cast<lumo::zaf::ScrollablePanel*>(page->getChild(0));
    ASSERT_NE(scrollable, nullptr);
    EXPECT_EQ(scrollable->getStyleClass(), "tov-config-audio-panel");
    // The sound panel is the scrollable's content, but its parent is the scrollable's inner
    // window, not the scrollable itself.
    EXPECT_EQ(scrollable->getContent(), &soundPanel());
    EXPECT_EQ(soundPanel().getParent(), &scrollable->getWindow());
    EXPECT_EQ(soundPanel().getStyleClass(), "tov-config-audio-panel-content");
    // The sheet's look: flat rows, both button pairs, no labels.
    EXPECT_FALSE(soundPanel().hasNestedClassPanels());
    EXPECT_TRUE(soundPanel().hasUpDownButtons());
    EXPECT_TRUE(soundPanel().hasMinMaxButtons());
    EXPECT_FALSE(soundPanel().hasSliderLabels());
    // With slider labels off, the row makes no dec-text label at all, not a hidden one.
    EXPECT_EQ(find("sound-class1-dec-text"), nullptr);
}

TEST_F(AudioConfigPanelTest, TheTreeLinesJoinEachChildToItsParent) {
    useTree({0, 3, 1, 2});
    open();
    const std::shared_ptr<lumo::image::ImageBitmap> picture = paint();
    const lumo::image::ColorARGB color = soundPanel().getTreeLineColor();
    // A fully transparent line colour would make the pixel checks below meaningless, so its alpha
    // must be non-zero.
    ASSERT_NE(color >> 24, 0u);
    // The content rectangle of a row's name in the root.
    const auto nameRect = [&](std::int32_t index) {
        auto* name = find("sound-class" + std::to_string(index) + "-name");
        const lumo::imagecompo::Point at = rootPosition(*name);
        const lumo::Rect content = lumo::zaf::contentRect(*name);
        return lumo::Rect{at.x + content.x, at.y + content.y, content.width, content.height};
    };
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = picture->getPixelAddress(x, y);
        // Byte 2 goes to the red place and byte 0 to the blue place, and alpha is forced to 255.
        // That is why every comparison ORs 0xFF000000 into the expected colour.
        return static_cast<lumo::image::ColorARGB>(0xFF000000u | p[2] << 16 | p[1] << 8 | p[0]);
    };
    const lumo::Rect root = nameRect(0);
    const lumo::Rect child = nameRect(3);
    const lumo::Rect grandchild = nameRect(2);
    // The vertical line runs 7 pixels into the parent's name; a root name at x = 20 gives column
    // 27.
    const std::int32_t hang = root.x + 7;
    // This is the child name's vertical middle; y = 100 and height 15 give row 107.
    const std::int32_t childMid = child.y + child.height / 2;
    // The line down from 3 pixels under the parent's name, and the stub to the child's.
    EXPECT_EQ(pixel(hang, root.y + root.height + 3), color | 0xFF000000u);
    EXPECT_EQ(pixel(hang, childMid), color | 0xFF000000u);
    EXPECT_EQ(pixel(hang + 1, childMid), color | 0xFF000000u);
    EXPECT_EQ(pixel(child.x - 2, childMid), color | 0xFF000000u);
    // The stub stops at child.x - 2, leaving a one-pixel gap before the name.
    EXPECT_NE(pixel(child.x - 1, childMid), color | 0xFF000000u);
    // The grandchild hangs 7 pixels right of its parent's name.
    const std::int32_t grandchildMid = grandchild.y + grandchild.height / 2;
    EXPECT_EQ(pixel(child.x + 7, grandchildMid), color | 0xFF000000u);
    EXPECT_EQ(pixel(grandchild.x - 2, grandchildMid), color | 0xFF000000u);
}

TEST_F(AudioConfigPanelTest, TheSheetCanNestTheRowsAndChangeTheButtons) {
    // These rules must be added before open() so the panel reads them. They turn nested panels and
    // slider labels on, turn both button pairs off and make the line colour transparent.
    velmarin::test::addToolkitRules(R"(
.tov-config-audio-panel-content {
    nested-class-panel: 1; slider-label-enabled: 1; updown-button-enabled: 0; minmax-button-enabled: 0;
    tree-line-color: #00000000;
}
)");
    useTree({2, 3, 1, 0});
    open();
    EXPECT_TRUE(soundPanel().hasNestedClassPanels());
    EXPECT_EQ(soundPanel().getTreeLineColor(), 0u);
    // Gives the id of the component's parent, or "?" when that parent is not a UIComponent.
    const auto parentId = [&](const std::string& id) {
        auto* parent = dynamic_cast<lumo::zaf::UIComponent*>(find(id)->getParent());
        return parent ? parent->getId() : std::string("?");
    };
    // In nested mode each class panel holds its control row and, where needed, a children panel
    // that holds the child class panels.
    EXPECT_EQ(parentId("sound-class0-control"), "sound-class0-panel");
    EXPECT_EQ(parentId("sound-class0-children"), "sound-class0-panel");
    EXPECT_EQ(parentId("sound-class1-panel"), "sound-class0-children");
    EXPECT_EQ(parentId("sound-class3-panel"), "sound-class0-children");
    EXPECT_EQ(parentId("sound-class2-panel"), "sound-class3-children");
    EXPECT_EQ(parentId("sound-class2-volume"), "sound-class2-control");
    // Only a class followed by its child gets a children panel.
    EXPECT_EQ(find("sound-class1-children"), nullptr);
    EXPECT_EQ(find("sound-class2-children"), nullptr);
    // Each of these lookups comes back null because the rules turned the up/down and min/max
    // buttons off.
    EXPECT_EQ(find("sound-class2-down"), nullptr);
    EXPECT_EQ(find("sound-class2-max"), nullptr);
    // The slider labels show the ends of the range in percent.
    EXPECT_EQ(find<lumo::zaf::TextLabel>("sound-class2-dec-text")->getText(), u"0%");
    EXPECT_EQ(find<lumo::zaf::TextLabel>("sound-class2-inc-text")->getText(), u"100%");
}

TEST_F(AudioConfigPanelTest, ThePathKeyPutsEveryClassAfterItsParent) {
    // Only class 0 is listed, yet useTree still parents 3, 1 and 2, so the key follows the
    // manager's parents and not the listed rows.
    useTree({0});
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), 0), 0u);
    // One byte per level, the root (0) in the top one.
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), 3), std::uint64_t{3} << 48);
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), 2), (std::uint64_t{3} << 48) | (std::uint64_t{2} << 40));
    // Class 5 has no parent set, so it sits at the top byte like a root.
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), 5), std::uint64_t{5} << 56);
    // Outside 0..39 there is no path.
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), 40), 0u);
    EXPECT_EQ(tov::AudioConfigPanel::classPathKey(audio_.get(), -1), 0u);
}

TEST_F(AudioConfigPanelTest, TheSliderShowsPercentAndTheButtonsStepByFour) {
    useClasses({audioClass(1, u"Voice")}, {audioTab()});
    audio_->setClassVolume(1, 7550);
    open();
    lumo::zaf::Slider& slider = volumeSlider(1);
    // The slider shows volume / 100 truncated, so 7550 shows as 75.
    EXPECT_EQ(slider.getValue(), 75);
    EXPECT_EQ(slider.getMaximum(), 100);
    EXPECT_EQ(slider.getUnitStep(), 2);
    EXPECT_EQ(slider.getBlockStep(), 4);

    pressButton("sound-class1-up");
    // Up adds the block step of 4, taking 75 to 79. The volume becomes 79 * 100 = 7900, and the 50
    // left over from 7550 is dropped.
    EXPECT_EQ(slider.getValue(), 79);
    EXPECT_EQ(audio_->audioClass(1)->volume, 7900);
    pressButton("sound-class1-down");
    pressButton("sound-class1-down");
    // Two presses of Down go 79 to 75 to 71, which stores 7100.
    EXPECT_EQ(audio_->audioClass(1)->volume, 7100);
    pressButton("sound-class1-max");
    EXPECT_EQ(audio_->audioClass(1)->volume, 10000);
    pressButton("sound-class1-up");
    // Up at the maximum stays clamped at 100.
    EXPECT_EQ(slider.getValue(), 100);
    pressButton("sound-class1-min");
    EXPECT_EQ(audio_->audioClass(1)->volume, 0);
    // The captions are the panel's own, untranslated.
    EXPECT_EQ(find<lumo::zaf::PushButton>("sound-class1-min")->getText(), u"Min");
    EXPECT_EQ(find<lumo::zaf::PushButton>("sound-class1-up")->getText(), u"+");
    // Without a test sound the test button is hidden and disabled.
    auto* test = find<lumo::zaf::PushButton>("sound-class1-test");
    // audioClass(1, u"Voice") gives no test resource, so the entry has no TestResource key and the
    // button is hidden.
    EXPECT_FALSE(test->isVisible());
    EXPECT_FALSE(test->getModel().isEnabled());
}

TEST_F(AudioConfigPanelTest, CancelBringsBackTheExactVolumeAndTheSwitch) {
    useClasses({audioClass(1, u"Voice")}, {audioTab()});
    audio_->setClassVolume(1, 7550);
    open();
    pressButton("sound-class1-up");
    auto* enabled = find<lumo::zaf::ToggleButton>("sound-class1-enabled");
    ASSERT_TRUE(enabled->getModel().isSelected());
    clickOn(*enabled);
    EXPECT_FALSE(audio_->audioClass(1)->enabled);
    EXPECT_EQ(audio_->audioClass(1)->volume, 7900);

    clickOn(window().getCancelButton());
    EXPECT_FALSE(isOpen());
    // Cancel restores exactly 7550, not the 7500 that a round trip through the percent slider
    // would give.
    EXPECT_EQ(audio_->audioClass(1)->volume, 7550);
    EXPECT_TRUE(audio_->audioClass(1)->enabled);
}

TEST_F(AudioConfigPanelTest, ResetAndReloadUseTheDefaultsOfTheClasses) {
    useClasses({audioClass(1, u"Voice"), audioClass(2, u"Music")}, {audioTab()});
    // The setting fields act as class 1's defaults. Class 2 keeps its own, which the checks below
    // expect to be volume 10000 and on.
    audio_->audioClass(1)->settingVolume = 6000;
    audio_->audioClass(1)->settingEnabled = false;
    audio_->setClassVolume(1, 3000);
    open();
    soundPanel().resetToDefault();
    soundPanel().reload();
    // The pump lets the reloaded widgets show the new values; 6000 shows as 60.
    pump();
    EXPECT_EQ(audio_->audioClass(1)->volume, 6000);
    EXPECT_FALSE(audio_->audioClass(1)->enabled);
    EXPECT_EQ(volumeSlider(1).getValue(), 60);
    EXPECT_FALSE(find<lumo::zaf::ToggleButton>("sound-class1-enabled")->getModel().isSelected());
    EXPECT_EQ(audio_->audioClass(2)->volume, 10000);
    EXPECT_TRUE(audio_->audioClass(2)->enabled);
}

TEST_F(AudioConfigPanelTest, AClassOutsideTheTableCountsAsFullAndWritesNothing) {
    useClasses({audioClass(40, u"Beyond"), audioClass(-3, u"Below")}, {audioTab()});
    // Each table class gets its own volume 5000 + c, so a write from a row outside the table would
    // show up as a changed entry.
    for (std::int32_t c = 0; c < tov::AudioManager::kClassCount; ++c) audio_->setClassVolume(c, 5000 + c);
    open();
    ASSERT_EQ(soundPanel().getRows().size(), 2u);
    // A class outside the table has no parent, so its row's parent is -1.
    EXPECT_EQ(soundPanel().getRows()[0].parent, -1);
    EXPECT_EQ(volumeSlider(40).getValue(), 100);
    EXPECT_TRUE(find<lumo::zaf::ToggleButton>("sound-class40-enabled")->getModel().isSelected());
    pressButton("sound-class40-down");
    // std::to_string(-3) gives the id "sound-class-3-min".
    pressButton("sound-class-3-min");
    clickOn(*find("sound-class40-enabled"));
    soundPanel().resetToDefault();
    // After presses, a toggle, a reset and a revert, every table class must still hold its own
    // volume and stay on.
    soundPanel().revert();
    for (std::int32_t c = 0; c < tov::AudioManager::kClassCount; ++c) {
        EXPECT_EQ(audio_->audioClass(c)->volume, 5000 + c) << c;
        EXPECT_TRUE(audio_->audioClass(c)->enabled) << c;
    }
    // Reloading shows them full and on again.
    soundPanel().reload();
    pump();
    EXPECT_EQ(volumeSlider(40).getValue(), 100);
    EXPECT_TRUE(find<lumo::zaf::ToggleButton>("sound-class40-enabled")->getModel().isSelected());
}

TEST_F(AudioConfigPanelTest, TestMutesTheClassUntilTheWindowCloses) {
    constexpr std::int32_t kVoiceChannel = 5;
    constexpr std::int32_t kTestChannel = 9;
    // Class 1 plays kEffect on channel 9 at 8000 when tested; class 2 has no test sound.
    useClasses({audioClass(1, u"Voice", kTestChannel, kEffect, 8000), audioClass(2, u"Music")}, {audioTab()});
    audio_->play(kVoiceChannel, 1, kVoice, 10000, 0, 0);
    audio_->replay(kVoiceChannel, true, false);
    // The voice must really have a handle before the window opens, or its muting could not be
    // seen.
    ASSERT_NE(audio_->getSound(kVoiceChannel)->handle(), tov::Sound::kNoHandle);
    open();
    auto* test = find<lumo::zaf::PushButton>("sound-class1-test");
    EXPECT_TRUE(test->isVisible());
    clickOn(*test);

    // The voice is silent; the test sound plays on its channel in the class.
    EXPECT_EQ(audio_->getSound(kVoiceChannel)->handle(), tov::Sound::kNoHandle);
    const auto testSound = audio_->getSound(kTestChannel);
    ASSERT_NE(testSound, nullptr);
    EXPECT_EQ(testSound->resource(), kEffect);
    EXPECT_EQ(testSound->audioClass(), 1);
    // The test sound takes the class's TestVolume of 8000, not the voice's 10000.
    EXPECT_EQ(testSound->volume(), 8000);
    EXPECT_TRUE(testSound->isPlaying());
    EXPECT_TRUE(testSound->removeWhenStopped());
    // A second press replaces the test sound; the voice stays muted.
    clickOn(*test);
    // The check compares pointers: a second press puts a new sound object on channel 9.
    EXPECT_NE(audio_->getSound(kTestChannel), testSound);
    EXPECT_EQ(audio_->getSound(kVoiceChannel)->handle(), tov::Sound::kNoHandle);

    clickOn(window().getOkButton());
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(audio_->hasSound(kTestChannel));
    // Once the window closes, the test channel is empty and the voice has a handle again and is
    // enabled.
    EXPECT_NE(audio_->getSound(kVoiceChannel)->handle(), tov::Sound::kNoHandle);
    EXPECT_TRUE(audio_->getSound(kVoiceChannel)->enabled());
}

// A row's test channel may be one the game plays on: closing the window,
// by OK or by Cancel, leaves that sound playing when Test was not pressed.
TEST_F(AudioConfigPanelTest, ClosingTheWindowLeavesASoundItsTestDidNotStart) {
    constexpr std::int32_t kMusicChannel = 0;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Class 1's test channel is 0, the channel the music plays on, but Test is never pressed.
        useClasses({audioClass(1, u"Music", kMusicChannel, kEffect)}, {audioTab()});
        audio_->play(kMusicChannel, 1, kVoice, 10000, 0, 0);
        audio_->replay(kMusicChannel, true, false);
        const auto music = audio_->getSound(kMusicChannel);
        ASSERT_TRUE(music && music->isPlaying());
        open();
        clickOn(ok ? window().getOkButton() : window().getCancelButton());
        ASSERT_FALSE(isOpen());
        // The same object stays on channel 0, so closing neither removed nor replaced it.
        EXPECT_EQ(audio_->getSound(kMusicChannel), music);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_NE(music->handle(), tov::Sound::kNoHandle);
        // Dropping the command lets the next pass open a new one over the manager that useClasses
        // makes again.
        command_.reset();
    }
}

TEST_F(AudioConfigPanelTest, ResetTabOnAGeneralTabResetsItsWidgetsAndClasses) {
    addItem({.id = u"Volume", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 40,
             .defaultValue = 70});
    // The General tab lists the Volume item and "@AudioClasses", so its page holds two panels: the
    // item's widget and the sound rows.
    useClasses({audioClass(1, u"Voice")}, {generalTab({u"Volume", u"@AudioClasses"})});
    audio_->audioClass(1)->settingVolume = 6000;
    audio_->setClassVolume(1, 2000);
    open();
    auto* general = dynamic_cast<tov::GeneralConfigPanel*>(window().getPanels().at(0));
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(general->getPanels().size(), 2u);
    // The reset button lies in the first page of the tab header's page container, outside the
    // window's own panels.
    auto* reset = dynamic_cast<lumo::zaf::UIComponent*>(window().getTabHeader().getPageContainer()->getChild(0))
                      ->findById("reset-button");
    clickOn(*reset);
    // The reset only happens after the question box is answered Yes.
    clickOn(*boxButton("yes-button"));
    EXPECT_EQ(settings_->findItem(u"Volume")->getValue(), 70);
    EXPECT_EQ(find<lumo::zaf::Slider>("slider_Volume")->getValue(), 70);
    // One reset sets both the item, from 40 to its default 70, and class 1, from 2000 to its
    // default 6000, which shows as 60.
    EXPECT_EQ(audio_->audioClass(1)->volume, 6000);
    EXPECT_EQ(volumeSlider(1).getValue(), 60);
}

}  // namespace
