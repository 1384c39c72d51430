// The main of every test program: headless SDL drivers, a fixed time zone,
// the termination signals at their defaults, and user folders inside a
// scratch folder, so tests never touch the user's files; and every test is
// checked to leave the process as it found it (ProcessStateCheck.h).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/ProcessStateCheck.h"
#include "tests/support/SelfRun.h"
#include "tests/support/TempDir.h"

// fontconfig keeps a block of its configuration, loaded on first use, until
// the process ends, with no pointer the leak checker can see; fonts reach
// fontconfig from every test that opens one. vorbisfile loses a list of
// stream serial numbers when it gives up on some damaged chained streams,
// which the damaged-sound tests feed it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libvorbisfile.so\n"; }

namespace {

bool isDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The termination signals as a program started from a terminal has them,
    // whatever the starter ignored (a shell's background job ignores SIGINT):
    // the game keeps a signal its starter ignored, and the tests of its
    // handlers, and the programs the tests start, would find them ignored.
    for (const int ignoredByStarters : {SIGINT, SIGTERM}) signal(ignoredByStarters, SIG_DFL);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TZ", "UTC", 1);

    // A death test's child started anew runs this main again, in its
    // parent's environment, and dies without removing what it made: it
    // keeps the parent's folders, as does this program run again by a test
    // (SelfRun.h), which may be killed.
    if (!isDeathTestChild(argc, argv) && !std::getenv(velmarin::test::kParentsFoldersVariable)) {
        static velmarin::test::TempDir home("velmarin-test-home");
        const std::string root = home.path();
        for (const char* sub : {"config", "data", "runtime"}) velmarin::test::TempDir::makeFolder(root + "/" + sub);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    }

    ::testing::InitGoogleTest(&argc, argv);
    velmarin::test::addProcessStateCheck(::testing::UnitTest::GetInstance()->listeners());
    return RUN_ALL_TESTS();
}
