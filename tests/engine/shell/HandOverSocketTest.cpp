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
#include <vector>

#include "engine/shell/HandOverPayload.h"
#include "engine/shell/HandOverSender.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/posix/HandOverSocketPosix.h"
#include "platform/posix/RuntimePath.h"
#include "platform/text/Utf8.h"
#include "tests/engine/shell/HandOverTestSupport.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/LogCapture.h"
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

    // Runs the server's main-thread side until done() holds, or for as long
    // as only a hang takes.
    template <class Done>
    static void pump(lumo::core::HandOverServer& server, Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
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
                      lumo::core::HandOverServer& server) {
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

    // A read time-out that only a hang reaches: a test that finds the server
    // waiting for a client shows it by never finishing, not by a clock.
    static constexpr int kOnlyAHangMs = 3'600'000;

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
    timeval limit{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    [[maybe_unused]] ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::uint8_t answer[4];
    const ssize_t got = recv(fd, answer, sizeof answer, MSG_WAITALL);
    close(fd);
    return got;
}

TEST_F(HandOverSocketTest, OversizedPayloadsAndStrangersAreRefused) {
    int handled = 0;
    HandOverServerPosix server([&](const std::vector<std::uint8_t>&) { ++handled; }, kOnlyAHangMs);
    const std::string path = dir_.file("s.sock");
    ASSERT_TRUE(server.start(path));

    // 1 MiB announced, nothing more sent: refused at once, without waiting for it.
    EXPECT_EQ(rawExchange(path, {0x00, 0x00, 0x10, 0x00}), 0);

    server.setPeerUidQuery([](int) { return std::optional<uid_t>(geteuid() + 1); });
    EXPECT_EQ(lumo::core::sendHandOver(path, tov::makeHandOverPayload(u"UserCmdExec", u"A"), 5000),
              HandOverResult::Failed);
    server.setPeerUidQuery([](int) { return std::optional<uid_t>(); });
    EXPECT_EQ(lumo::core::sendHandOver(path, {}, 5000), HandOverResult::Failed);

    // The refusals reach the main thread only to be logged there.
    const auto log = velmarin::test::captureLog(u"HandOverRefusals", lumo::log::kLevelWarning);
    lumo::core::WaitableEvent* event = nullptr;
    ASSERT_TRUE(server.getWaitHandle(event));
    EXPECT_TRUE(event->isSet());
    server.onSignaled();
    EXPECT_FALSE(event->isSet());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(log->lines, (std::vector<std::u16string>{u"A hand-over of 1048576 bytes was refused.",
                                                         u"A hand-over from another user was refused."}));
}

// A copy of our own user that connects and sends nothing, or only part of a
// header, holds its own connection only: a second copy started meanwhile is
// answered while the idle ones are still being waited for.
TEST_F(HandOverSocketTest, AnIdleClientDoesNotHoldUpASecondCopy) {
    HandOverServerPosix server(
        [this](const std::vector<std::uint8_t>& payload) { copy_.receiver.onPayload(payload.data(), payload.size()); },
        kOnlyAHangMs);
    const std::string path = dir_.file("idle.sock");
    ASSERT_TRUE(server.start(path));
    const auto connectIdle = [&path](const std::vector<std::uint8_t>& bytes) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (!bytes.empty()) {
            EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        }
        return fd;
    };
    // Both are queued before the second copy connects, so the server takes
    // them first; they would hold it for an hour.
    const int silent = connectIdle({});
    const int halfHeader = connectIdle({4, 0});

    std::atomic<HandOverResult> result{HandOverResult::Failed};
    std::atomic<bool> finished{false};
    std::thread second([&] {
        result = lumo::core::sendHandOver(path, tov::makeHandOverPayload(u"UserCmdExec", u"A"), kOnlyAHangMs);
        finished = true;
    });
    pump(server, [&] { return finished.load(); });
    second.join();
    EXPECT_EQ(result.load(), HandOverResult::Delivered);
    EXPECT_EQ(copy_.log, (Log{"A argument none", "A execute"}));
    close(silent);
    close(halfHeader);
}

// A flood of refused hand-overs writes one line, and one more with the count
// once another kind of refusal comes or the server stops.
TEST_F(HandOverSocketTest, RepeatedRefusalsAreLoggedOnceWithACount) {
    const auto log = velmarin::test::captureLog(u"HandOverRefusals", lumo::log::kLevelWarning);
    HandOverServerPosix server([](const std::vector<std::uint8_t>&) {});
    const std::string path = dir_.file("flood.sock");
    ASSERT_TRUE(server.start(path));
    constexpr int kFlood = 200;
    for (int i = 0; i < kFlood; ++i) {
        // Sizes differ; the refusal is the same.
        const std::uint32_t size = HandOverServerPosix::kMaxPayloadBytes + 1 + static_cast<std::uint32_t>(i);
        ASSERT_EQ(rawExchange(path, {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                     static_cast<std::uint8_t>(size >> 16), 0}),
                  0);
        // The main loop takes the refusals as they come.
        if (i % 50 == 0) server.onSignaled();
    }
    server.onSignaled();
    EXPECT_EQ(log->lines, std::vector<std::u16string>{u"A hand-over of 65537 bytes was refused."});

    server.setPeerUidQuery([](int) { return std::optional<uid_t>(geteuid() + 1); });
    // Dropped unread: the answer is a reset or the end of the stream.
    for (int i = 0; i < 3; ++i) EXPECT_LE(rawExchange(path, {0, 0, 0, 0}), 0);
    server.onSignaled();
    server.stop();
    EXPECT_EQ(log->lines, (std::vector<std::u16string>{u"A hand-over of 65537 bytes was refused.",
                                                         u"Hand-overs of over 65536 bytes refused again: 199.",
                                                         u"A hand-over from another user was refused.",
                                                         u"Hand-overs from other users refused again: 2."}));
}

// A listener of another user at our socket's name hears nothing from us.
TEST_F(HandOverSocketTest, ASenderTellsNothingToAListenerOfAnotherUser) {
    if (!velmarin::test::ForeignUserProcess::canChangeUser()) GTEST_SKIP() << "needs root to run as another user";
    const std::u16string id = u"QuillmarshVersion5.GlobalAppId.Maker.Game";
    velmarin::test::ForeignUserProcess stranger("", tov::makeHandOverSocketPath(id));
    ASSERT_TRUE(stranger.running());
    const auto log = velmarin::test::captureLog(u"HandOverRefusals", lumo::log::kLevelWarning);
    EXPECT_EQ(lumo::core::sendHandOver(tov::makeHandOverSocketPath(id),
                                            tov::makeHandOverPayload(u"UserCmdExec", u"A"), 2000),
              HandOverResult::ForeignReceiver);
    tov::HandOverSocketChannel channel(id, 2000);
    tov::sendToRunningInstance(channel, {{u"A"}, false, true, u"/home/me/saves/s1.sav"});
    const velmarin::test::ForeignUserProcess::Heard heard = stranger.stop();
    EXPECT_EQ(heard.bytes, 0u);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines[0], u"The hand-over socket " + lumo::text::utf8ToUtf16(tov::makeHandOverSocketPath(id)) +
                                 u" is not this user's; nothing was handed over.");
}

TEST_F(HandOverSocketTest, StoppingDoesNotWaitForASenderStalledMidPayload) {
    int handled = 0;
    HandOverServerPosix server([&](const std::vector<std::uint8_t>&) { ++handled; }, kOnlyAHangMs);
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
    // A complete hand-over queued behind it: once that is handled, the server
    // has taken the stalled connection too.
    std::atomic<bool> finished{false};
    std::thread sender([&] {
        EXPECT_EQ(lumo::core::sendHandOver(path, {1, 2, 3}, kOnlyAHangMs), HandOverResult::Delivered);
        finished = true;
    });
    pump(server, [&] { return finished.load(); });
    sender.join();
    ASSERT_EQ(handled, 1);

    // The stalled sender would hold the server for an hour; stopping returns
    // and drops its connection without an answer.
    server.stop();
    EXPECT_EQ(handled, 1);
    std::uint8_t probe;
    EXPECT_EQ(recv(fd, &probe, 1, MSG_DONTWAIT), 0);
    close(fd);
}

// A request whose handling ends the running copy has been heard: the sender
// is told so, whether the server stops within the handler (the copy quits at
// once) or straight after it (the copy quits at its next turn), before the
// server's thread has had a moment to answer.
TEST_F(HandOverSocketTest, ARequestHandledAsTheServerStopsIsStillAnswered) {
    for (const bool withinTheHandler : {true, false}) {
        SCOPED_TRACE(withinTheHandler ? "stopped within the handler" : "stopped after the handler");
        HandOverServerPosix* running = nullptr;
        int handled = 0;
        HandOverServerPosix server(
            [&](const std::vector<std::uint8_t>&) {
                ++handled;
                if (withinTheHandler) running->stop();
            },
            kOnlyAHangMs);
        running = &server;
        const std::string path = dir_.file("quit.sock");
        ASSERT_TRUE(server.start(path));
        std::atomic<HandOverResult> result{HandOverResult::Failed};
        std::atomic<bool> finished{false};
        std::thread sender([&] {
            result = lumo::core::sendHandOver(path, {1, 2, 3}, kOnlyAHangMs);
            finished = true;
        });
        pump(server, [&] { return handled == 1; });
        server.stop();
        sender.join();
        EXPECT_TRUE(finished);
        EXPECT_EQ(result.load(), HandOverResult::Delivered);
    }
}

// A second copy started while the first opens its socket connects as soon as
// the socket's name is there; it must never find it not yet listening.
TEST_F(HandOverSocketTest, ASocketFoundByItsNameIsAlreadyListening) {
    const std::string path = dir_.file("early.sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::atomic<bool> started{false};
        std::thread sender([&] {
            for (;;) {
                const bool last = started.load();
                const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                const int error = errno;
                close(fd);
                if (result == 0) return;
                if (error == ECONNREFUSED) {
                    ++refused;
                    return;
                }
                if (last) return;
            }
        });
        HandOverServerPosix server([](const std::vector<std::uint8_t>&) {});
        const bool opened = server.start(path);
        started = true;
        sender.join();
        ASSERT_TRUE(opened);
        server.stop();
    }
    EXPECT_EQ(refused, 0);
}

TEST_F(HandOverSocketTest, AFirstCopyThatNeverAnswersIsGivenUpAfterTheLimit) {
    const std::string path = dir_.file("hung.sock");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);  // never accepts
    EXPECT_EQ(lumo::core::sendHandOver(path, tov::makeHandOverPayload(u"UserCmdExec", u"A"), 150),
              HandOverResult::TimedOut);
    close(fd);
    EXPECT_EQ(lumo::core::sendHandOver(path, {}, 150), HandOverResult::NoReceiver);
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
