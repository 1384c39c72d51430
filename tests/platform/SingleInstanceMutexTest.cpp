#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RuntimePath.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/text/Utf8.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnedFolderCases.h"
#include "tests/support/TempDir.h"

using lumo::core::SingleInstanceMutex;
using velmarin::test::ForeignUserProcess;

namespace {

const std::u16string kGameId = u"QuillmarshVersion5.GlobalAppId.Maker.Game";

// XDG_RUNTIME_DIR for the life of the object.
class ScopedRuntimeFolder {
public:
    explicit ScopedRuntimeFolder(const std::string& folder) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~ScopedRuntimeFolder() {
        if (saved_) {
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    std::optional<std::string> saved_;
};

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
    const ScopedRuntimeFolder runtime("/proc");  // a folder where no file can be made
    SingleInstanceMutex mutex;
    const std::u16string name = u"unwritable";
    EXPECT_EQ(mutex.acquire(&name), SingleInstanceMutex::Result::CouldNotCreate);
}

// The lock is never taken through a link someone planted at its name, and a
// pipe there never holds the program up.
TEST(SingleInstanceMutexTest, LinksAndPipesAtTheLockAreNotFollowed) {
    velmarin::test::TempDir dir;
    const ScopedRuntimeFolder runtime(dir.path());
    const std::u16string linked = u"linked", piped = u"piped";
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), lumo::core::makeRuntimePath(linked, ".lock").c_str()), 0);
    ASSERT_EQ(mkfifo(lumo::core::makeRuntimePath(piped, ".lock").c_str(), 0600), 0);
    SingleInstanceMutex a, b;
    EXPECT_EQ(a.acquire(&linked), SingleInstanceMutex::Result::CouldNotCreate);
    EXPECT_EQ(b.acquire(&piped), SingleInstanceMutex::Result::CouldNotCreate);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
}

// The holder names itself in the lock, so that a program finding it taken can
// tell a companion tool from another copy of itself; the name goes with the hold.
TEST(SingleInstanceMutexTest, AProgramFindingTheLockTakenLearnsWhichProgramHoldsIt) {
    velmarin::test::TempDir dir;
    const ScopedRuntimeFolder runtime(dir.path());
    const std::u16string name = u"named";
    const std::string path = lumo::core::makeRuntimePath(name, ".lock");
    const auto content = [&path] {
        std::string text;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        for (int c; file && (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
        if (file) std::fclose(file);
        return text;
    };
    SingleInstanceMutex holder;
    ASSERT_EQ(holder.acquire(&name), SingleInstanceMutex::Result::Acquired);
    EXPECT_EQ(content(), "platform_tests");

    // A copy of the same program is named by nobody.
    SingleInstanceMutex copy;
    EXPECT_EQ(copy.acquire(&name), SingleInstanceMutex::Result::HeldElsewhere);
    EXPECT_EQ(copy.otherHolder(), u"");

    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("tov5_settings", file);
    std::fclose(file);
    SingleInstanceMutex game;
    EXPECT_EQ(game.acquire(&name), SingleInstanceMutex::Result::HeldElsewhere);
    EXPECT_EQ(game.otherHolder(), u"tov5_settings");

    holder.release();
    EXPECT_EQ(content(), "");
    EXPECT_EQ(game.acquire(&name), SingleInstanceMutex::Result::Acquired);
    EXPECT_EQ(game.otherHolder(), u"");
}

// A runtime folder someone else may write to would let them take the lock
// or listen in our place: such a folder gets neither lock nor file.
TEST(RuntimePathTest, OnlyAFolderOfOurOwnThatNobodyElseMayWriteToIsUsed) {
    velmarin::test::TempDir dir;
    const auto log = velmarin::test::captureLog(u"RuntimeFolder", lumo::log::kLevelWarning);
    for (const velmarin::test::OwnedFolderCase& c : velmarin::test::kOwnedFolderCases) {
        SCOPED_TRACE(c.name);
        const std::string folder = velmarin::test::makeOwnedFolderCase(dir.path(), c);
        if (folder.empty()) continue;  // only root can make one
        const std::string real = dir.file(c.name);
        ScopedRuntimeFolder runtime(folder);
        log->lines.clear();
        EXPECT_EQ(lumo::core::getRuntimeDirectory(), c.runtimeUsed ? folder : "");
        if (c.runtimeUsed) {
            EXPECT_TRUE(log->lines.empty());
        } else {
            const std::u16string said = u"The folder " + lumo::text::utf8ToUtf16(folder) +
                                        u" is not this user's own; no lock or hand-over is used.";
            EXPECT_EQ(log->lines, std::vector<std::u16string>{said});
        }
        SingleInstanceMutex mutex;
        EXPECT_EQ(mutex.acquire(&kGameId),
                  c.runtimeUsed ? SingleInstanceMutex::Result::Acquired : SingleInstanceMutex::Result::CouldNotCreate);
        EXPECT_EQ(std::filesystem::is_empty(real), !c.runtimeUsed);
    }
}

// A lock file another user made is not ours to take, and theirs holding it
// does not mean our game runs.
TEST(SingleInstanceMutexTest, ALockFileOfAnotherUserIsNeitherTakenNorObeyed) {
    if (!ForeignUserProcess::canChangeUser()) GTEST_SKIP() << "needs root to make files of another user";
    velmarin::test::TempDir dir;
    ScopedRuntimeFolder runtime(dir.path());

    const std::u16string left = u"left.behind";
    const std::string leftPath = lumo::core::makeRuntimePath(left, ".lock");
    {
        const int fd = open(leftPath.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fchown(fd, ForeignUserProcess::kNobody, ForeignUserProcess::kNobody), 0);
        close(fd);
    }
    SingleInstanceMutex first;
    EXPECT_EQ(first.acquire(&left), SingleInstanceMutex::Result::CouldNotCreate);
    EXPECT_FALSE(first.isHeld());

    ForeignUserProcess holder(lumo::core::makeRuntimePath(kGameId, ".lock"), "");
    ASSERT_TRUE(holder.running());
    SingleInstanceMutex second;
    EXPECT_EQ(second.acquire(&kGameId), SingleInstanceMutex::Result::CouldNotCreate);
}

TEST(RuntimePathTest, NamesAreSanitisedAndLongIdsDigested) {
    EXPECT_EQ(lumo::core::makeRuntimePath("/run/u", u"a/b", ".lock", 4095), "/run/u/a_b.lock");

    const std::u16string longId(250, u'x');
    std::u16string otherLongId = longId;
    otherLongId.back() = u'y';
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
