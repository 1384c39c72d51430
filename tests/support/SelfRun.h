#pragma once
// This test program run again in a child process, on some of its tests (the
// disabled halves that a test runs in a process of their own, say).

#include <filesystem>
#include <string>

namespace velmarin::test {

// Set in the child's environment: it works in its parent's scratch folders
// (the user folders the test main makes) instead of making its own, which a
// child that is killed or ends at once would leave behind.
constexpr char kParentsFoldersVariable[] = "VELMARIN_TEST_IN_PARENTS_FOLDERS";

// This program's path, for "$0" of selfRunCommand.
inline std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The shell command that runs the program "$0" on the tests the filter names,
// disabled ones included; arguments and redirections may follow it. The child
// runs every test named whichever part of a sharded run this process is:
// the parts are told apart by variables of the environment, which it would
// inherit.
inline std::string selfRunCommand(const std::string& filter) {
    return "exec env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kParentsFoldersVariable) +
           "=1 \"$0\" --gtest_filter='" + filter + "' --gtest_also_run_disabled_tests";
}

}  // namespace velmarin::test
