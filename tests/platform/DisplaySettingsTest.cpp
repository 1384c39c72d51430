/*
 * Checks reading and writing of the display settings through AppSettings, and how a stored stretch
 * method maps to the one that is drawn. The fixture writes stored values as a registry-export text
 * file under the settings folder. Each case reads over a known starting set, so a value the reader
 * rejects leaves its field as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/util/AppSettings.h"
#include "platform/util/DisplaySettings.h"
#include "tests/platform/SettingsFolderFixture.h"

using lumo::util::DisplaySettings;

namespace {

class DisplaySettingsTest : public velmarin::test::SettingsFolderFixture {
protected:
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
    }

    // Writes the given value lines as the Maker\Game key of a .reg file and opens that maker and
    // game's settings with false as second argument. It returns a copy of before with whatever the
    // reader accepted laid over it.
    DisplaySettings readOver(const std::string& values, const DisplaySettings& before) {
        writeText(config() + "/Maker/Game.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n" + values +
                      "\n");
        lumo::util::AppSettings settings(u"Maker", u"Game");
        EXPECT_TRUE(settings.open(u"", false));
        DisplaySettings read = before;
        lumo::util::readDisplaySettings(settings, read);
        return read;
    }
};

}  // namespace

TEST_F(DisplaySettingsTest, StoredValuesReplaceTheFieldsTheirRulesTake) {
    const DisplaySettings before{true, 800, 600, 32, 60, false, 2, true};
    // Copies before and applies one change, so each expected value names only the fields its case
    // should alter.
    const auto with = [&before](auto change) {
        DisplaySettings values = before;
        change(values);
        return values;
    };
    struct Case {
        const char* what;
        std::string stored;
        DisplaySettings expected;
    };
    // The dwords are hexadecimal: 500 and 400 give 1280 by 1024, and 10 and 4b give 16 bits at 75
    // Hz. Width and height are taken only together and with a nonzero height, and a zero depth or
    // rate is ignored. Stretch methods 0, 3 and 7 are kept, while -1 and text are not.
    // NoChangeDisplayMode set to 1 clears changeDisplayMode, and 2 for FitScreenInFullscreenMode
    // sets it.
    const Case cases[] = {
        {"nothing stored", "", before},
        {"a width without a height", "\"FullscreenWidth\"=dword:00000500\n", before},
        {"a zero height", "\"FullscreenWidth\"=dword:00000500\n\"FullscreenHeight\"=dword:00000000\n", before},
        {"width and height",
         "\"FullscreenWidth\"=dword:00000500\n\"FullscreenHeight\"=dword:00000400\n",
         with([](DisplaySettings& v) {
             v.fullscreenWidth = 1280;
             v.fullscreenHeight = 1024;
         })},
        {"zero depth and rate", "\"FullscreenBits\"=dword:00000000\n\"FullscreenFreq\"=dword:00000000\n", before},
        {"depth and rate", "\"FullscreenBits\"=dword:00000010\n\"FullscreenFreq\"=dword:0000004b\n",
         with([](DisplaySettings& v) {
             v.fullscreenBits = 16;
             v.fullscreenFreq = 75;
         })},
        {"stretch method 0", "\"FullscreenStretchMethod\"=dword:00000000\n",
         with([](DisplaySettings& v) { v.fullscreenStretchMethod = 0; })},
        {"stretch method 3", "\"FullscreenStretchMethod\"=dword:00000003\n",
         with([](DisplaySettings& v) { v.fullscreenStretchMethod = 3; })},
        {"stretch method 7", "\"FullscreenStretchMethod\"=dword:00000007\n",
         with([](DisplaySettings& v) { v.fullscreenStretchMethod = 7; })},
        {"stretch method -1", "\"FullscreenStretchMethod\"=dword:ffffffff\n", before},
        {"stretch method as text", "\"FullscreenStretchMethod\"=\"0\"\n", before},
        {"the switches", "\"NoChangeDisplayMode\"=dword:00000001\n\"FitScreenInFullscreenMode\"=dword:00000002\n"
                         "\"WindowResizable\"=dword:00000000\n",
         with([](DisplaySettings& v) {
             v.changeDisplayMode = false;
             v.fitScreenInFullscreenMode = true;
             v.windowResizable = false;
         })},
        {"a switch as text", "\"WindowResizable\"=\"0\"\n", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOver(c.stored, before), c.expected);
    }
}

TEST_F(DisplaySettingsTest, WhatIsWrittenIsReadBack) {
    const DisplaySettings written{true, 1024, 768, 16, 75, false, 3, true};
    {
        // The inner scope ends the writing AppSettings, opened with true, before a second one
        // opened with false reads the same category back.
        lumo::util::AppSettings settings(u"Maker", u"Game");
        ASSERT_TRUE(settings.open(u"Category", true));
        lumo::util::writeDisplaySettings(settings, written);
        ASSERT_FALSE(settings.hasError());
    }
    lumo::util::AppSettings settings(u"Maker", u"Game");
    ASSERT_TRUE(settings.open(u"Category", false));
    DisplaySettings read;
    lumo::util::readDisplaySettings(settings, read);
    EXPECT_EQ(read, written);
}

// Stored 0 to 3 draw as the four methods in order, while 4, -1 and INT32_MAX draw as fit. So a
// stored 7, which the reader keeps, still draws as fit.
TEST(DisplaySettingsStretch, EveryStoredMethodDrawsAsOneOfTheFour) {
    const struct {
        std::int32_t stored;
        lumo::util::StretchMethod drawn;
    } cases[] = {{0, lumo::util::kStretchFit},      {1, lumo::util::kStretchFill}, {2, lumo::util::kStretchFull},
                 {3, lumo::util::kStretchCentred}, {4, lumo::util::kStretchFit},  {-1, lumo::util::kStretchFit},
                 {INT32_MAX, lumo::util::kStretchFit}};
    for (const auto& c : cases) EXPECT_EQ(lumo::util::drawnStretchMethod(c.stored), c.drawn) << c.stored;
}
