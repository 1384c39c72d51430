// The sample saved into a slot from the main menu, set up in the settings
// window and left by the menu's exit, alone and after the quick save, quick
// load and rewind in one run; then played again over what that run left:
// the settings hold, and fast forward runs through the text read before and
// stops at the first text not read yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "scenario/decoder/Decoder.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleImages.h"
#include "tests/programs/SampleSaveFlow.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

std::string utf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> settingsAndSaves(const std::string& home) {
    std::vector<std::string> names = fileNamesUnder(home + "/config");
    for (const std::string& name : fileNamesUnder(home + "/data")) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// What a save flow shows: the run ended well and left exactly the files,
// the slot holds the saved page with its chapter and the screen as its
// thumbnail, and the settings file the new speed and the key bindings.
void expectSavedFlow(const SavedFlow& flow, const std::vector<std::string>& files) {
    EXPECT_EQ(flow.run.failure, "");
    EXPECT_EQ(flow.run.exitCode, 0);
    for (const auto& line : flow.run.reported) ADD_FAILURE() << "reported: " << utf8(line);
    for (const auto& line : flow.run.errorLines) ADD_FAILURE() << "standard error: " << line;
    // The settings, the slot, the save at the exit and the system data: no
    // temporary file is left.
    EXPECT_EQ(settingsAndSaves(flow.home.path()), files);

    // The slot holds the second page, the first chapter's title and, as its
    // thumbnail, the screen the player saw, scaled.
    ASSERT_NE(flow.savedText.find(kInvitationEnd), std::u16string::npos) << utf8(flow.savedText);
    EXPECT_NE(flow.slotFile.find("/slot001.sdt"), std::string::npos) << flow.slotFile;
    ASSERT_TRUE(flow.slotSummary);
    const auto chapter = std::dynamic_pointer_cast<tov::ContextSummaryString>(flow.slotSummary->find("chapter"));
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->getValue(), kFirstChapter);
    const auto thumbnail = std::dynamic_pointer_cast<tov::ContextSummaryImage>(flow.slotSummary->find("thumbnail"));
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(sameColours(flow.scaledScreen.get(), thumbnail->getImage().get()));
    // A picture of the landscape, the figure and the text, not a blank one.
    ASSERT_TRUE(flow.scaledScreen);
    EXPECT_GT(colourCount(*flow.scaledScreen), 200u);

    // The slider changed the message speed, which the settings file keeps
    // with the key bindings.
    EXPECT_NE(flow.speedAfter, flow.speedBefore);
    const std::string settings = readText(findFileUnder(flow.home.path(), "Trial.reg"));
    char speedLine[64];
    std::snprintf(speedLine, sizeof speedLine, "\"UserMessageSpeed\"=dword:%08x\n",
                  static_cast<unsigned>(flow.speedAfter));
    EXPECT_NE(settings.find(speedLine), std::string::npos) << settings;
    const std::size_t bindings = settings.find("\\Trial\\keybindings]");
    ASSERT_NE(bindings, std::string::npos) << settings;
    for (const char* binding : {"=\"Scenario.MainMenu:MouseRButton\"", "=\"Scenario.QuickSave:Ctrl+S\"",
                                "=\"Scenario.FastForwardOn:Tab\"", "=\"Scenario.Config:F2\""})
        EXPECT_NE(settings.find(binding, bindings), std::string::npos) << binding;
}

TEST(SampleSaveFlow, TheSlotSaveTheSettingAndTheExitLeaveTheirFilesAndNoOther) {
    expectSavedFlow(savedFlow(), {"Trial.reg", "onexit.sdt", "persists.cfg", "slot001.sdt"});
}

// The whole chain in one run: the quick save on the second page, the quick
// load past the choice, BackSpace back to the first page, then the slot,
// the settings and the exit; the automatic save of the second chapter is
// gone at the end.
TEST(SampleSaveFlow, TheWholeChainFromTheQuickSaveToTheExitPlaysInOneRun) {
    const Steps quick = quickSaveLoadRewind();
    const std::unique_ptr<SavedFlow> flow = playSaveFlow(quick);
    expectSavedFlow(*flow, {"Trial.reg", "onexit.sdt", "persists.cfg", "quick0.sdt", "slot001.sdt"});
    const std::vector<PlayerView>& views = flow->run.views;
    ASSERT_GT(views.size(), quick.size());
    // The quick load brought back the page of the quick save; BackSpace the
    // page before it, where the slot flow begins.
    const PlayerView& quickSaved = views[1];
    const PlayerView& loaded = views[quick.size() - 1];
    const PlayerView& rewound = views[quick.size()];
    EXPECT_NE(quickSaved.text.find(kInvitationEnd), std::u16string::npos) << utf8(quickSaved.text);
    EXPECT_EQ(loaded.text, quickSaved.text);
    EXPECT_EQ(loaded.position, quickSaved.position);
    EXPECT_EQ(rewound.text, views[0].text);
    EXPECT_EQ(rewound.position, views[0].position);
    EXPECT_EQ(flow->savedText, quickSaved.text);
}

// Tab is held from the first page, read in the first run, and the game
// runs through it to the second, which the first run left unread, and stays
// there; the message speed set in the first run holds from the start.
TEST(SampleSaveFlow, ASecondRunFastForwardsThroughReadTextAndStopsAtUnreadText) {
    const SavedFlow& flow = savedFlow();
    ASSERT_EQ(flow.run.exitCode, 0);
    TempDir home("velmarin-read-marks");
    copyHome(flow.home.path(), home.path());

    std::int32_t speedAtStart = -1;
    PlayerStep holdTab = PlayerStep::keyDown(Awaits::kClickWait, SDLK_TAB, SDL_SCANCODE_TAB);
    holdTab.action = [&](tov::AppSystem& system) {
        speedAtStart = system.getUserSettingManager()->findItem(u"UserMessageSpeed")->getValue();
    };
    // The next wait is reached without a click; Tab stays down for a second
    // and the game stays at that wait.
    PlayerStep stopped = PlayerStep::act(Awaits::kClickWait, nullptr);
    std::chrono::steady_clock::time_point stoppedAt;
    stopped.action = [&stoppedAt](tov::AppSystem&) { stoppedAt = std::chrono::steady_clock::now(); };
    PlayerStep still = PlayerStep::keyUp(Awaits::kIdleAtWait, SDLK_TAB, SDL_SCANCODE_TAB);
    still.when([&stoppedAt](tov::AppSystem&) {
        return std::chrono::steady_clock::now() - stoppedAt > std::chrono::seconds(1);
    });
    Steps steps = {holdTab, stopped, still};
    for (const PlayerStep& step : exitByMenu()) steps.push_back(step);
    const SampleRun run = playSample(home.path(), std::move(steps));
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8(line);

    EXPECT_EQ(speedAtStart, flow.speedAfter);
    ASSERT_GE(run.views.size(), 3u);
    EXPECT_NE(run.views[0].text.find(kWelcomeEnd), std::u16string::npos) << utf8(run.views[0].text);
    EXPECT_NE(run.views[1].text.find(kInvitationEnd), std::u16string::npos) << utf8(run.views[1].text);
    EXPECT_EQ(run.views[2].text, run.views[1].text);
    EXPECT_EQ(run.views[2].position, run.views[1].position);
}

}  // namespace
}  // namespace velmarin::test::sample
