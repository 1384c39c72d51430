#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/RuntimePath.h"
#include "platform/posix/SingleInstanceMutex.h"
#include "tests/support/TempDir.h"

using lumo::core::SingleInstanceMutex;

namespace {

// Starts a child process that takes the lock and holds it until it is killed.
pid_t startHolder(const std::u16string& name) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        SingleInstanceMutex mutex;
        const char ok = mutex.acquire(&name) == SingleInstanceMutex::Result::Acquired ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    [[maybe_unused]] ssize_t n = read(ready[0], &ok, 1);
    close(ready[0]);
    return ok == 'y' ? pid : -1;
}

TEST(SingleInstanceMutexTest, SecondProcessIsRefusedUntilTheFirstDies) {
    const std::u16string name = u"QuillmarshVersion5.GlobalAppId.Test/Maker.Game";
    const pid_t holder = startHolder(name);
    ASSERT_GT(holder, 0);

    SingleInstanceMutex second;
    EXPECT_EQ(second.acquire(&name), SingleInstanceMutex::Result::HeldElsewhere);

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    SingleInstanceMutex third;
    EXPECT_EQ(third.acquire(&name), SingleInstanceMutex::Result::Acquired);
    EXPECT_EQ(third.acquire(&name), SingleInstanceMutex::Result::Acquired);  // already held
}

TEST(SingleInstanceMutexTest, UncreatableLockIsReportedApart) {
    const std::string saved = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", "/proc", 1);  // a folder where no file can be made
    SingleInstanceMutex mutex;
    const std::u16string name = u"unwritable";
    EXPECT_EQ(mutex.acquire(&name), SingleInstanceMutex::Result::CouldNotCreate);
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// The lock is never taken through a link someone planted at its name, and a
// pipe there never holds the program up.
TEST(SingleInstanceMutexTest, LinksAndPipesAtTheLockAreNotFollowed) {
    velmarin::test::TempDir dir;
    const std::string saved = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::u16string linked = u"linked", piped = u"piped";
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), lumo::core::makeRuntimePath(linked, ".lock").c_str()), 0);
    ASSERT_EQ(mkfifo(lumo::core::makeRuntimePath(piped, ".lock").c_str(), 0600), 0);
    SingleInstanceMutex a, b;
    EXPECT_EQ(a.acquire(&linked), SingleInstanceMutex::Result::CouldNotCreate);
    EXPECT_EQ(b.acquire(&piped), SingleInstanceMutex::Result::CouldNotCreate);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(RuntimePathTest, NamesAreSanitisedAndLongIdsDigested) {
    EXPECT_EQ(lumo::core::makeRuntimePath("/run/u", u"a/b", ".lock", 4095), "/run/u/a_b.lock");

    const std::u16string longId(250, u'x');
    const std::u16string otherLongId = std::u16string(249, u'x') + u"y";
    const std::string socketA = lumo::core::makeRuntimePath("/run/user/1000", longId, ".sock", 107);
    const std::string socketB = lumo::core::makeRuntimePath("/run/user/1000", otherLongId, ".sock", 107);
    EXPECT_LE(socketA.size(), 107u);
    EXPECT_NE(socketA, socketB);
    EXPECT_EQ(socketA.substr(socketA.size() - 5), ".sock");

    // A long name component is cut even when the whole path would fit.
    const std::string lock = lumo::core::makeRuntimePath("/r", std::u16string(400, u'z'), ".lock", 4095);
    EXPECT_LE(lock.size() - 3, 255u);
}

}  // namespace
