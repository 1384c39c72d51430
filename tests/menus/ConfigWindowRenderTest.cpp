// The settings window's look under the built-in sheet: a general tab of four
// widgets beside two more tabs, over the backdrop of the 640 x 480 screen,
// drawn by the portable paths.

#include <gtest/gtest.h>

#include "tests/menus/ConfigFixture.h"
#include "tests/support/SimdSwitch.h"

namespace {

using velmarin::test::ConfigFixture;

class ConfigWindowRenderTest : public ConfigFixture {};

TEST_F(ConfigWindowRenderTest, LooksLikeTheGoldenPicture) {
    addItem({.id = u"Speed", .kind = tov::SettingItem::kKindChoice, .min = 0, .max = 2, .value = 1,
             .choices = {u"Slow", u"Normal", u"Fast"}});
    addItem({.id = u"Volume", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 60,
             .minCaption = u"Low", .maxCaption = u"High"});
    addItem({.id = u"Fullscreen", .kind = tov::SettingItem::kKindSwitch, .min = 0, .max = 1, .value = 1});
    addItem({.id = u"Voice", .kind = tov::SettingItem::kKindString, .choices = {u"Alice", u"Bob"}, .string = u"Bob"});
    useTabs({tab(u"General", u"General"), tab(u"Sound", u"Audio"), tab(u"Keys", u"Key")});
    open();
    // The portable drawing paths, so the picture is the same on every processor.
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("config_window.png", *paint());
}

}  // namespace
