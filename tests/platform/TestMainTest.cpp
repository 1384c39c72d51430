#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// A death test run in a child started anew runs the test program's main
// again; that child dies without cleaning up, so it must make no scratch
// folder of its own and use its parent's. The child runs this test's body
// again too: the parent's folder reaches it in the environment, which the
// child inherits and does not overwrite here.
TEST(TestMain, ADeathTestStartedAnewUsesItsParentsFolders) {
    constexpr const char* kParentsFolder = "VELMARIN_TEST_PARENTS_CONFIG_HOME";
    const char* own = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(setenv(kParentsFolder, own, 0), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const char* child = std::getenv("XDG_CONFIG_HOME");
            const char* parent = std::getenv(kParentsFolder);
            _exit(child && parent && std::strcmp(child, parent) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(kParentsFolder);
}

}  // namespace
