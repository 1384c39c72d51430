/*
 * Tests ReplacingFileOutputStream and the writeFileAtomically helper. The stream writes into a new
 * file that is either unnamed or hidden beside the target, and puts it in the target's place only
 * on commit(). The helpers replacedText and names read a file back and list a folder, so each test
 * checks both the content and that no extra files remain. The tests cover commit keeping
 * permissions, abandoned writes leaving the old file, removal of leftover hidden files, and
 * refusal of targets that are neither plain files nor links.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <set>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using lumo::io::ReplacingFileOutputStream;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string replacedText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists a folder without "." and "..", as a set so that order plays no part in comparisons.
std::set<std::string> names(const std::string& folder) {
    std::set<std::string> result;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") result.insert(name);
    }
    closedir(dir);
    return result;
}

}  // namespace

TEST(StreamReplacingFileTest, CommitReplacesAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    std::ofstream(path) << "old content";
    // Gives the file non-default permissions, so the test can see that the replacement keeps them.
    chmod(path.c_str(), 0640);

    {
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        ASSERT_TRUE(out.isOpen());
        out.write("new", 3);
        out.write('!');
        EXPECT_EQ(replacedText(path), "old content");  // untouched until the commit
        // The new file has no name, or a hidden one beside the old file.
        EXPECT_EQ(names(dir.path()).size(), out.isUnnamed() ? 1u : 2u);
        EXPECT_TRUE(out.commit());
        // After commit the stream is closed, and a write throws IOException instead of being
        // ignored.
        EXPECT_FALSE(out.isOpen());
        EXPECT_THROW(out.write('x'), lumo::io::IOException);
    }
    EXPECT_EQ(replacedText(path), "new!");
    // The hidden file, if there was one, is gone after the commit.
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"settings.reg"});
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(StreamReplacingFileTest, AbandonedWritesLeaveTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("save.dat");
    std::ofstream(path) << "keep";
    {
        // Destroyed without a commit, so the written bytes never reach save.dat.
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        out.write("partial", 7);
    }
    {
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        out.write("partial", 7);
        // After close() there is nothing to commit, so commit() reports failure.
        out.close();
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(replacedText(path), "keep");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"save.dat"});
}

TEST(StreamReplacingFileTest, WholeFileHelper) {
    TempDir dir;
    const std::u16string path = utf8ToUtf16(dir.file("capture.bmp"));
    EXPECT_TRUE(lumo::io::fs::writeFileAtomically(path, "BM12", 4));
    EXPECT_EQ(replacedText(dir.file("capture.bmp")), "BM12");
    // An empty write still replaces the file, leaving it empty.
    EXPECT_TRUE(lumo::io::fs::writeFileAtomically(path, "", 0));
    EXPECT_EQ(replacedText(dir.file("capture.bmp")), "");

    // Fails when the parent folder does not exist, when the path ends in a separator and when the
    // target is a folder.
    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.file("missing/x")), "a", 1));
    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.path()) + u"/", "a", 1));
    TempDir::makeFolder(dir.file("folder"));
    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.file("folder")), "a", 1));
    // The failed writes left nothing inside the folder or beside it.
    EXPECT_TRUE(names(dir.file("folder")).empty());
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"capture.bmp", "folder"}));
}

namespace {

// The process id of a child that has ended and been reaped.
pid_t endedProcess() {
    // The child exits at once; once it is reaped, no running process holds its pid unless the pid
    // is reused.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Lowercase hexadecimal with no prefix, the form of the pid field in the hidden names below.
std::string hex(long value) {
    char text[20];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
}

}  // namespace

TEST(StreamReplacingFileTest, NewFilesHaveNoNameWhereTheFileSystemAllows) {
    TempDir dir;
    // Probes for O_TMPFILE support in this folder; the test runs only where the file system can
    // make files without a name.
    const int probe = open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "no unnamed files in " << dir.path();
    close(probe);
    ReplacingFileOutputStream out(utf8ToUtf16(dir.file("save.dat")));
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.isUnnamed());
    out.write("abc", 3);
    // An unnamed file shows up in no folder listing until commit() gives it the target's name.
    EXPECT_TRUE(names(dir.path()).empty());
    EXPECT_TRUE(out.commit());
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"save.dat"});
    EXPECT_EQ(replacedText(dir.file("save.dat")), "abc");
}

// Hidden new files are named after the target and their writer's process:
// a process's first writer of a target removes those of ended processes, and
// the lock holder's sweep removes those of live ones too. Other files stay.
TEST(StreamReplacingFileTest, LeftoversOfEndedWritersAreRemovedAndNothingElse) {
    TempDir dir;
    const std::string target = dir.file("settings.reg");
    std::ofstream(target) << "current";
    // Leftovers of the ended child and of this process, both of the form .settings.reg.<hex
    // pid>.<hex>.tmp.
    const std::string ended = ".settings.reg." + hex(endedProcess()) + ".1a2b.tmp";
    const std::string live = ".settings.reg." + hex(getpid()) + ".3c.tmp";
    // Each of these differs from that form (prefix, target, pid field or suffix), so all of them
    // must survive.
    const char* keep[] = {".settings.reg.notours", ".settings.reg.1.2.txt", ".other.reg.1a.2b.tmp", "settings.reg.bad",
                          ".settings.reg.xyz.1.tmp"};
    for (const std::string& name : {ended, live}) std::ofstream(dir.file(name)) << "x";
    for (const char* name : keep) std::ofstream(dir.file(name)) << "x";
    std::set<std::string> expected(std::begin(keep), std::end(keep));
    expected.insert("settings.reg");

    // Here the ended child's file is removed and this live process's file stays.
    ReplacingFileOutputStream(utf8ToUtf16(target)).close();
    expected.insert(live);
    EXPECT_EQ(names(dir.path()), expected);

    // This also removes the live process's file, and the target's content is left untouched.
    ReplacingFileOutputStream::removeLeftovers(utf8ToUtf16(target));
    expected.erase(live);
    EXPECT_EQ(names(dir.path()), expected);
    EXPECT_EQ(replacedText(target), "current");
}

// Only a plain file is replaced, and nothing waits: a device or a folder
// would be destroyed by the rename, and writing into a pipe waits for its
// reader, for ever when there is none. A link is replaced by the file; its
// target is left alone.
TEST(StreamReplacingFileTest, OnlyPlainFilesAndLinksAreReplaced) {
    TempDir dir;
    const std::string pipe = dir.file("read.zip");
    // A pipe with an open reader, so a write would not block; the stream must refuse it all the
    // same.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string unread = dir.file("unread.zip");
    // A second pipe, with no reader at all.
    ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);
    const std::string folder = dir.file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Two character devices, both pipes and a folder: each is refused before any write, and
    // commit() fails.
    for (const std::string& path : {std::string("/dev/null"), std::string("/dev/full"), pipe, unread, folder}) {
        SCOPED_TRACE(path);
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        EXPECT_FALSE(out.isOpen());
        EXPECT_TRUE(out.refusedAsNotPlainFile());
        EXPECT_THROW(out.write("data", 4), lumo::io::IOException);
        EXPECT_FALSE(out.commit());
    }
    char byte;
    EXPECT_EQ(read(reader, &byte, 1), 0);  // nothing reached the reader, and no writer holds the pipe
    close(reader);
    for (const char* device : {"/dev/null", "/dev/full"}) {
        struct stat st {};
        ASSERT_EQ(stat(device, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
    }
    // No hidden file was left behind for any refused target.
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"folder", "read.zip", "unread.zip"}));

    const std::string target = dir.file("target");
    std::ofstream(target) << "kept";
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ReplacingFileOutputStream out(utf8ToUtf16(link));
    ASSERT_TRUE(out.isOpen());
    out.write("new", 3);
    EXPECT_TRUE(out.commit());
    // The link itself is replaced by a plain file, while the file it pointed to keeps its content.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(replacedText(link), "new");
    EXPECT_EQ(replacedText(target), "kept");
}
