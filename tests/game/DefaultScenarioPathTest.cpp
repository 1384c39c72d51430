// The default scenario: the name pattern of string 115 and the greatest
// matching file beside the program.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/AppBase.h"
#include "game/DefaultScenarioPath.h"
#include "platform/core/App.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using gametest::u16;

TEST(DefaultScenarioPath, PatternTable) {
    const struct {
        std::u16string pattern;
        std::u16string name;
        bool matches;
    } cases[] = {
        {u"velmarin_trial{_ddd}.sec5", u"velmarin_trial.sec5", true},
        {u"velmarin_trial{_ddd}.sec5", u"velmarin_trial_042.sec5", true},
        {u"velmarin_trial{_ddd}.sec5", u"velmarin_trial_42.sec5", false},
        {u"velmarin_trial{_ddd}.sec5", u"velmarin_trial_0420.sec5", false},
        {u"velmarin_trial{_ddd}.sec5", u"Velmarin_trial.sec5", false},
        {u"velmarin_trial{_ddd}.sec5", u"velmarin_trial.sec5.bak", false},
        // 'd' is a digit only inside braces.
        {u"d{d}.sec5", u"d7.sec5", true},
        {u"d{d}.sec5", u"7.sec5", false},
        // A group that matched is kept: no backtracking.
        {u"a{b}b", u"ab", false},
        {u"a{b}b", u"abb", true},
        // A pattern that ends inside a group never matches.
        {u"game{_dd", u"game", false},
        {u"game{_dd", u"game_01", false},
        // A surrogate pair is one step.
        {u"\U0001F600{d}", u"\U0001F6003", true},
        {u"x{\U0001F600}y", u"xy", true},
        {u"", u"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tov::matchNamePattern(c.pattern, c.name), c.matches)
            << std::string(c.pattern.begin(), c.pattern.end()) << " / " << std::string(c.name.begin(), c.name.end());
}

void touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(DefaultScenarioPath, TheGreatestMatchingFileWins) {
    velmarin::test::TempDir dir;
    const std::u16string folder = u16(dir.path()) + u"/";
    const std::u16string pattern = u"velmarin_trial{_ddd}.sec5";
    EXPECT_EQ(tov::findGreatestMatchingFile(folder, pattern), u"");
    EXPECT_EQ(tov::resolveDefaultScenarioPath(folder, pattern), folder + pattern);

    touch(dir.file("velmarin_trial.sec5"));
    EXPECT_EQ(tov::resolveDefaultScenarioPath(folder, pattern), folder + u"velmarin_trial.sec5");
    for (const char* name : {"velmarin_trial_001.sec5", "velmarin_trial_002.sec5", "velmarin_trial_42.sec5",
                             "velmarin_trial_9999.sec5", "other.sec5"})
        touch(dir.file(name));
    EXPECT_EQ(tov::findGreatestMatchingFile(folder, pattern), folder + u"velmarin_trial_002.sec5");
    EXPECT_EQ(tov::resolveDefaultScenarioPath(folder, u"plain.sec5"), folder + u"plain.sec5");
    EXPECT_EQ(tov::resolveDefaultScenarioPath(folder, u"NULL"), u"");
    EXPECT_EQ(tov::resolveDefaultScenarioPath(folder, u""), u"");
    EXPECT_EQ(tov::resolveDefaultScenarioPath(u"", pattern), u"");
}

// Without a default and without a scenario argument, start-up stops with the
// scenario message.
class NoDefaultApp final : public tov::AppBase {
public:
    NoDefaultApp() : AppBase(u"no-default-test") {}
    std::u16string findDefaultScenarioPath() override {
        return tov::resolveDefaultScenarioPath(lumo::core::getModuleDirectory(), u"NULL");
    }
};

TEST(DefaultScenarioPath, NoDefaultAndNoArgumentGivesTheScenarioMessage) {
    std::string prog = "prog";
    char* argv[] = {prog.data()};
    lumo::core::initFromMain(1, argv);
    const auto log = velmarin::test::captureLog(u"DefaultScenarioTest", 2);
    NoDefaultApp app;
    EXPECT_FALSE(app.init());
    EXPECT_EQ(app.getScenarioPath(), u"");
    EXPECT_FALSE(app.handedOver());
    EXPECT_EQ(app.getMainWindow(), nullptr);
    // The reader's own reason, then the message that names the (empty) path.
    ASSERT_FALSE(log->lines.empty());
    EXPECT_NE(log->lines.back().find(u"[]"), std::u16string::npos);
}

}  // namespace
