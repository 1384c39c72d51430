// A test program run again by one of its tests works in its parent's scratch
// folders: a child that is killed, or ends at once, leaves no folder behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelfRun.h"

namespace {

// The user folders the test main points this process at, a line each.
std::string selfRunUserFolders() {
    std::string lines;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        lines += std::string(name) + "=" + (value ? value : "(unset)") + "\n";
    }
    return lines;
}

}  // namespace

// The child's half: it says where its user folders are and ends at once, as a
// killed child ends, without running any exit handler.
TEST(SelfRunChild, DISABLED_SaysWhereItsUserFoldersAre) {
    std::fputs(selfRunUserFolders().c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(SelfRunTest, TheProgramRunAgainWorksInItsParentsUserFolders) {
    velmarin::test::ChildProgram child(
        "/bin/sh",
        {"-c", velmarin::test::selfRunCommand("SelfRunChild.*") + " >/dev/null", velmarin::test::selfPath()}, {});
    const velmarin::test::ProgramRun run = child.finish(60);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, selfRunUserFolders());
}
