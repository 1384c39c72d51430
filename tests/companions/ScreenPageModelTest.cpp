/*
 * Tests ScreenPageModel against a settings file written into the fixture's configuration folder
 * and a fake list of display modes. A page is used in the dialog's order: loadSettings reads the
 * stored values, fillModeLists builds the resolution, depth and rate lists from the modes with a
 * fixed first entry, and showSettings turns values into control states. readControls and
 * saveSettings go the other way. The cases cover how stored, forced and unoffered values show, how
 * the lists filter and deduplicate modes, how controls map back to values, and how the enables
 * follow their check boxes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/ScreenPageModel.h"
#include "tests/platform/SettingsFolderFixture.h"

using lumo::core::DisplayMode;
using tov5settings::Resolution;
using tov5settings::ScreenPageControls;
using tov5settings::ScreenPageModel;
using tov5settings::ScreenPageValues;

namespace {

// Hands the page whatever modes a test puts in modes; each mode is width, height, rate and bits,
// as the expected lists show.
class FakeModeSource final : public tov5settings::DisplayModeSource {
public:
    std::vector<DisplayMode> displayModes() override { return modes; }
    std::vector<DisplayMode> modes;
};

// Builds a forced-status map in which the setting's name maps to a map whose DefaultValue is the
// given integer.
tov::SecOptionMapPtr forcedStatus(const std::string& name, std::int32_t value) {
    auto setting = std::make_shared<tov::SecOptionMap>();
    setting->entries["DefaultValue"] = std::make_shared<tov::SecOptionInteger>(value);
    auto forced = std::make_shared<tov::SecOptionMap>();
    forced->entries[name] = setting;
    return forced;
}

class ScreenPageModelTest : public velmarin::test::SettingsFolderFixture {
protected:
    // Every test sees the game Maker/Game with a 640 x 480 minimum and three modes, two of them 32
    // bits at 60 Hz and one of 16 bits at 75 Hz. The Maker folder is made so that store can write
    // into it.
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        context_.manufacturer = u"Maker";
        context_.application = u"Game";
        context_.minWidth = 640;
        context_.minHeight = 480;
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        modes_.modes = {{800, 600, 60, 32}, {640, 480, 60, 32}, {1024, 768, 75, 16}};
    }

    // Writes the game's settings file in registry-export form under its key; values is the body of
    // that key, one name=value line each.
    void store(const std::string& values) {
        writeText(config() + "/Maker/Game.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n" + values +
                      "\n");
    }

    // The page as the dialog opens it.
    ScreenPageControls open(ScreenPageModel& page) {
        // Loads, fills the lists, then shows, in the dialog's order; stored values the modes lack
        // appear in the lists after this.
        page.loadSettings();
        page.fillModeLists();
        ScreenPageControls controls;
        page.showSettings(controls);
        return controls;
    }

    companion::CompanionContext context_;
    FakeModeSource modes_;
};

// The controls expected with nothing stored: index 0 in each list, stretching on with the
// keep-inside radio, and radios enabled. Every other field keeps ScreenPageControls' own initial
// value.
ScreenPageControls defaultControls() {
    ScreenPageControls c;
    c.resolution = c.depth = c.rate = 0;
    c.fitScreen = true;
    c.stretchKeepInside = true;
    c.radiosEnabled = true;
    return c;
}

// Compares field by field, so a failure names the control that differs.
void expectControls(const ScreenPageControls& actual, const ScreenPageControls& expected) {
    EXPECT_EQ(actual.changeDisplayMode, expected.changeDisplayMode);
    EXPECT_EQ(actual.resolution, expected.resolution);
    EXPECT_EQ(actual.depth, expected.depth);
    EXPECT_EQ(actual.rate, expected.rate);
    EXPECT_EQ(actual.fitScreen, expected.fitScreen);
    EXPECT_EQ(actual.stretchKeepInside, expected.stretchKeepInside);
    EXPECT_EQ(actual.stretchCover, expected.stretchCover);
    EXPECT_EQ(actual.stretchIgnoreAspect, expected.stretchIgnoreAspect);
    EXPECT_EQ(actual.windowResizable, expected.windowResizable);
    EXPECT_EQ(actual.listsEnabled, expected.listsEnabled);
    EXPECT_EQ(actual.radiosEnabled, expected.radiosEnabled);
}

}  // namespace

TEST_F(ScreenPageModelTest, NothingStoredShowsTheDefaults) {
    ScreenPageModel page(context_, modes_);
    expectControls(open(page), defaultControls());
    // With nothing stored, the values equal a value-initialised ScreenPageValues.
    EXPECT_EQ(page.values(), ScreenPageValues{});
    EXPECT_EQ(page.resolutionTexts()[0], u"自動");
    EXPECT_EQ(page.depthTexts()[0], u"自動");
    EXPECT_EQ(page.rateTexts()[0], u"自動");
}

TEST_F(ScreenPageModelTest, StoredValuesAreShown) {
    struct Case {
        const char* what;
        std::string stored;
        tov::SecOptionMapPtr forced;
        void (*change)(ScreenPageControls&);
    };
    // Stored dwords are hex. 0x400 x 0x300 is 1024 x 768, at index 3 after the first entry, 800 x
    // 600 and 640 x 480. 0x7b x 0x2d is 123 x 45, appended at index 4. 24 bits and 144 Hz (0x18,
    // 0x90) are appended at index 3 of their lists. A zero height, a string where a dword belongs,
    // and a non-integer forced default all show the defaults. A stored value wins over a forced
    // default.
    const Case cases[] = {
        {"a width without a height", "\"FullscreenWidth\"=dword:00000400\n\"FullscreenHeight\"=dword:00000000\n",
         nullptr, [](ScreenPageControls&) {}},
        {"a listed resolution", "\"FullscreenWidth\"=dword:00000400\n\"FullscreenHeight\"=dword:00000300\n", nullptr,
         [](ScreenPageControls& c) { c.resolution = 3; }},
        {"a resolution the display does not offer",
         "\"FullscreenWidth\"=dword:0000007b\n\"FullscreenHeight\"=dword:0000002d\n", nullptr,
         [](ScreenPageControls& c) { c.resolution = 4; }},
        {"depth and rate not offered", "\"FullscreenBits\"=dword:00000018\n\"FullscreenFreq\"=dword:00000090\n",
         nullptr,
         [](ScreenPageControls& c) {
             c.depth = 3;
             c.rate = 3;
         }},
        // The game shows its picture centred and unscaled, which none of the radios offers.
        {"stretch method 3", "\"FullscreenStretchMethod\"=dword:00000003\n", nullptr,
         [](ScreenPageControls& c) { c.stretchKeepInside = false; }},
        // The game draws any other method as method 0.
        {"stretch method 4", "\"FullscreenStretchMethod\"=dword:00000004\n", nullptr, [](ScreenPageControls&) {}},
        {"stretch method -1", "\"FullscreenStretchMethod\"=dword:ffffffff\n", nullptr, [](ScreenPageControls&) {}},
        {"stretch method 1", "\"FullscreenStretchMethod\"=dword:00000001\n", nullptr,
         [](ScreenPageControls& c) {
             c.stretchKeepInside = false;
             c.stretchCover = true;
         }},
        {"stretch method 2", "\"FullscreenStretchMethod\"=dword:00000002\n", nullptr,
         [](ScreenPageControls& c) {
             c.stretchKeepInside = false;
             c.stretchIgnoreAspect = true;
         }},
        {"the mode change on", "\"NoChangeDisplayMode\"=dword:00000000\n", nullptr,
         [](ScreenPageControls& c) { c.changeDisplayMode = c.listsEnabled = true; }},
        {"no stretching", "\"FitScreenInFullscreenMode\"=dword:00000000\n", nullptr,
         [](ScreenPageControls& c) { c.fitScreen = c.radiosEnabled = false; }},
        {"a value of another type", "\"WindowResizable\"=\"1\"\n", nullptr, [](ScreenPageControls&) {}},
        {"forced resizable", "", forcedStatus("WindowResizable", 1),
         [](ScreenPageControls& c) { c.windowResizable = true; }},
        {"forced resizable, stored off", "\"WindowResizable\"=dword:00000000\n", forcedStatus("WindowResizable", 1),
         [](ScreenPageControls&) {}},
        {"forced mode change", "", forcedStatus("NoChangeDisplayMode", 0),
         [](ScreenPageControls& c) { c.changeDisplayMode = c.listsEnabled = true; }},
        {"forced no stretching", "", forcedStatus("FitScreenInFullscreenMode", 0),
         [](ScreenPageControls& c) { c.fitScreen = c.radiosEnabled = false; }},
        {"a forced default that is not an integer", "",
         [] {
             auto forced = forcedStatus("WindowResizable", 1);
             tov::castToOptionMap(forced->find("WindowResizable"))->entries["DefaultValue"] =
                 std::make_shared<tov::SecOptionString>(u"1");
             return forced;
         }(),
         [](ScreenPageControls&) {}},
    };
    // Each case stores its own values and forced defaults before a fresh page is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.stored);
        context_.forcedStatus = c.forced;
        ScreenPageModel page(context_, modes_);
        ScreenPageControls expected = defaultControls();
        // The expected controls are the defaults with only this case's differences applied.
        c.change(expected);
        expectControls(open(page), expected);
    }
}

TEST_F(ScreenPageModelTest, AStoredModeTheDisplayDoesNotOfferIsAppendedAndSelected) {
    // 0x7b x 0x2d is 123 x 45, below the 640 x 480 minimum, yet the stored resolution is still
    // listed.
    store("\"FullscreenWidth\"=dword:0000007b\n\"FullscreenHeight\"=dword:0000002d\n");
    ScreenPageModel page(context_, modes_);
    const ScreenPageControls controls = open(page);
    EXPECT_EQ(page.resolutionTexts(),
              (std::vector<std::u16string>{u"自動", u"800 x 600", u"640 x 480", u"1024 x 768", u"123 x 45"}));
    EXPECT_EQ(controls.resolution, 4);
}

TEST_F(ScreenPageModelTest, TheListsKeepTheFirstAppearanceOfEachValueAboveItsMinimum) {
    // Duplicates keep their first position. 320 x 240 and 640 x 479 fall below 640 x 480. 8 and 15
    // bits and 0 and 29 Hz are left out, while 16 bits and 30 Hz stay.
    modes_.modes = {{800, 600, 60, 32}, {640, 480, 60, 32}, {1024, 768, 75, 16}, {800, 600, 30, 8},
                    {320, 240, 29, 24}, {800, 600, 60, 32}, {640, 479, 0, 15}};
    ScreenPageModel page(context_, modes_);
    open(page);
    EXPECT_EQ(page.resolutionTexts(), (std::vector<std::u16string>{u"自動", u"800 x 600", u"640 x 480", u"1024 x 768"}));
    EXPECT_EQ(page.depthTexts(), (std::vector<std::u16string>{u"自動", u"32 ビット", u"16 ビット", u"24 ビット"}));
    EXPECT_EQ(page.rateTexts(), (std::vector<std::u16string>{u"自動", u"60 ヘルツ", u"75 ヘルツ", u"30 ヘルツ"}));

    // A scenario without a minimum size offers every resolution.
    context_.minWidth = context_.minHeight = 0;
    // open calls fillModeLists again, and the lists are rebuilt from the modes with the new
    // minimum rather than added to.
    open(page);
    EXPECT_EQ(page.lists().resolutions,
              (std::vector<Resolution>{{0, 0}, {800, 600}, {640, 480}, {1024, 768}, {320, 240}, {640, 479}}));
}

// A desktop that reports only its current mode (Wayland) still lists the
// stored values, and OK without a change writes them back.
TEST_F(ScreenPageModelTest, OnlyTheCurrentModeReportedKeepsTheStoredValues) {
    // Stored 0x500 x 0x2d0 is 1280 x 720, 0x10 is 16 bits and 0x90 is 144 Hz. None of these
    // belongs to the one reported mode, so each is appended at index 2.
    modes_.modes = {{1920, 1080, 60, 32}};
    store("\"NoChangeDisplayMode\"=dword:00000000\n\"FullscreenWidth\"=dword:00000500\n"
          "\"FullscreenHeight\"=dword:000002d0\n\"FullscreenBits\"=dword:00000010\n"
          "\"FullscreenFreq\"=dword:00000090\n");
    ScreenPageModel page(context_, modes_);
    const ScreenPageControls controls = open(page);
    EXPECT_EQ(page.resolutionTexts(), (std::vector<std::u16string>{u"自動", u"1920 x 1080", u"1280 x 720"}));
    EXPECT_EQ(page.depthTexts(), (std::vector<std::u16string>{u"自動", u"32 ビット", u"16 ビット"}));
    EXPECT_EQ(page.rateTexts(), (std::vector<std::u16string>{u"自動", u"60 ヘルツ", u"144 ヘルツ"}));
    EXPECT_EQ(controls.resolution, 2);
    EXPECT_EQ(controls.depth, 2);
    EXPECT_EQ(controls.rate, 2);

    // Reading the untouched controls must give back the same values, and saving must store them so
    // that a fresh page loads the same.
    const ScreenPageValues before = page.values();
    page.readControls(controls);
    EXPECT_EQ(page.values(), before);
    ASSERT_TRUE(page.saveSettings());
    ScreenPageModel reread(context_, modes_);
    reread.loadSettings();
    EXPECT_EQ(reread.values(), before);
}

TEST_F(ScreenPageModelTest, ControlsAreReadBackIntoTheValues) {
    ScreenPageModel page(context_, modes_);
    ScreenPageControls controls = open(page);
    controls.changeDisplayMode = true;
    controls.resolution = 3;
    controls.depth = 2;
    controls.rate = 2;
    controls.fitScreen = false;
    controls.stretchKeepInside = false;
    controls.stretchIgnoreAspect = true;
    controls.windowResizable = true;
    page.readControls(controls);
    // Index 3 is 1024 x 768, depth 2 is 16 bits, rate 2 is 75 Hz and the ignore-aspect radio is
    // method 2. The field order is mode change, width, height, bits, rate, stretching, method,
    // resizable.
    ScreenPageValues expected{true, 1024, 768, 16, 75, false, 2, true};
    EXPECT_EQ(page.values(), expected);

    // No selection, or one past the list, keeps the value, and so do radios none of which is on.
    controls.resolution = -1;
    controls.depth = 99;
    controls.rate = -1;
    controls.stretchIgnoreAspect = false;
    page.readControls(controls);
    EXPECT_EQ(page.values(), expected);
}

// A stretch method the page has no radio for is kept by OK: the game goes on
// drawing its picture the way it did. A radio chosen replaces it.
TEST_F(ScreenPageModelTest, AStretchMethodWithoutItsRadioIsWrittenBackAsStored) {
    // Method 3 shows with no radio on.
    store("\"FullscreenStretchMethod\"=dword:00000003\n");
    ScreenPageModel page(context_, modes_);
    ScreenPageControls controls = open(page);
    page.readControls(controls);
    ASSERT_TRUE(page.saveSettings());
    ScreenPageModel reread(context_, modes_);
    reread.loadSettings();
    EXPECT_EQ(reread.values().fullscreenStretchMethod, 3);

    // stretchKeepInside is still off from open, so cover is the only radio on and method 1 is
    // stored.
    controls.stretchCover = true;
    page.readControls(controls);
    ASSERT_TRUE(page.saveSettings());
    // reread is loaded again from the file just saved.
    reread.loadSettings();
    EXPECT_EQ(reread.values().fullscreenStretchMethod, 1);
}

TEST_F(ScreenPageModelTest, TheListsAndTheRadiosFollowTheirCheckBoxes) {
    ScreenPageControls controls;
    // All four combinations: each enable follows only its own check box.
    for (const bool change : {false, true}) {
        for (const bool fit : {false, true}) {
            controls.changeDisplayMode = change;
            controls.fitScreen = fit;
            ScreenPageModel::updateEnables(controls);
            EXPECT_EQ(controls.listsEnabled, change);
            EXPECT_EQ(controls.radiosEnabled, fit);
        }
    }
}
