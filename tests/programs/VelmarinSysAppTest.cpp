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
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "VelmarinSysApp.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/manager/EventManager.h"
#include "events/timer/TimerManager.h"
#include "layers/manager/LayerManager.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "screen/compo/Component.h"
#include "game/AppSystem.h"
#include "media/audio/Mixer.h"
#include "platform/core/App.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "tests/media/ScopedEnvironment.h"
#include "tests/programs/SampleSteps.h"
#include "tests/programs/ScriptedPlayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneMeter.h"
#include "tests/support/ToolRunner.h"

namespace velmarin::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Awaits = PlayerStep::Awaits;

// The sample's channels of music and voice.
constexpr std::int32_t kMusicChannel = 0;
constexpr std::int32_t kVoiceChannel = 1;
constexpr auto kStepDeadline = std::chrono::seconds(20);

// The log's entries at warning level and above, next to the program's own
// outputs, which stay as they are: an entry for the message box shows on
// standard error, as the box does where no display can show one.
std::shared_ptr<CapturingOutput> reportedEntries() {
    static const auto output = [] {
        auto capturing = std::make_shared<CapturingOutput>();
        lumo::log::addOutput(u"HeadlessPlay", capturing, lumo::log::kLevelWarning);
        return capturing;
    }();
    output->lines.clear();
    return output;
}

struct HeadlessRun {
    int exitCode = -1;
    std::string failure;
    std::vector<PlayerView> views;
    bool sawHistory = false;
    std::vector<std::u16string> reported;
    std::vector<std::string> errorLines;
    Bytes heard;
    std::vector<std::string> files;  // the names of the files the run left in its folders, sorted
};

// Lines of standard error but SDL's notice that its disk driver writes to file.
std::vector<std::string> errorLinesBut(const std::string& errors, const std::string& file) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < errors.size();) {
        std::size_t end = errors.find('\n', at);
        if (end == std::string::npos) end = errors.size();
        const std::string line = errors.substr(at, end - at);
        at = end + 1;
        const bool diskNotice = line.find("You are using the SDL disk i/o audio driver!") != std::string::npos ||
                                line.find("Writing to file [" + file + "]") != std::string::npos;
        if (!line.empty() && !diskNotice) lines.push_back(line);
    }
    return lines;
}

// Runs the program on the scenario as "velmarin_sys -s scenario" runs, with
// the player's steps; the player hears out the sounds of channels.
HeadlessRun playHeadless(const std::string& scenario, std::vector<PlayerStep> steps,
                         std::vector<std::int32_t> channels) {
    TempDir folder("velmarin-headless");
    const std::string heardFile = folder.file("heard.raw");
    HeadlessRun result;
    {
        ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", "offscreen");
        environment.set("SDL_AUDIODRIVER", "disk");
        // The settings and the saves the game writes at its exit stay in the run's folder.
        environment.set("XDG_CONFIG_HOME", folder.path());
        environment.set("XDG_DATA_HOME", folder.path());
        environment.set("SDL_DISKAUDIOFILE", heardFile);
        const auto reported = reportedEntries();
        std::string program = VELMARIN_SYS_PROGRAM;
        std::string option = "-s";
        std::string path = scenario;
        char* argv[] = {program.data(), option.data(), path.data()};
        lumo::core::initFromMain(3, argv);

        ::testing::internal::CaptureStderr();
        {
            VelmarinSysApp app;
            ScriptedPlayer player(app, std::move(steps), std::move(channels), kStepDeadline);
            player.start();
            result.exitCode = app.play();
            result.failure = player.failure();
            result.views = player.views();
            result.sawHistory = player.sawHistory();
        }
        result.errorLines = errorLinesBut(::testing::internal::GetCapturedStderr(), heardFile);
        result.reported = reported->lines;
    }
    result.heard = readAll(heardFile);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.is_regular_file() && entry.path() != heardFile)
            result.files.push_back(entry.path().filename().string());
    std::sort(result.files.begin(), result.files.end());
    return result;
}

std::string utf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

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

// Points a player clicks at: on the picture, away from the text area and the
// history button on its frame.
constexpr int kClickX = 120;
constexpr int kClickY = 160;

PlayerStep clickAtWait() { return PlayerStep::click(Awaits::kClickWait, kClickX, kClickY); }
PlayerStep enterAtWait() { return PlayerStep::key(Awaits::kClickWait, -1, SDLK_RETURN, SDL_SCANCODE_RETURN); }
// Down with the choice highlighted before it, and Enter on the highlighted one.
PlayerStep downAtChoice(std::int32_t highlighted) {
    return PlayerStep::key(Awaits::kChoice, highlighted, SDLK_DOWN, SDL_SCANCODE_DOWN);
}
PlayerStep enterAtChoice(std::int32_t highlighted) {
    return PlayerStep::key(Awaits::kChoice, highlighted, SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// Whether a file of the name lies in the run's data folder.
bool dataFileExists(const std::string& name) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().filename() == name) return true;
    return false;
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
            ASSERT_NE(action, std::u16string::npos) << utf8(entry->value);
            EXPECT_TRUE(commands->findUserCmd(entry->value.substr(action + 9))) << utf8(entry->value);
        }
        for (const char16_t* name : {u"Save", u"Load", u"QuickSave", u"QuickLoad", u"Rewind", u"AutoClickOn",
                                     u"AutoClickOff", u"Config", u"Exit"})
            EXPECT_TRUE(commands->findUserCmd(name)) << utf8(name);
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
    bool autosaveSeen = false;
    PlayerStep lastClick = clickAtWait();
    lastClick.action = [&autosaveSeen](tov::AppSystem&) { autosaveSeen = dataFileExists("autosave.sdt.bak"); };
    const HeadlessRun run = playHeadless(VELMARIN_SAMPLE,
                                         afterTheTitle({checkCommandsAndClick(), enterAtWait(), downAtChoice(-1),
                                                        downAtChoice(0), enterAtChoice(1), clickAtWait(), lastClick}),
                                         {kMusicChannel, kVoiceChannel});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    // The automatic save was there in the second chapter and is gone after
    // the normal end; the run left its settings, its save at the exit and
    // the system context, and no temporary file.
    EXPECT_TRUE(autosaveSeen);
    EXPECT_EQ(run.files, (std::vector<std::string>{"Trial.reg", "onexit.sdt", "persists.cfg"}));
    // The clicks went past the history button.
    EXPECT_FALSE(run.sawHistory);
    // No message box, no error or warning, nothing else on standard error.
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;

    // The page each input was given on, with its wait mark; the choice led
    // to its own page and never to the other one.
    const std::u16string pages[] = {u"がよく見えますよ。」", u"しませんか？」", u"どうしますか？", u"どうしますか？",
                                    u"どうしますか？", u"ここで休みましょう。」", u"クリックすると終わります。"};
    const std::vector<PlayerView> views = pageViews(run.views);
    ASSERT_EQ(views.size(), std::size(pages));
    for (std::size_t i = 0; i < views.size(); ++i) {
        const PlayerView& view = views[i];
        EXPECT_NE(view.text.find(pages[i]), std::u16string::npos) << "step " << i + 1 << ": " << utf8(view.text);
        EXPECT_EQ(view.text.find(u"を案内しますね。"), std::u16string::npos) << utf8(view.text);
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
    bool quickSaved = false;
    PlayerStep afterSave = PlayerStep::click(Awaits::kQuickSaveDone, kClickX, kClickY);
    afterSave.action = [&quickSaved](tov::AppSystem&) { quickSaved = dataFileExists("quick0.sdt"); };
    const HeadlessRun run = playHeadless(
        VELMARIN_SAMPLE,
        afterTheTitle({clickAtWait(), PlayerStep::ctrlKey(Awaits::kClickWait, SDLK_s, SDL_SCANCODE_S),
                       PlayerStep::key(Awaits::kQuickSaveConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN), afterSave,
                       downAtChoice(-1), downAtChoice(0), enterAtChoice(1),
                       PlayerStep::ctrlKey(Awaits::kClickWait, SDLK_l, SDL_SCANCODE_L),
                       PlayerStep::key(Awaits::kQuickLoadConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN),
                       PlayerStep::key(Awaits::kClickWait, -1, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), clickAtWait(),
                       clickAtWait(), downAtChoice(-1), downAtChoice(0), enterAtChoice(1), clickAtWait(),
                       clickAtWait()}),
        {kMusicChannel, kVoiceChannel});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(quickSaved);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;
    const std::vector<PlayerView> views = pageViews(run.views);
    ASSERT_EQ(views.size(), 17u);
    // The page saved and the page loaded are the same text at the same wait.
    EXPECT_NE(views[1].text.find(u"しませんか？」"), std::u16string::npos) << utf8(views[1].text);
    EXPECT_NE(views[7].text.find(u"ここで休みましょう。」"), std::u16string::npos) << utf8(views[7].text);
    EXPECT_EQ(views[9].text, views[1].text);
    EXPECT_EQ(views[9].position, views[1].position);
    // BackSpace went back to the first page: the history came with the quick save.
    EXPECT_NE(views[10].text.find(u"がよく見えますよ。」"), std::u16string::npos) << utf8(views[10].text);
    EXPECT_EQ(views[10].position, views[0].position);
    EXPECT_EQ(views[11].text, views[1].text);
    EXPECT_NE(views[16].text.find(u"クリックすると終わります。"), std::u16string::npos);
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

    const HeadlessRun run = playHeadless(VELMARIN_SAMPLE, std::move(steps), {kMusicChannel, kVoiceChannel});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;
    EXPECT_EQ(gate, (std::vector<std::pair<bool, bool>>{
                        {false, false}, {false, false}, {false, false}, {false, false}, {true, true}}));
    EXPECT_EQ(titleGone, (std::vector<bool>{true, true, true, true}));
    ASSERT_GE(run.views.size(), 5u);
    // Nothing of the pages was shown on the title; the button led to the first page.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(run.views[i].text, u"") << utf8(run.views[i].text);
    EXPECT_NE(run.views[4].text.find(u"がよく見えますよ。」"), std::u16string::npos) << utf8(run.views[4].text);
}

}  // namespace
}  // namespace velmarin::test
