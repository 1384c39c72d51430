// The check after every test names the test that leaves the process changed
// and puts the state back: tests that leave each kind of change run in a
// process of their own (this program again), one after the other, and the
// last of them finds everything as it was.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelfRun.h"
#include "toolkit/keys/KeyBindings.h"

namespace {

std::uint64_t stoppedClock() { return 5; }
lumo::util::TimeStamp stoppedWallClock() { return {1}; }

// Run only by the test below, in that order, in a new process.
TEST(ProcessStateLeakTest, DISABLED_LeavesAFakeClock) { lumo::core::setTimeSource(stoppedClock); }
TEST(ProcessStateLeakTest, DISABLED_LeavesAClockOfTheLog) { lumo::log::setWallClock(stoppedWallClock); }
TEST(ProcessStateLeakTest, DISABLED_MakesTheCurrentKeyMapBeforeTheDefaults) { lumo::zaf::KeyBindings::getCurrent(); }
TEST(ProcessStateLeakTest, DISABLED_FillsTheDefaultKeyMap) { lumo::zaf::KeyBindings::getDefault().setBasicDefaults(); }
TEST(ProcessStateLeakTest, DISABLED_StartsVideoOnAnotherDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}
TEST(ProcessStateLeakTest, DISABLED_StartsVideoForTheRestOfTheProcess) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}
TEST(ProcessStateLeakTest, DISABLED_StopsVideo) { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
TEST(ProcessStateLeakTest, DISABLED_LeavesSoundRunning) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
}
TEST(ProcessStateLeakTest, DISABLED_LeavesAVirtualJoystickAttached) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0), 0) << SDL_GetError();
}
TEST(ProcessStateLeakTest, DISABLED_FindsEverythingAsItWas) {
    EXPECT_EQ(lumo::core::getTimeSource(), nullptr);
    EXPECT_EQ(lumo::log::getWallClock(), nullptr);
    EXPECT_EQ(lumo::zaf::saveKeyMaps(), lumo::zaf::KeyMaps{});
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) EXPECT_FALSE(SDL_JoystickIsVirtual(i));
}

// The report of one test in the output: from its start to its end.
std::string reportOf(const std::string& output, const std::string& test) {
    const std::string name = "ProcessStateLeakTest.DISABLED_" + test;
    const std::size_t begun = output.find("[ RUN      ] " + name + "\n");
    if (begun == std::string::npos) return "(not run)";
    const std::size_t failed = output.find("[  FAILED  ] " + name + " (", begun);
    const std::size_t passed = output.find("[       OK ] " + name + " (", begun);
    const std::size_t end = std::min(failed, passed);
    return end == std::string::npos ? "(not ended)" : output.substr(begun, end - begun) + (end == failed ? "FAILED" : "OK");
}

TEST(ProcessStateCheckTest, NamesTheTestThatLeftAChangeAndPutsItBack) {
    // Every leaking test, in its order, its report on standard error.
    velmarin::test::ChildProgram child(
        "/bin/sh",
        {"-c", velmarin::test::selfRunCommand("ProcessStateLeakTest.*") + " --gtest_shuffle=0 >&2",
         velmarin::test::selfPath()},
        {});
    const std::string output = child.finish(120).errors;

    const struct {
        const char* test;
        const char* said;  // empty: the test passes
    } cases[] = {
        {"LeavesAFakeClock", "a time source was left in place of the nanosecond clock"},
        {"LeavesAClockOfTheLog", "a clock was left in place of the log's real one"},
        {"MakesTheCurrentKeyMapBeforeTheDefaults",
         "the current key bindings were changed (not made yet, then 0 bindings of 0 actions)"},
        {"FillsTheDefaultKeyMap", "the default key bindings were changed (0 bindings of 0 actions, then 22 bindings"},
        {"StartsVideoOnAnotherDriver", "SDL's video was left running on the driver dummy, not on offscreen"},
        {"StartsVideoForTheRestOfTheProcess", ""},
        {"StopsVideo", "SDL's video was stopped"},
        {"LeavesSoundRunning", "SDL's audio was left running"},
        {"LeavesAVirtualJoystickAttached", "1 virtual joysticks were left attached (0 before)"},
        {"FindsEverythingAsItWas", ""},
    };
    for (const auto& c : cases) {
        const std::string report = reportOf(output, c.test);
        if (*c.said == '\0') {
            EXPECT_TRUE(report.ends_with("OK")) << report;
            continue;
        }
        EXPECT_TRUE(report.ends_with("FAILED")) << report;
        EXPECT_NE(report.find("The test left the process changed:"), std::string::npos) << report;
        EXPECT_NE(report.find(c.said), std::string::npos) << c.said << "\n" << report;
    }
    EXPECT_NE(reportOf(output, "StartsVideoOnAnotherDriver").find("SDL_VIDEODRIVER was changed"), std::string::npos);
}

}  // namespace
