// The main menu's look under the built-in sheet: a cancel item, a selected
// toggle, a disabled command, an open item and a submenu shown beside its
// button, the pointer resting on one of its items, over the backdrop of the
// 640 x 480 screen, drawn by the portable paths.

#include <gtest/gtest.h>

#include "tests/menus/MainMenuFixture.h"
#include "tests/support/SimdSwitch.h"

namespace {

using velmarin::test::MainMenuFixture;

class MainMenuRenderTest : public MainMenuFixture {};

TEST_F(MainMenuRenderTest, LooksLikeTheGoldenPicture) {
    addCommand(u"Save");
    addCommand(u"Load").disable();
    addCommand(u"FastForwardOn").disable();
    addCommand(u"FastForwardOff");
    addCommand(u"Config");
    useItems({entry({{"Name", text(u"Fast forward")}, {"On", text(u"FastForwardOn")}, {"Off", text(u"FastForwardOff")}}),
              entry({{"Type", text(u"Single")}, {"Name", text(u"Load")}, {"On", text(u"Load")}}),
              subMenu(u"more", u"More", {entry({{"Type", text(u"Single")}, {"Name", text(u"Save")}, {"On", text(u"Save")}}),
                                          entry({{"Type", text(u"Single")}, {"Name", text(u"Settings")}, {"On", text(u"Config")}})}),
              entry({{"Type", text(u"OpenExternal")}, {"Id", text(u"web")}, {"Name", text(u"Web site")},
                     {"Path", text(u"https://example.org/")}}),
              entry({{"Type", text(u"Cancel")}, {"Name", text(u"Close")}})});
    open(180, 140);
    clickOn(*button("buttonmore"));
    ASSERT_EQ(window().getOpenSubMenus().size(), 1u);
    // The pointer rests on the submenu's second item.
    const auto at = centreOf(*button("buttonConfig"));
    root_.mouseMove(at.x, at.y, 0);
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("main_menu.png", *paint());
}

}  // namespace
