/*
 * Runs the game inside the test process as a scripted player drives it, and gathers what the run
 * showed, logged, printed and played. playSample sets up the home's environment, guards, captured
 * log and command line, then builds the app in an inner block, hooks its start-up boxes to a queue
 * of answers, and lets ScriptedPlayer feed steps while app.play() runs. Standard error and the
 * disk-audio file are read only after that block has closed. The folder helpers list or find the
 * files a run left below the home.
 */
#include "tests/programs/SampleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "VelmarinSysApp.h"
#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "platform/log/Log.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LogOutputsGuard.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ToolRunner.h"

namespace velmarin::test {
namespace {

// The lines of standard error that are not empty, but SDL's notice that its
// disk driver writes to the file, when audio went to one.
std::vector<std::string> errorLines(const std::string& text, const std::string& heardFile) {
    std::vector<std::string> lines;
    // Splits on '\n' and keeps the text after the last newline too; "a\n\nb\n" gives "a" and "b",
    // since empty lines are dropped and a trailing newline ends the loop.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // With no heard file, nothing counts as SDL's disk notice, so such lines stay in.
        const bool diskNotice = !heardFile.empty() &&
                                (line.find("You are using the SDL disk i/o audio driver!") != std::string::npos ||
                                 line.find("Writing to file [" + heardFile + "]") != std::string::npos);
        if (!line.empty() && !diskNotice) lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> sampleEnvironment(const std::string& home) {
    return headlessHomeEnvironment(home);
}

SampleRun playSample(const std::string& home, std::vector<PlayerStep> steps, SampleRunOptions options) {
    // The views are narrowed by pageViews below under the same flag, so both ends agree on the
    // title.
    if (options.fromTheTitle) steps = afterTheTitle(std::move(steps));
    SampleRun result;
    // An empty path means no channels; the environment, the stderr filter and the read-back all
    // key off that.
    const std::string heardFile = options.channels.empty() ? std::string() : home + "/heard.raw";
    // The game's start-up opens the user log of its save folder and fills
    // the key maps.
    const LogOutputsGuard logOutputs;
    const KeyMapsGuard keyMaps;
    ScopedEnvironment environment;
    for (const auto& [name, value] : sampleEnvironment(home)) environment.set(name, value);
    if (!heardFile.empty()) {
        environment.set("SDL_AUDIODRIVER", "disk");
        environment.set("SDL_DISKAUDIOFILE", heardFile);
    }
    const auto reported = captureLog(u"SampleRun", lumo::log::kLevelWarning);
    std::vector<std::string> words = {VELMARIN_SYS_PROGRAM, "-s",
                                      options.scenario.empty() ? std::string(VELMARIN_SAMPLE) : options.scenario};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // argv points into words, which must stay unchanged and alive while initFromMain reads them.
    for (std::string& word : words) argv.push_back(word.data());
    lumo::core::initFromMain(static_cast<int>(argv.size()), argv.data());

    // Capture begins before the app exists, so its start-up output is caught.
    if (options.captureErrors) ::testing::internal::CaptureStderr();
    {
        VelmarinSysApp app;
        std::deque<tov::StartUpBox::Answer>& answers = options.answers;
        // Boxes past the queued answers take their default: two answers and three boxes leave the
        // third at its default.
        app.getSystem()->setStartUpPrompt([&result, &answers](const tov::StartUpBox& box) {
            result.boxes.push_back(box);
            if (answers.empty()) return box.defaultAnswer;
            const tov::StartUpBox::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ScriptedPlayer player(app, std::move(steps), std::move(options.channels), options.stepDeadline);
        player.start();
        result.exitCode = app.play();
        result.failure = player.failure();
        result.views = options.fromTheTitle ? pageViews(player.views()) : player.views();
        result.sawHistory = player.sawHistory();
    }
    // Read after the app's block ends, so whatever it wrote while being destroyed is included.
    if (options.captureErrors) result.errorLines = errorLines(::testing::internal::GetCapturedStderr(), heardFile);
    result.reported = reported->lines;
    if (!heardFile.empty()) {
        result.heard = readAll(heardFile);
        // Removed so a later run on the same home does not find it.
        std::filesystem::remove(heardFile);
    }
    return result;
}

std::vector<std::string> fileNamesUnder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory()) names.push_back(entry.path().filename().string());
    // Sorted so callers can compare lists whatever order the directory walk gave.
    std::sort(names.begin(), names.end());
    return names;
}

std::string findFileUnder(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) return entry.path().string();
    return {};
}

}  // namespace velmarin::test
