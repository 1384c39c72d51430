// The bundled sample with "resume on start" ticked: a player who plays it to
// its end, where the scenario ends the game, finds the title at the next
// start, and no resume file; one who leaves it by the main menu's exit on a
// page finds that page again at the next start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/SettingItemResumeOnStartup.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/TempDir.h"

namespace velmarin::test::sample {
namespace {

std::string resumeUtf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

TEST(SampleResume, AGamePlayedToItsEndStartsAtTheTitleAndOneLeftOnAPageGoesOnFromThere) {
    TempDir home("velmarin-sample-resume");
    const auto resumeFile = [&home] { return findFileUnder(home.file("data"), "resume.cfg"); };

    // The player ticks the setting on the first page, then plays to the end.
    PlayerStep tick = clickAtWait();
    tick.action = [](tov::AppSystem& system) {
        ASSERT_TRUE(system.getResumeSetting());
        system.getResumeSetting()->setBool(true);
    };
    const SampleRun ended = playSample(
        home.path(), {tick, enterAtWait(), downAtChoice(-1), downAtChoice(0), enterAtChoice(1), clickAtWait(),
                      clickAtWait()});
    EXPECT_EQ(ended.failure, "");
    EXPECT_EQ(ended.exitCode, 0);
    ASSERT_EQ(ended.views.size(), 7u);
    EXPECT_NE(ended.views.back().text.find(kClosingEnd), std::u16string::npos);
    EXPECT_EQ(resumeFile(), "");

    // The next start shows the title; the player starts, and leaves on the
    // first page.
    const SampleRun left = playSample(home.path(), exitByMenu());
    EXPECT_EQ(left.failure, "");
    EXPECT_EQ(left.exitCode, 0);
    ASSERT_FALSE(left.views.empty());
    EXPECT_NE(left.views[0].text.find(kWelcomeEnd), std::u16string::npos) << resumeUtf8(left.views[0].text);
    EXPECT_NE(resumeFile(), "");

    // The start after that goes on from that page, without the title.
    const SampleRun resumed = playSample(home.path(), exitByMenu(), {.fromTheTitle = false});
    EXPECT_EQ(resumed.failure, "");
    EXPECT_EQ(resumed.exitCode, 0);
    ASSERT_FALSE(resumed.views.empty());
    EXPECT_NE(resumed.views[0].text.find(kWelcomeEnd), std::u16string::npos) << resumeUtf8(resumed.views[0].text);
    for (const auto& line : ended.reported) ADD_FAILURE() << "reported: " << resumeUtf8(line);
    for (const auto& line : left.reported) ADD_FAILURE() << "reported: " << resumeUtf8(line);
    for (const auto& line : resumed.reported) ADD_FAILURE() << "reported: " << resumeUtf8(line);
}

}  // namespace
}  // namespace velmarin::test::sample
