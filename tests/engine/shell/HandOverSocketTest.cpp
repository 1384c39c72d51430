#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/shell/HandOverPayload.h"
#include "engine/shell/HandOverSender.h"
#include "platform/posix/HandOverSocketPosix.h"
#include "platform/posix/RuntimePath.h"
#include "platform/posix/SingleInstanceMutex.h"
#include "tests/engine/shell/HandOverTestSupport.h"
#include "tests/support/TempDir.h"

using lumo::core::HandOverResult;
using lumo::core::HandOverServerPosix;
using usercmdtest::Log;

namespace {

class HandOverSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // Runs the server's main-thread side until done() holds (at most 10 s).
    template <class Done>
    static void pump(HandOverServerPosix& server, Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        lumo::core::WaitableEvent* event = nullptr;
        ASSERT_TRUE(server.getWaitHandle(event));
        while (!done() && std::chrono::steady_clock::now() < limit) {
            if (event->isSet()) {
                server.onSignaled();
            } else {
                std::this_thread::yield();
            }
        }
    }

    // A second copy in a child process; its exit status.
    int runSecondCopy(const std::u16string& id, const tov::HandOverRequests& requests,
                      HandOverServerPosix& server) {
        const pid_t pid = fork();
        if (pid == 0) {
            tov::HandOverSocketChannel channel(id);
            tov::sendToRunningInstance(channel, requests);
            _exit(0);
        }
        int status = -1;
        pump(server, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    velmarin::test::TempDir dir_{"velmarin-handover"};
    std::optional<std::string> saved_;
    shelltest::RunningCopy copy_;
};

TEST_F(HandOverSocketTest, SecondProcessHandsOverItsCommandsInOrder) {
    const std::u16string id = u"QuillmarshVersion5.GlobalAppId.Maker.Game";
    auto server = tov::startHandOverServer(id, copy_.receiver);
    ASSERT_TRUE(server);
    struct stat st {};
    ASSERT_EQ(stat(tov::makeHandOverSocketPath(id).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(runSecondCopy(id, {{u"A", u"B"}, true, false, u"/home/me/saves/s1.sav"}, *server), 0);
    EXPECT_EQ(copy_.log, (Log{"A argument none", "A execute", "B argument none", "B execute",
                              "QuickLoad argument /home/me/saves/s1.sav", "QuickLoad execute"}));

    copy_.log.clear();
    EXPECT_EQ(runSecondCopy(id, {{}, false, true, u""}, *server), 0);
    EXPECT_EQ(copy_.log, (Log{"window activate", "ReloadSec argument none", "ReloadSec execute"}));
}

TEST_F(HandOverSocketTest, ALongIdNamesAWorkingLockAndSocket) {
    const std::u16string id(300, u'x');
    EXPECT_LE(tov::makeHandOverSocketPath(id).size(), 107u);
    lumo::core::SingleInstanceMutex mutex;
    EXPECT_EQ(mutex.acquire(&id), lumo::core::SingleInstanceMutex::Result::Acquired);
    auto server = tov::startHandOverServer(id, copy_.receiver);
    ASSERT_TRUE(server);
    std::atomic<bool> delivered{false}, finished{false};
    std::thread sender([&] {
        delivered = tov::sendUserCmdExec(id, u"A");
        finished = true;
    });
    pump(*server, [&] { return finished.load(); });
    sender.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(copy_.log, (Log{"A argument none", "A execute"}));
}

TEST_F(HandOverSocketTest, AnEmptyIdSwitchesTheHandOverOff) {
    EXPECT_FALSE(tov::startHandOverServer(u"", copy_.receiver));
    tov::HandOverSocketChannel channel(u"");
    EXPECT_FALSE(channel.send(tov::makeHandOverPayload(u"UserCmdExec", u"A")));
    // Nobody listening: the sender gives up at once.
    EXPECT_FALSE(tov::sendUserCmdExec(u"nobody", u"A"));
}

// Connects to the socket and sends raw bytes; the number of answer bytes read.
ssize_t rawExchange(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -2;
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    [[maybe_unused]] ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::uint8_t answer[4];
    const ssize_t got = recv(fd, answer, sizeof answer, MSG_WAITALL);
    close(fd);
    return got;
}

TEST_F(HandOverSocketTest, OversizedPayloadsAndStrangersAreRefused) {
    int handled = 0;
    HandOverServerPosix server([&](const std::vector<std::uint8_t>&) { ++handled; });
    const std::string path = dir_.file("s.sock");
    ASSERT_TRUE(server.start(path));

    // 1 MiB announced, nothing more sent: refused at once, without waiting for it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rawExchange(path, {0x00, 0x00, 0x10, 0x00}), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    server.setPeerUidQuery([](int) { return std::optional<uid_t>(geteuid() + 1); });
    EXPECT_EQ(lumo::core::sendHandOverPosix(path, tov::makeHandOverPayload(u"UserCmdExec", u"A"), 5000),
              HandOverResult::Failed);
    server.setPeerUidQuery([](int) { return std::optional<uid_t>(); });
    EXPECT_EQ(lumo::core::sendHandOverPosix(path, {}, 5000), HandOverResult::Failed);

    lumo::core::WaitableEvent* event = nullptr;
    ASSERT_TRUE(server.getWaitHandle(event));
    EXPECT_FALSE(event->isSet());
    EXPECT_EQ(handled, 0);
}

TEST_F(HandOverSocketTest, StoppingDoesNotWaitForASenderStalledMidPayload) {
    int handled = 0;
    HandOverServerPosix server([&](const std::vector<std::uint8_t>&) { ++handled; });
    const std::string path = dir_.file("stall.sock");
    ASSERT_TRUE(server.start(path));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // 100 bytes announced, 10 sent, then nothing.
    std::vector<std::uint8_t> bytes{100, 0, 0, 0};
    bytes.resize(14, 0x41);
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), 14);
    // Give the server's thread time to take the connection and wait for the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(handled, 0);
    // The connection was dropped without an answer.
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::uint8_t probe;
    EXPECT_LE(recv(fd, &probe, 1, 0), 0);
    close(fd);
}

TEST_F(HandOverSocketTest, AFirstCopyThatNeverAnswersIsGivenUpAfterTheLimit) {
    const std::string path = dir_.file("hung.sock");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);  // never accepts
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lumo::core::sendHandOverPosix(path, tov::makeHandOverPayload(u"UserCmdExec", u"A"), 150),
              HandOverResult::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    close(fd);
    EXPECT_EQ(lumo::core::sendHandOverPosix(path, {}, 150), HandOverResult::NoReceiver);
}

TEST_F(HandOverSocketTest, OnlyOurOwnPrivateFallbackFolderIsUsed) {
    const std::string own = dir_.file("own");
    EXPECT_EQ(lumo::core::getFallbackRuntimeDirectory(own, geteuid()), own);
    struct stat st {};
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string opened = dir_.file("opened");
    ASSERT_EQ(mkdir(opened.c_str(), 0777), 0);
    ASSERT_EQ(chmod(opened.c_str(), 0777), 0);
    EXPECT_EQ(lumo::core::getFallbackRuntimeDirectory(opened, geteuid()), opened);
    ASSERT_EQ(lstat(opened.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(lumo::core::getFallbackRuntimeDirectory(own, geteuid() + 1), "");  // someone else's
    const std::string link = dir_.file("link");
    ASSERT_EQ(symlink(own.c_str(), link.c_str()), 0);
    EXPECT_EQ(lumo::core::getFallbackRuntimeDirectory(link, geteuid()), "");
}

}  // namespace
