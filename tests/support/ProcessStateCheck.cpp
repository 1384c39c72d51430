#include "tests/support/ProcessStateCheck.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log/Log.h"
#include "platform/text/Utf8.h"

extern char** environ;

namespace velmarin::test {
namespace {

struct ProcessState {
    std::map<std::string, std::string> environment;
    std::string workingFolder;  // empty when it cannot be read (removed, say)
    std::vector<lumo::log::OutputEntry> outputs;
    bool sdlEvents = false;  // the application's pump started SDL's events and they run
};

ProcessState currentState() {
    ProcessState state;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) state.environment.emplace(entry.substr(0, equals), entry.substr(equals + 1));
    }
    std::error_code error;
    state.workingFolder = std::filesystem::current_path(error).string();
    state.outputs = lumo::log::getOutputs();
    state.sdlEvents = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    return state;
}

std::string describeOutputs(const std::vector<lumo::log::OutputEntry>& outputs,
                            const std::vector<lumo::log::OutputEntry>& other) {
    std::string text;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const lumo::log::OutputEntry& e = outputs[i];
        text += " " + lumo::text::utf16ToUtf8(e.name) + ":" + std::to_string(e.level);
        if (i < other.size() && other[i].name == e.name && other[i].output != e.output) text += " (another output)";
    }
    return text.empty() ? " none" : text;
}

bool sameOutputs(const std::vector<lumo::log::OutputEntry>& a, const std::vector<lumo::log::OutputEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].output != b[i].output || a[i].level != b[i].level) return false;
    }
    return true;
}

// What changed since before, one line each; and before is made the state again.
std::string changesPutBack(const ProcessState& before) {
    const ProcessState after = currentState();
    std::ostringstream changes;
    for (const auto& [name, value] : after.environment) {
        const auto old = before.environment.find(name);
        if (old == before.environment.end()) {
            changes << "\n  the environment variable " << name << " was set (to \"" << value << "\")";
            unsetenv(name.c_str());
        } else if (old->second != value) {
            changes << "\n  the environment variable " << name << " was changed from \"" << old->second << "\" to \""
                    << value << "\"";
            setenv(name.c_str(), old->second.c_str(), 1);
        }
    }
    for (const auto& [name, value] : before.environment) {
        if (!after.environment.contains(name)) {
            changes << "\n  the environment variable " << name << " was removed (it was \"" << value << "\")";
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (after.workingFolder != before.workingFolder) {
        changes << "\n  the working folder was changed from " << before.workingFolder << " to "
                << (after.workingFolder.empty() ? "one that is gone" : after.workingFolder);
        std::error_code ignored;
        std::filesystem::current_path(before.workingFolder, ignored);
    }
    if (!sameOutputs(after.outputs, before.outputs)) {
        changes << "\n  the log's outputs were changed from" << describeOutputs(before.outputs, after.outputs) << " to"
                << describeOutputs(after.outputs, before.outputs);
        lumo::log::getOutputs() = before.outputs;
    }
    // Stopping SDL's video once too often stops its events as well: the
    // messages the application posts then never arrive, and whatever test
    // next runs a loop waits for ever.
    if (before.sdlEvents && !after.sdlEvents) {
        changes << "\n  SDL's events were stopped";
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    return changes.str();
}

class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite& /*suite*/) override { suite_ = currentState(); }
    void OnTestStart(const ::testing::TestInfo& /*test*/) override { test_ = currentState(); }
    // Called before the printer's (listeners end in reverse order): a failure
    // added here is the test's own.
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const std::string changes = changesPutBack(test_);
        if (!changes.empty())
            ADD_FAILURE_AT(test.file(), test.line()) << "The test left the process changed:" << changes;
        test_ = {};
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        const std::string changes = changesPutBack(suite_);
        if (!changes.empty())
            ADD_FAILURE() << "The suite " << suite.name() << " left the process changed:" << changes;
        suite_ = {};
    }

private:
    ProcessState suite_;
    ProcessState test_;
};

}  // namespace

void addProcessStateCheck(::testing::TestEventListeners& listeners) { listeners.Append(new ProcessStateCheck); }

}  // namespace velmarin::test
