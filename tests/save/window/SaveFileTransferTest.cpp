// Moving and copying save files between slots: what each does to source and
// target, and that the target is always either the old file or the whole new
// one, when the copy fails half way and when the process is killed.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/FileSystem.h"
#include "save/window/SaveFileTransfer.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/TempDir.h"

namespace {

using velmarin::test::readAll;
using velmarin::test::TempDir;
using velmarin::test::wide;
using velmarin::test::writeAll;

// Byte i is seed + 7 * i + i / 251, truncated to 8 bits. For seed 1, byte 0 is 1, byte 1 is 8 and
// byte 251 is 1759 mod 256 = 223. The i / 251 term keeps the pattern from repeating every 256
// bytes. Different seeds and sizes make every version distinct, so a byte comparison tells which
// file landed.
std::vector<std::uint8_t> content(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

class SaveFileTransferTest : public ::testing::Test {
protected:
    // file() gives the narrow path that the byte helpers take, and path() gives its UTF-16 form
    // for the transfer functions.
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::u16string path(const std::string& name) const { return wide(dir_.file(name)); }
    bool exists(const std::string& name) const { return lumo::io::fs::exists(path(name)); }

    TempDir dir_{"velmarin-savefiles"};
};

TEST_F(SaveFileTransferTest, MoveReplacesTheTargetAndLeavesNoSource) {
    const auto source = content(5000, 1), target = content(300, 2);
    writeAll(file("slot003.sdt"), source);
    writeAll(file("slot012.sdt"), target);
    EXPECT_TRUE(pwlsys::moveSaveFile(path("slot003.sdt"), path("slot012.sdt")));
    EXPECT_FALSE(exists("slot003.sdt"));
    EXPECT_EQ(readAll(file("slot012.sdt")), source);

    // A move onto a target that does not exist creates it.
    writeAll(file("slot001.sdt"), target);
    EXPECT_TRUE(pwlsys::moveSaveFile(path("slot001.sdt"), path("slot002.sdt")));
    EXPECT_EQ(readAll(file("slot002.sdt")), target);
}

TEST_F(SaveFileTransferTest, CopyReplacesTheTargetAndKeepsTheSource) {
    const auto source = content(200000, 3), target = content(900, 4);
    writeAll(file("slot003.sdt"), source);
    writeAll(file("slot012.sdt"), target);
    EXPECT_TRUE(pwlsys::copySaveFile(path("slot003.sdt"), path("slot012.sdt")));
    EXPECT_EQ(readAll(file("slot003.sdt")), source);
    EXPECT_EQ(readAll(file("slot012.sdt")), source);
    // A copy onto a missing target creates it as well.
    EXPECT_TRUE(pwlsys::copySaveFile(path("slot003.sdt"), path("slot020.sdt")));
    EXPECT_EQ(readAll(file("slot020.sdt")), source);
}

TEST_F(SaveFileTransferTest, RefusedPairsChangeNothing) {
    const auto source = content(100, 5);
    writeAll(file("a.sdt"), source);
    TempDir::makeFolder(file("folder"));
    struct Case {
        std::u16string source;
        std::u16string target;
    };
    const Case cases[] = {
        {u"", path("b.sdt")},              // no source
        {path("a.sdt"), u""},              // no target
        {path("a.sdt"), path("a.sdt")},    // the same file
        {path("missing.sdt"), path("b.sdt")},
        {path("a.sdt"), path("folder")},   // a folder is never replaced
    };
    // Each refused pair must fail for move and for copy alike, and after every attempt the source,
    // the absent b.sdt and the folder must be exactly as they were.
    for (const Case& c : cases) {
        EXPECT_FALSE(pwlsys::moveSaveFile(c.source, c.target));
        EXPECT_FALSE(pwlsys::copySaveFile(c.source, c.target));
        EXPECT_EQ(readAll(file("a.sdt")), source);
        EXPECT_FALSE(exists("b.sdt"));
        EXPECT_TRUE(lumo::io::fs::isDirectory(path("folder")));
    }
}

// The copy runs in a child whose files may not grow past half the source, so
// its writing fails half way through.
TEST_F(SaveFileTransferTest, CopyFailingHalfWayLeavesTheTargetAsItWas) {
    // The source is 1 << 20 = 1048576 bytes, so the child may write at most 524288 bytes to any
    // file.
    const auto source = content(1 << 20, 6), target = content(4000, 7);
    writeAll(file("slot003.sdt"), source);
    writeAll(file("slot012.sdt"), target);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit applies only to this child, so the parent's reads and the later tests are
        // unaffected.
        const rlimit limit{source.size() / 2, source.size() / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process, so copySaveFile sees the failure and returns.
        signal(SIGXFSZ, SIG_IGN);
        // _exit leaves the child without running the parent's exit handlers or gtest's teardown.
        // Exit code 1 means the copy reported failure.
        _exit(pwlsys::copySaveFile(path("slot003.sdt"), path("slot012.sdt")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A normal exit with status 1 shows the copy failed and said so, rather than the child dying
    // from a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readAll(file("slot012.sdt")), target);
    EXPECT_EQ(readAll(file("slot003.sdt")), source);
}

// Rounds of moves and copies onto one target, each round ended by SIGKILL at
// a random moment. VELMARIN_SAVE_KILL_ROUNDS sets the number of rounds.
TEST_F(SaveFileTransferTest, KilledMovesAndCopiesLeaveAWholeTarget) {
    int rounds = 20;
    // atoi gives 0 for text that is not a number, and the max keeps at least one round.
    if (const char* n = std::getenv("VELMARIN_SAVE_KILL_ROUNDS")) rounds = std::max(1, std::atoi(n));
    // Big enough that writing one takes a while next to flushing it.
    const std::vector<std::vector<std::uint8_t>> versions = {content(8 << 20, 10), content(6 << 20, 20),
                                                             content(4 << 20, 30)};
    writeAll(file("first.sdt"), versions[0]);
    writeAll(file("second.sdt"), versions[1]);
    // The fixed seed makes the kill delays the same from run to run.
    std::mt19937 rng(99);
    for (int round = 0; round < rounds; ++round) {
        // Round r starts the target as version r % 3, so every round begins from a whole file.
        writeAll(file("slot012.sdt"), versions[static_cast<std::size_t>(round) % versions.size()]);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child cycles through copying first, copying second and moving third onto the
            // target, and only SIGKILL ends it.
            for (int step = 0;; ++step) {
                switch (step % 3) {
                    case 0:
                        pwlsys::copySaveFile(path("first.sdt"), path("slot012.sdt"));
                        break;
                    case 1:
                        pwlsys::copySaveFile(path("second.sdt"), path("slot012.sdt"));
                        break;
                    default:
                        // third.sdt is rewritten atomically on each cycle because the move
                        // consumes it; the move then always starts from a whole file.
                        if (lumo::io::fs::writeFileAtomically(path("third.sdt"), versions[2].data(),
                                                              versions[2].size()))
                            pwlsys::moveSaveFile(path("third.sdt"), path("slot012.sdt"));
                        break;
                }
            }
        }
        // The kill comes after 0 to 40000 microseconds, so it can land at any point in a copy or a
        // move.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto now = readAll(file("slot012.sdt"));
        // Any torn or partial target would match none of the three versions.
        EXPECT_TRUE(now == versions[0] || now == versions[1] || now == versions[2])
            << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
