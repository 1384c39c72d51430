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
#include "tests/media/ScopedEnvironment.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramRun.h"

namespace velmarin::test {
namespace {

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> sampleEnvironment(const std::string& home) {
    return headlessHomeEnvironment(home);
}

SampleRun playSample(const std::string& home, std::vector<PlayerStep> steps, SampleRunOptions options) {
    if (options.fromTheTitle) steps = afterTheTitle(std::move(steps));
    SampleRun result;
    ScopedEnvironment environment;
    for (const auto& [name, value] : sampleEnvironment(home)) environment.set(name.c_str(), value);
    const auto reported = captureLog(u"SampleRun", lumo::log::kLevelWarning);
    std::string program = VELMARIN_SYS_PROGRAM;
    std::string option = "-s";
    std::string path = VELMARIN_SAMPLE;
    char* argv[] = {program.data(), option.data(), path.data()};
    lumo::core::initFromMain(3, argv);

    if (options.captureErrors) ::testing::internal::CaptureStderr();
    {
        VelmarinSysApp app;
        std::deque<tov::StartUpBox::Answer>& answers = options.answers;
        app.getSystem()->setStartUpPrompt([&result, &answers](const tov::StartUpBox& box) {
            result.boxes.push_back(box);
            if (answers.empty()) return box.defaultAnswer;
            const tov::StartUpBox::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ScriptedPlayer player(app, std::move(steps), {}, options.stepDeadline);
        player.start();
        result.exitCode = app.play();
        result.failure = player.failure();
        result.views = options.fromTheTitle ? pageViews(player.views()) : player.views();
    }
    if (options.captureErrors) result.errorLines = nonEmptyLines(::testing::internal::GetCapturedStderr());
    result.reported = reported->lines;
    return result;
}

std::vector<std::string> fileNamesUnder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string findFileUnder(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) return entry.path().string();
    return {};
}

}  // namespace velmarin::test
