// A general tab under the built-in sheet: a slider and a check box in one
// category, the message preview and three sound rows of a class tree in the
// next, over the 640 x 480 screen, drawn by the portable paths.

#include <gtest/gtest.h>

#include "tests/menus/AudioConfigFixture.h"
#include "tests/support/SimdSwitch.h"

namespace {

using velmarin::test::AudioConfigFixture;

class GeneralTabRenderTest : public AudioConfigFixture {};

TEST_F(GeneralTabRenderTest, LooksLikeTheGoldenPicture) {
    addItem({.id = u"Volume", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 60,
             .minCaption = u"Low", .maxCaption = u"High"});
    addItem({.id = u"Fullscreen", .kind = tov::SettingItem::kKindSwitch, .min = 0, .max = 1, .value = 1});
    useClasses({audioClass(0, u"Master"), audioClass(2, u"Voice", 9, audiotest::kEffect), audioClass(1, u"Music")},
               {generalTab({u"Volume", u"Fullscreen", u"-", u"@MessagePreview", u"@AudioClasses"}), audioTab()});
    ASSERT_TRUE(audio_->setClassParent(1, 0));
    ASSERT_TRUE(audio_->setClassParent(2, 0));
    audio_->setClassVolume(1, 4000);
    audio_->audioClass(2)->enabled = false;
    open();
    // The portable drawing paths, so the picture is the same on every processor.
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("config_general_tab.png", *paint());
}

}  // namespace
