// The game's command line: which scenario, style sheet, save file, log levels
// and requests for a running copy each argument list gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppBase.h"
#include "game/AppSystem.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LogOutputsGuard.h"
#include "tests/support/TempDir.h"

namespace {

using gametest::u16;

// The game's start-up over a fixed default scenario, its arguments set as
// main would set them.
class CommandLineApp final : public tov::AppBase {
public:
    // The arguments are handed over in the constructor body, after AppBase is built, so every case
    // sets its own list before parse reads it.
    CommandLineApp(std::vector<std::string> args, std::u16string defaultScenario)
        : AppBase(u"command-line-test"), defaultScenario_(std::move(defaultScenario)) {
        setArguments(std::move(args));
    }
    // Returning the case's default here lets each row decide what a bare or missing scenario falls
    // back to.
    std::u16string findDefaultScenarioPath() override { return defaultScenario_; }
    void parse() { readStartArguments(); }

    // argv holds pointers into the strings of the by-value args, so they stay valid only while
    // this call runs; the count goes over as argc and no null entry ends argv.
    static void setArguments(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        lumo::core::initFromMain(static_cast<int>(argv.size()), argv.data());
    }

private:
    std::u16string defaultScenario_;
};

// Rows fill these fields by position, so a row that checks the style sheet must also give the
// default and the scenario before it, as empty strings.
struct Case {
    const char* name;
    std::vector<std::string> args;
    // Cases leave out the trailing fields they do not check.
    std::u16string defaultScenario = {};
    std::u16string scenario = {};
    std::u16string styleSheet = {};
    std::vector<std::u16string> files = {};
    std::vector<std::u16string> userCommands = {};
    // Set by the row that passes -r and -na; in that row -x swallows the empty argument after it,
    // and a trailing -u with no value still adds an empty command name.
    bool reload = false;
    bool noActivate = false;
};

const std::u16string kDefault = u"/games/velmarin_trial.sec5";

TEST(CommandLine, ArgumentTable) {
    const Case cases[] = {
        {"the second -s wins", {"prog", "-s", "a.sec5", "-s", "b.sec5"}, u"", u"b.sec5"},
        {"a bare scenario loses to the default", {"prog", "game.sec5"}, kDefault, kDefault},
        {"-s replaces the default", {"prog", "-s", "game.sec5"}, kDefault, u"game.sec5"},
        {"the first bare scenario is taken", {"prog", "x.sec5", "y.sec5"}, u"", u"x.sec5"},
        {"--log-level takes -s as its value", {"prog", "--log-level", "-s", "z.sec5"}, u"", u"z.sec5"},
        {"-s last empties the scenario", {"prog", "-s"}, kDefault, u""},
        {"an upper-case extension is a file", {"prog", "GAME.SEC5", "save.SDT"}, u"", u"", u"",
         {u"GAME.SEC5", u"save.SDT"}},
        {"style sheets by option and by extension", {"prog", "-k", "a.zssl", "b.zssl"}, u"", u"", u"b.zssl"},
        {"-k last selects the built-in sheet", {"prog", "x.zssl", "-k"}, u"", u"", u""},
        {"requests for the running copy", {"prog", "-u", "A", "-r", "-u", "B", "-na", "-x", "", "-u"}, u"", u"", u"",
         {}, {u"A", u"B", u""}, true, true},
        {"a Japanese argument arrives as the same UTF-16",
         {"prog", "-s", "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA.sec5"}, u"", u"\u30B7\u30CA\u30EA\u30AA.sec5"},
    };
    // Each row builds a fresh app, so no case sees what an earlier row parsed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLineApp app(c.args, c.defaultScenario);
        app.parse();
        EXPECT_EQ(app.getScenarioPath(), c.scenario);
        EXPECT_EQ(app.getStyleSheetPath(), c.styleSheet);
        // Index 0, the program itself, is a bare argument without extension.
        std::vector<std::u16string> files = {u"prog"};
        // The expected list starts with the program name, then the row's own files in order.
        files.insert(files.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(app.getFiles(), files);
        EXPECT_EQ(app.getUserCmdNames(), c.userCommands);
        EXPECT_EQ(app.isReloadRequested(), c.reload);
        EXPECT_EQ(app.isNoActivate(), c.noActivate);
    }
}

// Returns -1 when no output of that name exists, which no level set here uses.
std::int32_t levelOf(std::u16string_view name) {
    for (const auto& entry : lumo::log::getOutputs())
        if (entry.name == name) return entry.level;
    return -1;
}

// Trace: DebugString:9 is out of range and "DebugString" has no colon, so both are dropped;
// Later:4 waits because no output named Later exists; DebugString:1 applies at once; the final
// --log-level has no value.
TEST(CommandLine, LogLevelsApplyNowOrOnceTheirOutputExists) {
    const velmarin::test::LogOutputsGuard outputs;
    CommandLineApp app({"prog", "--log-level", "DebugString:9", "--log-level", "DebugString", "--log-level",
                        "Later:4", "--log-level", "DebugString:1", "--log-level"},
                       u"");
    app.parse();
    // Out of range and without a colon: dropped; an existing output at once.
    EXPECT_EQ(levelOf(u"DebugString"), 1);
    ASSERT_EQ(app.getPendingLogLevels().size(), 1u);
    EXPECT_EQ(app.getPendingLogLevels()[0].output, u"Later");
    EXPECT_EQ(app.getPendingLogLevels()[0].level, 4);

    // Nothing changes yet: the Later output still does not exist, so its level stays pending.
    app.applyPendingLogLevels();
    EXPECT_EQ(app.getPendingLogLevels().size(), 1u);
    // The output is added at level 3, and the next apply must raise it to the pending 4 and empty
    // the list.
    ASSERT_TRUE(lumo::log::addOutput(u"Later", std::make_shared<velmarin::test::CapturingOutput>(), 3));
    app.applyPendingLogLevels();
    EXPECT_TRUE(app.getPendingLogLevels().empty());
    EXPECT_EQ(levelOf(u"Later"), 4);
}

// The start file is looked up only once a scenario reader is open, so each case checks for empty
// before openSecReader and the full path after it.
TEST(CommandLine, TheStartFileIsTheFirstSaveFileAsAFullPath) {
    velmarin::test::TempDir dir;
    const std::string scenario = dir.file("game.sec5");
    gametest::writeScenario(scenario, gametest::gameOptions());
    struct StartCase {
        std::vector<std::string> args;
        std::u16string expected;  // relative to the working folder
    };
    const StartCase cases[] = {
        {{"prog", "first.sdt", "second.sdt"}, u"first.sdt"},
        {{"prog", "save.SDT", "notes.txt"}, u""},
        {{"prog", "dir/other.sdt"}, u"dir/other.sdt"},
    };
    for (const StartCase& c : cases) {
        CommandLineApp app(c.args, u"");
        app.parse();
        EXPECT_EQ(app.findStartContextFile(), u"") << "no scenario yet";
        ASSERT_TRUE(app.getSystem()->openSecReader(u16(scenario)));
        // An empty expectation stays empty, since the save.SDT row expects no start file; any
        // other expectation is resolved against the working folder.
        const std::u16string expected = c.expected.empty() ? u"" : lumo::io::fs::getFullPath(c.expected);
        EXPECT_EQ(app.findStartContextFile(), expected);
        if (!expected.empty()) {
            // The resolved path must be absolute, starting at the root.
            EXPECT_EQ(expected[0], u'/');
        }
    }
}

}  // namespace
