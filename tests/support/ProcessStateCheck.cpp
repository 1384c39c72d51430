/*
 * Guards the process-wide state between tests through a list of parts, each able to read its piece
 * of state and to put it back. A gtest listener reads every part when a suite or test starts and,
 * when it ends, asks each part to compare with what it read, restore it and describe the
 * difference, turning any difference into a failure. Snapshots are vectors of std::any matched to
 * parts by index, so the order of parts fixes the order of restoring. Test programs add parts of
 * their own to the same list.
 */
#include "tests/support/ProcessStateCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "tests/support/SdlStatePart.h"

extern char** environ;

namespace velmarin::test {
namespace {

using Environment = std::map<std::string, std::string>;

Environment readEnvironment() {
    Environment environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::size_t equals = entry.find('=');
        // An entry without "=" is skipped; if a name appears twice, emplace keeps the first.
        if (equals != std::string::npos) environment.emplace(entry.substr(0, equals), entry.substr(equals + 1));
    }
    return environment;
}

std::string putBackEnvironment(const Environment& before) {
    const Environment after = readEnvironment();
    std::ostringstream changes;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        if (old == before.end()) {
            changes << "\n  the environment variable " << name << " was set (to \"" << value << "\")";
            // after is a copy, so changing the real environment here does not disturb the loop.
            unsetenv(name.c_str());
        } else if (old->second != value) {
            changes << "\n  the environment variable " << name << " was changed from \"" << old->second << "\" to \""
                    << value << "\"";
            setenv(name.c_str(), old->second.c_str(), 1);
        }
    }
    // Names present before but gone now were removed, and are set back.
    for (const auto& [name, value] : before) {
        if (!after.contains(name)) {
            changes << "\n  the environment variable " << name << " was removed (it was \"" << value << "\")";
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    return changes.str();
}

// Empty when it cannot be read (removed, say).
std::string readWorkingFolder() {
    std::error_code error;
    // With the error_code overload a failure yields an empty path, so the string is empty.
    return std::filesystem::current_path(error).string();
}

std::string putBackWorkingFolder(const std::string& before) {
    const std::string after = readWorkingFolder();
    // A folder gone both before and after compares equal and reports nothing.
    if (after == before) return {};
    std::error_code ignored;
    // Failure is ignored: an empty before, or a folder since removed, cannot be returned to.
    std::filesystem::current_path(before, ignored);
    return "\n  the working folder was changed from " + before + " to " +
           (after.empty() ? std::string("one that is gone") : after);
}

using Outputs = std::vector<lumo::log::OutputEntry>;

Outputs readOutputs() { return lumo::log::getOutputs(); }

std::string describeOutputs(const Outputs& outputs, const Outputs& other) {
    std::string text;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const lumo::log::OutputEntry& e = outputs[i];
        text += " " + lumo::text::utf16ToUtf8(e.name) + ":" + std::to_string(e.level);
        // Marks an entry whose name matches at the same index but whose output object differs,
        // which name and level alone would print identically.
        if (i < other.size() && other[i].name == e.name && other[i].output != e.output) text += " (another output)";
    }
    // An empty list reads as " none".
    return text.empty() ? " none" : text;
}

// Compared position by position, so a reordering counts as a change.
bool sameOutputs(const Outputs& a, const Outputs& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].output != b[i].output || a[i].level != b[i].level) return false;
    }
    return true;
}

std::string putBackOutputs(const Outputs& before) {
    const Outputs after = readOutputs();
    if (sameOutputs(after, before)) return {};
    // Writes the saved list back through the reference getOutputs returns.
    lumo::log::getOutputs() = before;
    return "\n  the log's outputs were changed from" + describeOutputs(before, after) + " to" +
           describeOutputs(after, before);
}

// The replacements of the clocks the code reads: a test that leaves its fake
// clock in place stops time, or turns it back, for every test after it.
struct Clocks {
    lumo::core::TimeSource timeSource;
    lumo::log::WallClock wallClock;
};

Clocks readClocks() { return {lumo::core::getTimeSource(), lumo::log::getWallClock()}; }

std::string putBackClocks(const Clocks& before) {
    const Clocks after = readClocks();
    std::string changes;
    if (after.timeSource != before.timeSource) {
        // A null before means the real clock was in use, so the test left its own source
        // installed.
        changes += before.timeSource ? "\n  the nanosecond clock's time source was replaced"
                                     : "\n  a time source was left in place of the nanosecond clock";
        lumo::core::setTimeSource(before.timeSource);
    }
    if (after.wallClock != before.wallClock) {
        changes += before.wallClock ? "\n  the log's clock was replaced"
                                    : "\n  a clock was left in place of the log's real one";
        lumo::log::setWallClock(before.wallClock);
    }
    return changes;
}

// The environment first: the parts after it put SDL's drivers back as the
// environment names them.
std::vector<ProcessStatePart>& parts() {
    // Built on the first call; parts added later are appended after these five.
    static std::vector<ProcessStatePart> all = {
        makeProcessStatePart(readEnvironment, putBackEnvironment),
        makeProcessStatePart(readWorkingFolder, putBackWorkingFolder),
        makeProcessStatePart(readOutputs, putBackOutputs),
        makeProcessStatePart(readClocks, putBackClocks),
        makeProcessStatePart(readSdlState, putBackSdlState),
    };
    return all;
}

using ProcessState = std::vector<std::any>;

ProcessState currentState() {
    ProcessState state;
    // Element i of the state belongs to parts()[i].
    for (const ProcessStatePart& part : parts()) state.push_back(part.read());
    return state;
}

// What changed since before, one line each; and before is made the state again.
std::string changesPutBack(const ProcessState& before) {
    std::string changes;
    // Runs only over the parts the snapshot has, so a part added after it is skipped for that
    // snapshot.
    for (std::size_t i = 0; i < before.size(); ++i) changes += parts()[i].putBack(before[i]);
    return changes;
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
        // Cleared so the snapshot's stored values are released until the next test starts.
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

// Appends to the same static list, so every later snapshot includes the new part.
void addProcessStatePart(ProcessStatePart part) { parts().push_back(std::move(part)); }

// Append hands the listener to gtest, which owns and deletes it.
void addProcessStateCheck(::testing::TestEventListeners& listeners) { listeners.Append(new ProcessStateCheck); }

}  // namespace velmarin::test
