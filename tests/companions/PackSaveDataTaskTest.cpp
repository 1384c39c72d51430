/*
 * Checks that the pack task writes zips the system's Info-ZIP tools accept and read back, that the
 * unpack task restores both its own zips and ones made by zip, and how packing ends on an abort,
 * on a file it cannot read and on a target that is no plain file. Each test writes files into the
 * fixture's save folder, picks the back-up targets through listSaveFolderFiles and isBackupTarget,
 * runs a task to its end with runToEnd, then checks the task's success, its messages and the files
 * left on disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"
#include "tests/companions/UserDataTestSupport.h"

using userdatatest::runToEnd;
using userdatatest::snapshot;
using userdatatest::u16;
using userdatatest::writeFile;
using velmarin::test::runTool;

namespace {

class PackSaveDataTaskTest : public userdatatest::SaveFolderTest {
protected:
    // The listing is sorted so the order handed to the task does not follow the directory's order;
    // a failed listing fails the test through EXPECT_TRUE but still returns whatever was gathered.
    std::vector<std::u16string> backupTargets() {
        std::vector<std::u16string> files;
        EXPECT_TRUE(userdata::listSaveFolderFiles(
            context, files, [this](const std::u16string& p) { return userdata::isBackupTarget(context, p); }));
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string zipPath() { return root_.file("backup.zip"); }
};

// Bytes vary from place to place so deflate has real work: byte i is seed plus (i * 131 + i / 7) %
// 251, e.g. i = 8 gives (1048 + 1) % 251 = 45 above the seed.
std::string pattern(std::size_t size, char seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + (i * 131 + i / 7) % 251);
    return s;
}

// Counts the non-overlapping matches of a regular expression, here one per zip entry in zipinfo's
// verbose output.
int count(const std::string& text, const char* pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

}  // namespace

// Three of the seven names are left out by isBackupTarget (user.log, notes.txt and the upper-case
// A.SDT), so four are packed; sizes follow each name's first letter, so no two entries are alike.
TEST_F(PackSaveDataTaskTest, BacksUpTheSaveDataAsInfoZipReadsIt) {
    for (const char* name : {"a.sdt", "persists.cfg", "b.rep", "c.sdg", "user.log", "notes.txt", "A.SDT"})
        writeFile(save(name), pattern(1000 + name[0], name[0]));
    const std::vector<std::u16string> files = backupTargets();
    ASSERT_EQ(files.size(), 4u);

    userdata::PackSaveDataTask task(u16(zipPath()), files);
    runToEnd(task);
    EXPECT_TRUE(task.hasSucceeded());
    std::uint64_t current = 0, total = 0;
    // Progress is on a scale of 10000 for the whole, and the current count is in files, 4 here.
    EXPECT_EQ(task.getProgress(&current, &total), 10000);
    EXPECT_EQ(current, 4u);

    // unzip -t checks every entry's CRC; zipinfo -v then shows per entry the method, the extra
    // field and the comment, and must name no directory entry.
    EXPECT_EQ(runTool("/usr/bin/unzip -t " + zipPath()).status, 0);
    const std::string info = runTool("/usr/bin/zipinfo -v " + zipPath()).output;
    EXPECT_EQ(count(info, R"(compression method:\s+deflated)"), 4) << info;
    EXPECT_EQ(count(info, R"(length of extra field:\s+0 bytes)"), 4) << info;
    EXPECT_EQ(count(info, R"(length of file comment:\s+0 characters)"), 4) << info;
    EXPECT_EQ(info.find("The central-directory extra field contains"), std::string::npos) << info;
    EXPECT_EQ(info.find("is a directory"), std::string::npos) << info;

    const std::string out = root_.file("out");
    ASSERT_EQ(runTool("/usr/bin/unzip -q -o -d " + out + " " + zipPath()).status, 0);
    // The extracted tree must equal the save folder without the three files the listing left out.
    userdatatest::Tree expected = snapshot(saveFolder());
    for (const char* skipped : {"user.log", "notes.txt", "A.SDT"}) expected.erase(skipped);
    EXPECT_EQ(snapshot(out), expected);
}

// A file of exactly 65536 bytes, so the data ends right on a block edge, must pack and restore
// unchanged.
TEST_F(PackSaveDataTaskTest, AFileOfOneFullBlockRoundTrips) {
    writeFile(save("a.sdt"), pattern(65536, 'q'));
    const userdatatest::Tree before = snapshot(saveFolder());
    userdata::PackSaveDataTask pack(u16(zipPath()), backupTargets());
    runToEnd(pack);
    ASSERT_TRUE(pack.hasSucceeded());

    // Changed after packing, so only the restore can bring the packed content back.
    writeFile(save("a.sdt"), "changed");
    userdata::UnpackSaveDataTask unpack(context, u16(zipPath()));
    runToEnd(unpack);
    EXPECT_TRUE(unpack.hasSucceeded());
    EXPECT_EQ(snapshot(saveFolder()), before);
}

TEST_F(PackSaveDataTaskTest, AnAbortedBackUpLeavesTheOlderZipUntouched) {
    // The older zip is the player's only back-up until the new one is whole.
    writeFile(save("a.sdt"), pattern(300000, 'a'));
    writeFile(zipPath(), "older back-up");
    userdata::PackSaveDataTask task(u16(zipPath()), backupTargets());
    // The abort is requested before the task runs, so it is seen from the start; the task must end
    // failed with kCancelled and leave the older zip's bytes as they were.
    task.requestAbort();
    runToEnd(task);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_TRUE(userdatatest::hasText(task, userdata::TextId::kCancelled));
    EXPECT_EQ(snapshot(root_.path())["backup.zip"], "older back-up");

    // Without an older zip, none is left behind.
    std::remove(zipPath().c_str());
    userdata::PackSaveDataTask again(u16(zipPath()), backupTargets());
    again.requestAbort();
    runToEnd(again);
    EXPECT_FALSE(again.hasSucceeded());
    EXPECT_FALSE(std::filesystem::exists(zipPath()));
    // No temporary whose name holds "backup.zip." may be left in the root either.
    for (const auto& entry : std::filesystem::directory_iterator(root_.path()))
        EXPECT_EQ(entry.path().filename().string().find("backup.zip."), std::string::npos) << entry.path();
}

TEST_F(PackSaveDataTaskTest, AFileThatCannotBeReadFailsWithItsName) {
    const std::u16string missing = u16(save("gone.sdt"));
    // The only target does not exist: the last message names it with kFileInfoNotRead, and no zip
    // is made.
    userdata::PackSaveDataTask task(u16(zipPath()), {missing});
    runToEnd(task);
    EXPECT_FALSE(task.hasSucceeded());
    EXPECT_EQ(userdatatest::messagesOf(task).back(),
              userdata::textWithPath(userdata::TextId::kFileInfoNotRead, missing));
    EXPECT_FALSE(std::filesystem::exists(zipPath()));
}

TEST_F(PackSaveDataTaskTest, AZipOfInfoZipRestores) {
    const std::string made = root_.file("made");
    velmarin::test::TempDir::makeFolder(made);
    writeFile(made + "/a.sdt", pattern(200000, 'z'));
    writeFile(made + "/persists.cfg", pattern(10, 'p'));
    // zip -j stores the bare names; old.sdt, which the zip lacks, must be gone after the restore,
    // so the save folder equals the made folder.
    ASSERT_EQ(runTool("cd " + made + " && /usr/bin/zip -q -j " + zipPath() + " a.sdt persists.cfg").status, 0);
    writeFile(save("old.sdt"), "old");

    userdata::UnpackSaveDataTask task(context, u16(zipPath()));
    runToEnd(task);
    EXPECT_TRUE(task.hasSucceeded());
    EXPECT_EQ(snapshot(saveFolder()), snapshot(made));
}

// A back-up into a pipe would wait for its reader for ever, where no abort
// reaches it: anything but a plain file is refused at once, saying so.
TEST_F(PackSaveDataTaskTest, ABackUpIntoAPipeIsRefusedAtOnce) {
    writeFile(save("a.sdt"), pattern(1000, 'a'));
    ASSERT_EQ(mkfifo(zipPath().c_str(), 0600), 0);
    // A non-blocking read end opens at once without a writer and keeps the pipe with a reader for
    // the first pass.
    const int reader = open(zipPath().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Read and then unread: with a reader the pipe would take the zip, without one it would wait.
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "a pipe someone reads" : "a pipe nobody reads");
        // On the second pass the reader is closed, so a blocking open for writing would wait with
        // nobody to read.
        if (!read) close(reader);
        userdata::PackSaveDataTask task(u16(zipPath()), backupTargets());
        runToEnd(task);
        EXPECT_FALSE(task.hasSucceeded());
        // Exactly two messages: kZipNotCreated with the zip's path, then kNotAPlainFile.
        EXPECT_EQ(userdatatest::messagesOf(task),
                  (std::vector<std::u16string>{userdata::textWithPath(userdata::TextId::kZipNotCreated, u16(zipPath())),
                                               std::u16string(userdata::loadText(userdata::TextId::kNotAPlainFile))}));
        if (read) {
            char byte;
            EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing came through, and no writer holds the pipe
        }
    }
    struct stat st {};
    // lstat shows the pipe itself is still there, not replaced by a file.
    ASSERT_EQ(lstat(zipPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
