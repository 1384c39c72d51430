// The sample started again over what a first run left: the load window shows
// the slot saved from the menu and the save at the exit, and loading the slot
// brings its page back; a slot whose bytes are damaged is shown empty or
// fails to load with the game's message, and the game goes on. A game killed
// inside the second chapter is offered its automatic save at the next start,
// and Yes goes back to that chapter's start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"
#include "game/AppSystem.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/Utf8.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/SummaryDate.h"
#include "save/window/SaveSlotButton.h"
#include "save/window/SaveWindow.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleImages.h"
#include "tests/programs/SampleSaveFlow.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelfRun.h"
#include "tests/support/ToolRunner.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "toolkit/dialogs/MessageBoxZaf.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/TextLabel.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;
using Answer = tov::StartUpBox::Answer;

std::string secondStartUtf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

// What the load window showed of a slot.
struct SlotSeen {
    bool hasData = false;
    bool enabled = false;
    std::u16string chapter;
    std::u16string date;
    std::shared_ptr<lumo::image::Image> thumbnail;
};

SlotSeen seen(pwlsys::SaveSlotButton& button) {
    return {button.hasData(), button.isEnabled(), button.getChapter(), button.getDateLabel().getText(),
            button.getThumbnailLabel().getImage()};
}

TEST(SampleSecondStart, TheLoadWindowShowsTheSavedSlotsAndLoadingTheSlotBringsItsPageBack) {
    const SavedFlow& flow = savedFlow();
    ASSERT_EQ(flow.run.exitCode, 0);
    TempDir home("velmarin-second-start");
    copyHome(flow.home.path(), home.path());

    bool loadMode = false;
    SlotSeen slot;
    SlotSeen onExit;
    Steps steps = saveOrLoadSlot(false, kSavedSlot, Awaits::kClickWait);
    // In the window, before the slot is clicked.
    steps[2].action = [&](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        loadMode = !window->isSaveMode();
        slot = seen(window->getSlotButton(kSavedSlot));
        if (window->getSaveOnExitButton()) onExit = seen(*window->getSaveOnExitButton());
    };
    // Loaded: the saved page is back.
    steps.push_back(PlayerStep::act(Awaits::kClickWait, nullptr));
    for (const PlayerStep& step : exitByMenu()) steps.push_back(step);
    const SampleRun run = playSample(home.path(), std::move(steps));
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << secondStartUtf8(line);

    ASSERT_TRUE(flow.slotSummary);
    EXPECT_TRUE(loadMode);
    EXPECT_TRUE(slot.hasData);
    EXPECT_TRUE(slot.enabled);
    EXPECT_EQ(slot.chapter, kFirstChapter);
    const auto date = std::dynamic_pointer_cast<tov::ContextSummaryDate>(flow.slotSummary->find("date"));
    ASSERT_TRUE(date);
    EXPECT_FALSE(slot.date.empty());
    EXPECT_EQ(slot.date, tov::formatSummaryDate(date.get()));
    EXPECT_TRUE(sameColours(flow.scaledScreen.get(), slot.thumbnail.get()));
    // The save at the first run's exit, made in the first chapter too.
    EXPECT_TRUE(onExit.hasData);
    EXPECT_EQ(onExit.chapter, kFirstChapter);
    EXPECT_FALSE(onExit.date.empty());

    ASSERT_EQ(run.views.size(), 8u);
    EXPECT_NE(run.views[0].text.find(kWelcomeEnd), std::u16string::npos) << secondStartUtf8(run.views[0].text);
    EXPECT_EQ(run.views[4].text, flow.savedText);
    EXPECT_EQ(run.views[4].position, flow.savedPosition);
}

// The slot's file copied twice with bytes flipped: in the file's first bytes
// (slot 2), so that its summary cannot be read, and in the tag of the
// history behind the body (slot 3), which only loading reads.
TEST(SampleSecondStart, ASlotWithFlippedBytesShowsEmptyOrFailsToLoadAndTheGameGoesOn) {
    const SavedFlow& flow = savedFlow();
    ASSERT_EQ(flow.run.exitCode, 0);
    TempDir home("velmarin-damaged-slots");
    copyHome(flow.home.path(), home.path());
    const std::string slotFile = findFileUnder(home.path(), "slot001.sdt");
    ASSERT_FALSE(slotFile.empty());
    const std::vector<std::uint8_t> saved = readAll(slotFile);
    const std::string folder = std::filesystem::path(slotFile).parent_path().string();

    std::vector<std::uint8_t> headFlipped = saved;
    for (std::size_t i = 0; i < 4 && i < headFlipped.size(); ++i) headFlipped[i] ^= 0xFF;
    ASSERT_TRUE(writeAll(folder + "/slot002.sdt", headFlipped));
    const std::string historyTag = "GCQI";
    const auto tag = std::search(saved.begin(), saved.end(), historyTag.begin(), historyTag.end());
    ASSERT_NE(tag, saved.end()) << "the save holds its history";
    std::vector<std::uint8_t> tailFlipped = saved;
    for (std::size_t i = 0; i < historyTag.size(); ++i) tailFlipped[(tag - saved.begin()) + i] ^= 0xFF;
    ASSERT_TRUE(writeAll(folder + "/slot003.sdt", tailFlipped));

    SlotSeen headSlot;
    SlotSeen tailSlot;
    std::u16string message;
    Steps steps = saveOrLoadSlot(false, 3, Awaits::kClickWait);
    steps[2].action = [&](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        headSlot = seen(window->getSlotButton(2));
        tailSlot = seen(window->getSlotButton(3));
    };
    // The file is refused as it is read: the message, answered with Enter;
    // the window stays open and is closed; the game goes on where it was.
    PlayerStep answer = PlayerStep::key(Awaits::kSaveWindowMessage, -1, SDLK_RETURN, SDL_SCANCODE_RETURN);
    answer.action = [&message](tov::AppSystem& system) {
        auto* box = dynamic_cast<tov::MessageBoxZaf*>(openSaveWindow(system)->getMessageBox());
        if (box && box->getFrame().getTextLabel()) message = box->getFrame().getTextLabel()->getText();
    };
    steps.push_back(answer);
    steps.push_back(closeSaveWindow());
    PlayerStep again = clickAtWait();
    again.awaits = Awaits::kIdleAtWait;
    again.when([](tov::AppSystem& system) {
        return !openSaveWindow(system) && system.getTextArea() &&
               system.getTextArea()->getText().find(kWelcomeEnd) != std::u16string::npos;
    });
    steps.push_back(again);
    steps.push_back(PlayerStep::act(Awaits::kClickWait, nullptr));
    for (const PlayerStep& step : exitByMenu()) steps.push_back(step);
    const SampleRun run = playSample(home.path(), std::move(steps));
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_FALSE(headSlot.hasData);
    EXPECT_FALSE(headSlot.enabled);
    EXPECT_TRUE(tailSlot.hasData);
    EXPECT_EQ(tailSlot.chapter, kFirstChapter);
    EXPECT_EQ(message, lumo::i18n::translate("Failed to load game."));
    ASSERT_EQ(run.views.size(), 11u);
    EXPECT_NE(run.views[7].text.find(kInvitationEnd), std::u16string::npos) << secondStartUtf8(run.views[7].text);
}

// The half run in a process of its own: the sample played into the second
// chapter, where it leaves a file saying so and waits to be killed.
constexpr char kInSecondChapter[] = "/in-the-second-chapter";
constexpr char kHomeVariable[] = "VELMARIN_KILLED_SAMPLE_HOME";

TEST(SampleKilledInTheSecondChapter, DISABLED_PlaysIntoTheSecondChapter) {
    const char* home = std::getenv(kHomeVariable);
    ASSERT_NE(home, nullptr);
    Steps steps = toSecondChapter(1);
    const std::string marker = std::string(home) + kInSecondChapter;
    PlayerStep wait = PlayerStep::act(Awaits::kClickWait, [marker](tov::AppSystem&) { writeAll(marker, {1}); });
    steps.push_back(wait);
    // Never reached: the process is killed first.
    steps.push_back(PlayerStep::act(Awaits::kClickWait, nullptr));
    playSample(home, std::move(steps), {.stepDeadline = std::chrono::seconds(60), .captureErrors = false});
}

TEST(SampleSecondStart, AGameKilledInTheSecondChapterIsOfferedItsAutomaticSaveAndYesGoesBackThere) {
    TempDir home("velmarin-killed-sample");
    std::vector<std::pair<std::string, std::string>> environment = sampleEnvironment(home.path());
    environment.emplace_back(kHomeVariable, home.path());
    {
        // This test program again, quiet on its standard output.
        ChildProgram game("/bin/sh",
                          {"-c", selfRunCommand("SampleKilledInTheSecondChapter.*") + " >/dev/null", selfPath()},
                          environment);
        const std::string marker = home.path() + kInSecondChapter;
        std::string errors;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
            game.readErrors(errors, 0.05);
        ASSERT_TRUE(std::filesystem::exists(marker)) << errors;
        ASSERT_EQ(kill(game.pid(), SIGKILL), 0);
        const ProgramRun killed = game.finish(10);
        EXPECT_EQ(killed.exitCode, -1) << killed.errors;
    }
    ASSERT_FALSE(findFileUnder(home.path() + "/data", "autosave.sdt.bak").empty());

    std::u16string chapter;
    PlayerStep recovered = clickAtWait();
    recovered.action = [&chapter](tov::AppSystem& system) { chapter = system.getChapterSummarizer()->getChapter(); };
    const SampleRun run =
        playSample(home.path(), {recovered, clickAtWait()}, {.answers = {Answer::Yes}, .fromTheTitle = false});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, u"自動セーブデータの復帰");
    EXPECT_EQ(run.boxes[0].buttons, tov::StartUpBox::Buttons::YesNo);
    EXPECT_EQ(chapter, kSecondChapter);
    ASSERT_EQ(run.views.size(), 2u);
    EXPECT_NE(run.views[0].text.find(kAfterRestEnd), std::u16string::npos) << secondStartUtf8(run.views[0].text);
    EXPECT_NE(run.views[1].text.find(kClosingEnd), std::u16string::npos) << secondStartUtf8(run.views[1].text);
    // The normal end removes the automatic save.
    EXPECT_TRUE(findFileUnder(home.path() + "/data", "autosave.sdt.bak").empty());
}

}  // namespace
}  // namespace velmarin::test::sample
