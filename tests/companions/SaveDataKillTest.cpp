#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"
#include "programs/tov5_userdataman/core/SaveZipReader.h"
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"
#include "tests/companions/UserDataTestSupport.h"

// Back-ups and restores killed at random moments: whatever the moment, an
// older zip is never damaged, and after the tool's next start the save folder
// holds the whole old set or the whole new one. VELMARIN_KILL_MOMENTS sets
// how many moments each test tries.

using userdatatest::runToEnd;
using userdatatest::snapshot;
using userdatatest::Tree;
using userdatatest::u16;
using userdatatest::writeFile;

namespace {

int killMoments() {
    const char* text = std::getenv("VELMARIN_KILL_MOMENTS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 16;
}

class SaveDataKillTest : public userdatatest::SaveFolderTest {
protected:
    void writeSet(const std::string& folder, const std::string& stem, std::size_t files, char fill) {
        for (std::size_t i = 0; i < files; ++i)
            writeFile(folder + "/" + stem + std::to_string(i) + ".sdt", std::string(150000 + i, fill + i % 7));
    }
    void resetSaveFolder() {
        std::filesystem::remove_all(saveFolder());
        std::filesystem::create_directories(saveFolder());
        writeSet(saveFolder(), "old", 6, 'a');
    }

    // Runs body in a child process killed after a random delay up to twice
    // the time one run takes here; after run() once in this process to time it.
    template <class Body, class Check>
    void killAtRandomMoments(Body body, Check check) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::mt19937 random(20261214);
        std::uniform_int_distribution<long> delay(0, 2 * full.count() + 1000);
        for (int moment = 0; moment < killMoments(); ++moment) {
            SCOPED_TRACE(moment);
            const long wait = delay(random);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                body();
                _exit(0);
            }
            usleep(static_cast<useconds_t>(wait));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            check();
        }
    }
};

bool isWholeZipOf(const std::string& path, std::size_t entries) {
    userdata::SaveZipReader zip(u16(path));
    std::vector<userdata::ZipEntry> found;
    return zip.readDirectory([](const std::u16string&) { return true; }, found) == userdata::SaveZipReader::Result::Ok &&
           found.size() == entries && velmarin::test::runTool("/usr/bin/unzip -tq " + path).status == 0;
}

}  // namespace

TEST_F(SaveDataKillTest, AKilledBackUpNeverDamagesTheOlderZip) {
    resetSaveFolder();
    const std::string zip = root_.file("backup.zip");
    writeFile(zip, "older back-up");
    std::vector<std::u16string> files;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder())) files.push_back(u16(entry.path().string()));
    killAtRandomMoments(
        [&] {
            userdata::PackSaveDataTask task(u16(zip), files);
            runToEnd(task);
        },
        [&] {
            Tree now = snapshot(root_.path());
            if (now["backup.zip"] != "older back-up") { EXPECT_TRUE(isWholeZipOf(zip, files.size())); }
            writeFile(zip, "older back-up");
        });
}

TEST_F(SaveDataKillTest, AKilledRestoreIsFinishedByTheNextStart) {
    // A restore cut off at any moment, once finished by the next start, leaves
    // the old set or the new one, never a mixture of old, new and missing files.
    const std::string made = root_.file("made");
    velmarin::test::TempDir::makeFolder(made);
    writeSet(made, "new", 8, 'n');
    writeSet(made, "old", 2, 'x');  // two names the old set has too
    std::vector<std::u16string> files;
    for (const auto& entry : std::filesystem::directory_iterator(made)) files.push_back(u16(entry.path().string()));
    const std::string zip = root_.file("new.zip");
    userdata::PackSaveDataTask pack(u16(zip), files);
    runToEnd(pack);
    ASSERT_TRUE(pack.hasSucceeded());

    resetSaveFolder();
    const Tree oldSet = snapshot(saveFolder());
    const Tree newSet = snapshot(made);
    int seenOld = 0, seenNew = 0;
    killAtRandomMoments(
        [&] {
            userdata::UnpackSaveDataTask task(context, u16(zip));
            runToEnd(task);
        },
        [&] {
            ASSERT_TRUE(userdata::finishInterruptedRestores(context));
            const Tree now = snapshot(saveFolder());
            EXPECT_TRUE(now == oldSet || now == newSet) << now.size() << " entries";
            seenOld += now == oldSet;
            seenNew += now == newSet;
            resetSaveFolder();
        });
    std::printf("old set %d times, new set %d times\n", seenOld, seenNew);
}

TEST_F(SaveDataKillTest, ARecoveryRollsBackAHalfDoneSwap) {
    // A swap stopped after the old files moved aside and one new file came in.
    resetSaveFolder();
    const Tree oldSet = snapshot(saveFolder());
    userdata::RestoreWorkFolder work;
    ASSERT_TRUE(work.create(u16(saveFolder())));
    writeFile(userdatatest::u8(work.newPath(u"old0.sdt")), "new old0");
    writeFile(userdatatest::u8(work.newPath(u"fresh.sdt")), "fresh");
    ASSERT_TRUE(work.writeJournal(userdata::RestoreWorkFolder::State::Swapping, {u"old0.sdt", u"fresh.sdt"}));
    for (const auto& [name, content] : oldSet)
        std::filesystem::rename(save(name), userdatatest::u8(work.oldPath(u16(name))));
    std::filesystem::rename(userdatatest::u8(work.newPath(u"old0.sdt")), save("old0.sdt"));

    ASSERT_TRUE(userdata::finishInterruptedRestores(context));
    EXPECT_EQ(snapshot(saveFolder()), oldSet);
}
