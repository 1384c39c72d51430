// A save replaces its file whole or not at all: a save that fails part way, a
// flush to the disk that fails, and a game killed while saving all leave the
// old file, and nothing of the failed save outlives the next one.

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "tests/engine/context/ContextTestManager.h"

// The test program's own fsync: passes through to the C library's, or fails
// for regular files while failNextFileSync is set.
namespace {
std::atomic<bool> failFileSyncs{false};
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (failFileSyncs.load() && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real ? real(fd) : 0;
}

namespace {

using velmarin::test::ContextTestManager;
using velmarin::test::readAll;

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An item whose payload fails half way, as a full disk would.
class FailingItem : public tov::ContextSummaryItem {
public:
    std::uint32_t getTypeTag() const override { return tov::kSummaryTagInt; }
    void write(lumo::io::OutputStream& out) const override {
        std::vector<std::uint8_t> half(100000, 7);
        out.write(half.data(), half.size());
        throw lumo::io::IOException();
    }
    std::int32_t getSize() const override { return 200000; }
};

class ContextSaveReplaceTest : public ::testing::Test, public ContextTestManager {};

TEST_F(ContextSaveReplaceTest, AFailedSaveLeavesTheOldFileAndNoStrayFile) {
    const std::u16string path = manager.makeSlotFilePath(1);
    first.value = 1;
    ASSERT_TRUE(manager.saveCurrentGame(path));
    const auto before = readAll(file("slot001.sdt"));
    velmarin::test::FixedSummarizer failing("broken", std::make_shared<FailingItem>());
    manager.addSummarizer(&failing);
    first.value = 2;
    EXPECT_FALSE(manager.saveCurrentGame(path));
    EXPECT_EQ(readAll(file("slot001.sdt")), before);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"slot001.sdt"});
    ASSERT_TRUE(manager.loadGame(path));
    EXPECT_EQ(first.value, 1);
}

TEST_F(ContextSaveReplaceTest, AFailedFlushToTheDiskReturnsFalseAndKeepsTheOldFile) {
    const std::u16string path = manager.makeSlotFilePath(2);
    first.value = 1;
    ASSERT_TRUE(manager.saveCurrentGame(path));
    const auto before = readAll(file("slot002.sdt"));
    first.value = 2;
    failFileSyncs = true;
    const bool saved = manager.saveCurrentGame(path);
    failFileSyncs = false;
    EXPECT_FALSE(saved);
    EXPECT_EQ(readAll(file("slot002.sdt")), before);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"slot002.sdt"});
}

// A holder whose record is `size` bytes of one generation number, so a file
// mixing two saves shows.
class GenerationHolder : public tov::ContextHolder {
public:
    explicit GenerationHolder(std::size_t size) : size_(size) {}
    bool reset() override { return true; }
    void save(lumo::io::OutputStream& out) override {
        std::vector<std::uint8_t> bytes(size_, static_cast<std::uint8_t>(generation));
        lumo::io::writeUInt32(out, generation);
        out.write(bytes.data(), bytes.size());
    }
    bool load(lumo::io::InputStream& in) override {
        generation = lumo::io::readUInt32(in);
        const std::vector<std::uint8_t> bytes = lumo::io::readBytes(in, size_);
        for (std::uint8_t b : bytes)
            if (b != static_cast<std::uint8_t>(generation)) return false;
        return true;
    }
    std::uint32_t generation = 0;

private:
    std::size_t size_;
};

class KilledSaveTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledSaveTest, TheSlotHoldsTheOldOrTheNewSaveAndNoStrayFileOutlivesTheNextSave) {
    ContextTestManager fixture;
    tov::ContextManager& manager = fixture.manager;
    GenerationHolder holder(4 << 20);
    tov::ContextManager own;
    own.setContextDirectory(manager.getContextDirectory());
    own.setFileTitle(manager.getFileTitle());
    own.setKey(0x37);
    own.addGameHolder(&holder);
    const std::u16string path = own.makeSlotFilePath(1);
    std::mt19937 rng(static_cast<unsigned>(GetParam()) * 7919u);
    std::uint32_t lastSeen = 0;
    for (int round = 0; round < GetParam(); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves newer generations until killed.
            for (holder.generation = lastSeen + 1;; ++holder.generation) {
                if (!own.saveCurrentGame(path)) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 120)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << WEXITSTATUS(status);
        if (!lumo::io::fs::exists(path)) {
            ASSERT_EQ(lastSeen, 0u) << "a save was lost";
            continue;
        }
        ASSERT_TRUE(own.loadGame(path)) << "round " << round;
        ASSERT_GE(holder.generation, lastSeen);
        lastSeen = holder.generation;
    }
    // The next save of the game clears what killed saves left.
    holder.generation = lastSeen + 1;
    ASSERT_TRUE(own.saveCurrentGame(path));
    EXPECT_EQ(folderEntries(fixture.dir.path()), std::vector<std::string>{"slot001.sdt"});
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledSaveTest, ::testing::Values(12));

}  // namespace
