// The game program played to its end as a player plays it, inside this test:
// the program's own application over SDL's offscreen video, with SDL's disk
// audio driver writing what is heard to a file, while a scripted player
// clicks, presses Enter and takes a choice through SDL's event queue. The run
// ends as the program's would, with its exit status; what was heard holds the
// music and the voice, and nothing was reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "events/manager/EventManager.h"
#include "events/timer/TimerManager.h"
#include "layers/manager/LayerManager.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "screen/compo/Component.h"
#include "game/AppSystem.h"
#include "media/audio/Mixer.h"
#include "platform/text/Utf8.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/TempDir.h"
#include "tests/support/TitlePictures.h"
#include "tests/support/ToneMeter.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

// A run of the sample on a home of its own, the player hearing out the
// music and the voice.
SampleRunOptions hearingOut(bool fromTheTitle = true) {
    return {.stepDeadline = std::chrono::seconds(20),
            .fromTheTitle = fromTheTitle,
            .channels = {kSampleMusicChannel, kSampleVoiceChannel}};
}

// The names of the files a run left in the settings and data folders of its home, sorted.
std::vector<std::string> filesLeft(const TempDir& home) {
    std::vector<std::string> names = fileNamesUnder(home.file("config"));
    for (std::string& name : fileNamesUnder(home.file("data"))) names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

std::string utf8Of(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

// The highest amplitude of each frequency over the recording, in stretches
// of 2048 frames where it is louder than every other frequency given by at
// least the factor; 0 where it never is.
std::vector<double> dominantPeaks(const ToneMeter& meter, const std::vector<double>& frequencies, double factor) {
    std::vector<double> peaks(frequencies.size(), 0.0);
    for (const std::vector<double>& stretch : meter.scan(frequencies, 2048)) {
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            bool dominant = true;
            for (std::size_t j = 0; j < frequencies.size(); ++j)
                if (j != i && stretch[i] < factor * stretch[j]) dominant = false;
            if (dominant) peaks[i] = std::max(peaks[i], stretch[i]);
        }
    }
    return peaks;
}

// The first click, after checking that every command the sample's key
// strokes and main menu name is one the game has, so that none is dropped.
PlayerStep checkCommandsAndClick() {
    PlayerStep step = clickAtWait();
    step.action = [](tov::AppSystem& system) {
        const std::shared_ptr<tov::UserCmdManager> commands = system.getUserCmdManager();
        ASSERT_TRUE(commands);
        const tov::SecOptionTuplePtr keyMap = system.getSecReader()->getOptionTuple("InitialKeyMap");
        ASSERT_TRUE(keyMap);
        for (const tov::SecOptionPtr& element : keyMap->elements) {
            const auto entry = tov::castToOptionString(element);
            ASSERT_TRUE(entry);
            const std::size_t action = entry->value.find(u"Scenario.");
            ASSERT_NE(action, std::u16string::npos) << utf8Of(entry->value);
            EXPECT_TRUE(commands->findUserCmd(entry->value.substr(action + 9))) << utf8Of(entry->value);
        }
        for (const char16_t* name : {u"Save", u"Load", u"QuickSave", u"QuickLoad", u"Rewind", u"AutoClickOn",
                                     u"AutoClickOff", u"Config", u"Exit"})
            EXPECT_TRUE(commands->findUserCmd(name)) << utf8Of(name);
    };
    return step;
}

// The bundled sample as its writer makes it: the title, passed with its
// button; the tune C5 E5 G5 C6 looping on
// channel 0 and a spoken line at 150 Hz on channel 1 with the first page; a
// second page; the choice of walking on or resting, with a page for each;
// the closing page; the page after the choice begins the second chapter.
// The player clicks the first page away, presses Enter on
// the second, takes the second choice with Down, Down and Enter, and clicks
// through the last two pages.
TEST(VelmarinSysApp, APlayerPlaysTheBundledSampleToItsEnd) {
    TempDir home("velmarin-headless");
    bool autosaveSeen = false;
    PlayerStep lastClick = clickAtWait();
    lastClick.action = [&autosaveSeen, &home](tov::AppSystem&) {
        autosaveSeen = !findFileUnder(home.file("data"), "autosave.sdt.bak").empty();
    };
    const SampleRun run = playSample(home.path(),
                                     {checkCommandsAndClick(), enterAtWait(), downAtChoice(-1), downAtChoice(0),
                                      enterAtChoice(1), clickAtWait(), lastClick},
                                     hearingOut());
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    // The automatic save was there in the second chapter and is gone after
    // the normal end; the run left its settings, its save at the exit and
    // the system context, and no temporary file.
    EXPECT_TRUE(autosaveSeen);
    EXPECT_EQ(filesLeft(home), (std::vector<std::string>{"Trial.reg", "onexit.sdt", "persists.cfg"}));
    // The clicks went past the history button.
    EXPECT_FALSE(run.sawHistory);
    // No message box, no error or warning, nothing else on standard error.
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8Of(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;

    // The page each input was given on, with its wait mark; the choice led
    // to its own page and never to the other one.
    const std::u16string pages[] = {kWelcomeEnd, kInvitationEnd, kQuestion,  kQuestion,
                                    kQuestion, kAfterRestEnd, kClosingEnd};
    const std::vector<PlayerView>& views = run.views;
    ASSERT_EQ(views.size(), std::size(pages));
    for (std::size_t i = 0; i < views.size(); ++i) {
        const PlayerView& view = views[i];
        EXPECT_NE(view.text.find(pages[i]), std::u16string::npos) << "step " << i + 1 << ": " << utf8Of(view.text);
        EXPECT_EQ(view.text.find(u"を案内しますね。"), std::u16string::npos) << utf8Of(view.text);
        if (i < 2 || i > 4) {
            EXPECT_TRUE(view.waitMarkShown) << "step " << i + 1;
        }
    }

    // Each note of the tune stands out of the others somewhere; the voice's
    // pitch is there, and a pitch neither has is not.
    const ToneMeter meter(run.heard, lumo::audio::Mixer::kOutputChannels, lumo::audio::Mixer::kOutputRate);
    const std::vector<double> notes = {523.25, 659.25, 783.99, 1046.5};
    const std::vector<double> notePeaks = dominantPeaks(meter, notes, 4.0);
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_GT(notePeaks[i], 0.1) << notes[i] << " Hz in " << meter.seconds() << " s";
    EXPECT_GT(dominantPeaks(meter, {150.0}, 1.0)[0], 0.04) << meter.seconds() << " s";
    EXPECT_LT(dominantPeaks(meter, {2500.0}, 1.0)[0], 0.01);
}

// Ctrl+S and Enter on the second page save the quick slot; past the choice,
// Ctrl+L and Enter load it, and the second page is back; BackSpace then
// rewinds to the first page, whose history point came with the quick save;
// the game then plays on to its end.
TEST(VelmarinSysApp, AQuickLoadBringsBackThePageOfTheQuickSave) {
    TempDir home("velmarin-headless");
    bool quickSaved = false;
    Steps steps = quickSaveLoadRewind();
    for (PlayerStep& step : steps)
        if (step.awaits == Awaits::kQuickSaveDone)
            step.action = [&quickSaved, &home](tov::AppSystem&) {
                quickSaved = !findFileUnder(home.file("data"), "quick0.sdt").empty();
            };
    for (const PlayerStep& step : toSecondChapter(1)) steps.push_back(step);
    steps.push_back(clickAtWait());
    steps.push_back(clickAtWait());
    const SampleRun run = playSample(home.path(), std::move(steps), hearingOut());
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(quickSaved);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8Of(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;
    const std::vector<PlayerView>& views = run.views;
    ASSERT_EQ(views.size(), 17u);
    // The page saved and the page loaded are the same text at the same wait.
    EXPECT_NE(views[1].text.find(kInvitationEnd), std::u16string::npos) << utf8Of(views[1].text);
    EXPECT_NE(views[7].text.find(kAfterRestEnd), std::u16string::npos) << utf8Of(views[7].text);
    EXPECT_EQ(views[9].text, views[1].text);
    EXPECT_EQ(views[9].position, views[1].position);
    // BackSpace went back to the first page: the history came with the quick save.
    EXPECT_NE(views[10].text.find(kWelcomeEnd), std::u16string::npos) << utf8Of(views[10].text);
    EXPECT_EQ(views[10].position, views[0].position);
    EXPECT_EQ(views[11].text, views[1].text);
    EXPECT_NE(views[16].text.find(kClosingEnd), std::u16string::npos);
}

// BackSpace on the first page of each chapter goes to the page before it:
// from the first chapter's to the title, from the second chapter's to the
// choice, which then leads to the other page. The chapter's automatic save
// is no page of its own to rewind to.
TEST(VelmarinSysApp, BackSpaceOnAChaptersFirstPageGoesToThePageBefore) {
    struct Case {
        const char* name;
        Steps toFirstPage;
        // On the page before, leading into the chapter again.
        Steps onThePageBefore;
        const char16_t* firstPageEnd;
        const char16_t* pageBeforeEnd;  // empty: the title
        const char16_t* pageAfterEnd;
        const char16_t* chapter;
    };
    const Case cases[] = {
        {"first chapter", {}, {clickOnStart()}, kWelcomeEnd, u"", kWelcomeEnd, kFirstChapter},
        {"second chapter", toSecondChapter(1), {downAtChoice(-1), enterAtChoice(0)}, kAfterRestEnd, kQuestion,
         kAfterWalkEnd, kSecondChapter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps steps = c.toFirstPage;
        const std::size_t backSpace = steps.size();
        steps.push_back(PlayerStep::key(Awaits::kClickWait, -1, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
        for (const PlayerStep& step : c.onThePageBefore) steps.push_back(step);
        const std::size_t pageAfter = steps.size();
        std::u16string chapter;
        steps.push_back(PlayerStep::act(Awaits::kClickWait, [&chapter](tov::AppSystem& system) {
            chapter = system.getChapterSummarizer()->getChapter();
        }));
        for (const PlayerStep& step : exitByMenu()) steps.push_back(step);

        TempDir home("velmarin-headless");
        const SampleRun run = playSample(home.path(), std::move(steps), {.stepDeadline = std::chrono::seconds(20)});
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(run.exitCode, 0);
        for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8Of(line);
        const std::vector<PlayerView>& views = run.views;
        if (views.size() <= pageAfter) {
            ADD_FAILURE() << views.size() << " steps taken";
            continue;
        }
        EXPECT_NE(views[backSpace].text.find(c.firstPageEnd), std::u16string::npos) << utf8Of(views[backSpace].text);
        const std::u16string& before = views[backSpace + 1].text;
        if (*c.pageBeforeEnd) {
            EXPECT_NE(before.find(c.pageBeforeEnd), std::u16string::npos) << utf8Of(before);
        } else {
            EXPECT_EQ(before, u"") << utf8Of(before);
        }
        EXPECT_NE(views[pageAfter].text.find(c.pageAfterEnd), std::u16string::npos) << utf8Of(views[pageAfter].text);
        EXPECT_EQ(chapter, c.chapter) << utf8Of(chapter);
    }
}

// The title: while its event loop waits the prompt under the button blinks,
// and saving and loading stay off; releasing the left button over "START"
// leads to the first page with both switched on, the title's handlers and
// its timer gone; the game then plays on to its end.
TEST(VelmarinSysApp, TheTitleBlinksItsPromptUntilStartOpensTheFirstPage) {
    const auto promptShown = [](bool shown) {
        return [shown](tov::AppSystem& system) {
            const auto layers = system.getLayerManager();
            const auto prompt = layers ? layers->findLayer(kTitlePromptLayerId) : nullptr;
            return prompt && prompt->component() && prompt->component()->isVisible() == shown;
        };
    };
    // Whether saving and loading were on at each step that looked.
    std::vector<std::pair<bool, bool>> gate;
    const auto lookAtTheGate = [&gate](tov::AppSystem& system) {
        const auto proxy = system.getSaveLoadGate();
        ASSERT_TRUE(proxy);
        gate.emplace_back(proxy->saveCommands().isEnabled(), proxy->loadCommands().isEnabled());
    };
    std::vector<PlayerStep> steps;
    for (const bool shown : {true, false, true}) {
        PlayerStep look = PlayerStep::act(Awaits::kEventLoop, lookAtTheGate);
        look.when(promptShown(shown));
        steps.push_back(std::move(look));
    }
    PlayerStep start = clickOnStart();
    start.action = lookAtTheGate;
    steps.push_back(std::move(start));
    // Whether the event loop had ended with no handler left, the timer was
    // gone and the prompt with it, on the first page.
    std::vector<bool> titleGone;
    PlayerStep firstPage = clickAtWait();
    firstPage.action = [&](tov::AppSystem& system) {
        lookAtTheGate(system);
        const auto events = system.getEventManager();
        const auto timers = system.getTimerManager();
        titleGone = {events && events->state() == tov::EventManager::kStopped, events && events->handlers().empty(),
                     timers && !timers->findTimer(1), !system.getLayerManager()->findLayer(kTitlePromptLayerId)};
    };
    steps.push_back(std::move(firstPage));
    for (const PlayerStep& step : {enterAtWait(), downAtChoice(-1), downAtChoice(0), enterAtChoice(1),
                                   clickAtWait(), clickAtWait()})
        steps.push_back(step);

    TempDir home("velmarin-headless");
    const SampleRun run = playSample(home.path(), std::move(steps), hearingOut(false));
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8Of(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;
    EXPECT_EQ(gate, (std::vector<std::pair<bool, bool>>{
                        {false, false}, {false, false}, {false, false}, {false, false}, {true, true}}));
    EXPECT_EQ(titleGone, (std::vector<bool>{true, true, true, true}));
    ASSERT_GE(run.views.size(), 5u);
    // Nothing of the pages was shown on the title; the button led to the first page.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(run.views[i].text, u"") << utf8Of(run.views[i].text);
    EXPECT_NE(run.views[4].text.find(kWelcomeEnd), std::u16string::npos) << utf8Of(run.views[4].text);
}

}  // namespace
}  // namespace velmarin::test::sample
