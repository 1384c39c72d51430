/*
 * Tests the restore of a save-data zip into the save folder: hostile zips are refused, the old set
 * is swapped for the new one, and damage, an abort, a failed write or a failed swap rolls
 * everything back. SetUp writes an old set, a.sdt and persists.cfg, beside notes.txt. newZip packs
 * a new set with PackSaveDataTask, so each zip is in the back-up's own format. Each test runs the
 * task to its end, then compares its messages and a snapshot of the folder tree with what is
 * expected.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"
#include "tests/companions/UserDataTestSupport.h"

using userdata::TextId;
using userdatatest::hasText;
using userdatatest::runToEnd;
using userdatatest::snapshot;
using userdatatest::u16;
using userdatatest::writeFile;
using velmarin::test::runTool;

namespace {

class UnpackSaveDataTaskTest : public userdatatest::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // The restore replaces a.sdt and persists.cfg and leaves notes.txt alone.
        writeFile(save("a.sdt"), "old a");
        writeFile(save("persists.cfg"), "old persists");
        writeFile(save("notes.txt"), "kept");
    }

    // A zip of the new set, written by the back-up.
    std::string newZip(std::size_t bigSize = 0) {
        const std::string made = root_.file("made");
        velmarin::test::TempDir::makeFolder(made);
        std::vector<std::u16string> files;
        for (int i = 0; i < 3; ++i) {
            const std::string path = made + "/n" + std::to_string(i) + ".sdt";
            // File i holds bigSize + i copies of 'A' + i: with bigSize 0 the three files are "",
            // "B" and "CC".
            writeFile(path, std::string(bigSize + i, static_cast<char>('A' + i)));
            files.push_back(u16(path));
        }
        const std::string zip = root_.file("new.zip");
        userdata::PackSaveDataTask pack(u16(zip), files);
        runToEnd(pack);
        EXPECT_TRUE(pack.hasSucceeded());
        return zip;
    }
};

}  // namespace

TEST_F(UnpackSaveDataTaskTest, HostileZipsAreRefusedBeforeAnythingChanges) {
    // Such a name joined to the save folder as it stands could write anywhere.
    const std::string zips = root_.file("zips");
    velmarin::test::TempDir::makeFolder(zips);
    // The script writes the named zips into zips; a non-zero exit status stops the test.
    ASSERT_EQ(runTool("/usr/bin/python3 " VELMARIN_COMPANION_TESTS_DIR "/hostile_zips.py " + zips).status, 0);
    // Each bad entry name gives kForeignFileInZip; the nothing and truncated zips fail earlier, at
    // the entry list and at opening.
    const std::pair<const char*, TextId> cases[] = {
        {"dotdot_slash", TextId::kForeignFileInZip}, {"absolute", TextId::kForeignFileInZip},
        {"subfolder", TextId::kForeignFileInZip},    {"backslash", TextId::kForeignFileInZip},
        {"dotdot", TextId::kForeignFileInZip},       {"empty_name", TextId::kForeignFileInZip},
        {"symlink", TextId::kForeignFileInZip},      {"duplicate", TextId::kForeignFileInZip},
        {"long_name", TextId::kForeignFileInZip},    {"readme", TextId::kForeignFileInZip},
        {"nothing", TextId::kZipListNotRead},        {"truncated", TextId::kZipNotOpened},
    };
    // The snapshot covers the whole root, settings and game folder too, so a change anywhere fails
    // the test.
    const userdatatest::Tree before = snapshot(root_.path());
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        userdata::UnpackSaveDataTask task(context, u16(zips + "/" + name + ".zip"));
        runToEnd(task);
        EXPECT_FALSE(task.hasSucceeded());
        // Each case leaves exactly one message.
        EXPECT_EQ(userdatatest::messagesOf(task), std::vector<std::u16string>{std::u16string(userdata::loadText(message))});
        EXPECT_EQ(snapshot(root_.path()), before);
    }
}

TEST_F(UnpackSaveDataTaskTest, ADamagedEntryRollsBack) {
    const std::string zips = root_.file("zips");
    velmarin::test::TempDir::makeFolder(zips);
    ASSERT_EQ(runTool("/usr/bin/python3 " VELMARIN_COMPANION_TESTS_DIR "/hostile_zips.py " + zips).status, 0);
    const userdatatest::Tree before = snapshot(root_.path());
    // An entry whose checksum does not match fails as it is closed, and the task undoes what it
    // had done.
    userdata::UnpackSaveDataTask task(context, u16(zips + "/bad_crc.zip"));
    runToEnd(task);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_TRUE(hasText(task, TextId::kZipEntryNotClosed));
    EXPECT_TRUE(hasText(task, TextId::kUndoing));
    EXPECT_TRUE(hasText(task, TextId::kUndone));
    EXPECT_EQ(snapshot(root_.path()), before);
}

TEST_F(UnpackSaveDataTaskTest, AZipPathThatIsNoRegularFileIsRefusedWithoutWaiting) {
    const std::string fifo = root_.file("pipe.zip");
    // Opening a FIFO for reading would wait for a writer; the task refuses it as no regular file,
    // or runToEnd would never return.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    userdata::UnpackSaveDataTask task(context, u16(fifo));
    runToEnd(task);
    EXPECT_EQ(userdatatest::messagesOf(task),
              std::vector<std::u16string>{std::u16string(userdata::loadText(TextId::kZipNotOpened))});
}

TEST_F(UnpackSaveDataTaskTest, ARestoreReplacesTheWholeSetAndKeepsOtherFiles) {
    const std::string zip = newZip();
    userdata::UnpackSaveDataTask task(context, u16(zip));
    runToEnd(task);
    EXPECT_TRUE(task.hasSucceeded()) << testing::PrintToString(userdatatest::messagesOf(task).size());
    // The old a.sdt and persists.cfg are gone, the three new files are in, and notes.txt stays.
    const userdatatest::Tree expected{{"n0.sdt", ""}, {"n1.sdt", "B"}, {"n2.sdt", "CC"}, {"notes.txt", "kept"}};
    EXPECT_EQ(snapshot(saveFolder()), expected);
    EXPECT_TRUE(hasText(task, TextId::kUnpacking));
}

TEST_F(UnpackSaveDataTaskTest, AnAbortRollsBack) {
    // Entries of 200000 bytes or more, and an abort requested before the task starts.
    const std::string zip = newZip(200000);
    const userdatatest::Tree before = snapshot(saveFolder());
    userdata::UnpackSaveDataTask task(context, u16(zip));
    task.requestAbort();
    runToEnd(task);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_TRUE(hasText(task, TextId::kCancelled));
    EXPECT_TRUE(hasText(task, TextId::kUndoing));
    EXPECT_TRUE(hasText(task, TextId::kUndone));
    EXPECT_EQ(snapshot(saveFolder()), before);
}

TEST_F(UnpackSaveDataTaskTest, AFullDiskRollsBack) {
    // A write failure leaves the old files as they were, never a mixture of old and new.
    const std::string zip = newZip(300000);
    const userdatatest::Tree before = snapshot(saveFolder());
    // A file-size limit stands in for the full disk: a write past it fails.
    struct rlimit old {};
    // The soft limit is set to 100000 bytes, below the entries of 300000 bytes or more. With
    // SIGXFSZ ignored, a write past it fails with an error instead of ending the test process.
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &limited);
    userdata::UnpackSaveDataTask task(context, u16(zip));
    runToEnd(task);
    // The limit and the signal are restored before the expectations, so later tests get them back.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_TRUE(hasText(task, TextId::kFileNotWritten));
    EXPECT_TRUE(hasText(task, TextId::kUndone));
    EXPECT_EQ(snapshot(saveFolder()), before);
}

TEST_F(UnpackSaveDataTaskTest, AFailedSwapPutsTheOldSetBack) {
    // A folder under a new file's name stops the swap after the old files moved aside.
    const std::string zip = newZip();
    // A folder with the name of a new file, n2.sdt, is part of before and must still be there
    // after the undo.
    std::filesystem::create_directory(save("n2.sdt"));
    const userdatatest::Tree before = snapshot(saveFolder());
    userdata::UnpackSaveDataTask task(context, u16(zip));
    runToEnd(task);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_TRUE(hasText(task, TextId::kZipEntryNotExtracted));
    EXPECT_TRUE(hasText(task, TextId::kUndone));
    EXPECT_EQ(snapshot(saveFolder()), before);
}
