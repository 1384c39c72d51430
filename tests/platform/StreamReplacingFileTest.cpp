#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <set>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/posix/ReplacingFileOutputStream.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using lumo::io::ReplacingFileOutputStream;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    chmod(path.c_str(), 0640);

    {
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        ASSERT_TRUE(out.isOpen());
        out.write("new", 3);
        out.write('!');
        EXPECT_EQ(readText(path), "old content");  // untouched until the commit
        EXPECT_EQ(names(dir.path()).size(), 2u);   // the new file sits beside it
        EXPECT_TRUE(out.commit());
        EXPECT_FALSE(out.isOpen());
        EXPECT_THROW(out.write('x'), lumo::io::IOException);
    }
    EXPECT_EQ(readText(path), "new!");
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
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        out.write("partial", 7);
    }
    {
        ReplacingFileOutputStream out(utf8ToUtf16(path));
        out.write("partial", 7);
        out.close();
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(readText(path), "keep");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"save.dat"});
}

TEST(StreamReplacingFileTest, WholeFileHelper) {
    TempDir dir;
    const std::u16string path = utf8ToUtf16(dir.file("capture.bmp"));
    EXPECT_TRUE(lumo::io::fs::writeFileAtomically(path, "BM12", 4));
    EXPECT_EQ(readText(dir.file("capture.bmp")), "BM12");
    EXPECT_TRUE(lumo::io::fs::writeFileAtomically(path, "", 0));
    EXPECT_EQ(readText(dir.file("capture.bmp")), "");

    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.file("missing/x")), "a", 1));
    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.path()) + u"/", "a", 1));
    TempDir::makeFolder(dir.file("folder"));
    EXPECT_FALSE(lumo::io::fs::writeFileAtomically(utf8ToUtf16(dir.file("folder")), "a", 1));
    EXPECT_TRUE(names(dir.file("folder")).empty());
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"capture.bmp", "folder"}));
}

TEST(StreamReplacingFileTest, LeftoversOfDeadWritersAreRemovedAndNothingElse) {
    TempDir dir;
    const std::string target = dir.file("settings.reg");
    {
        std::ofstream(target) << "current";
    }
    // What a writer killed before commit leaves: its new file, found by listing.
    auto dead = std::make_unique<ReplacingFileOutputStream>(utf8ToUtf16(target));
    std::set<std::string> before = names(dir.path());
    ASSERT_EQ(before.size(), 2u);
    const std::string leftover = *std::find_if(before.begin(), before.end(),
                                               [](const std::string& n) { return n[0] == '.'; });
    std::filesystem::copy_file(dir.file(leftover), dir.file(leftover + "-copy"));
    dead.reset();
    std::filesystem::rename(dir.file(leftover + "-copy"), dir.file(leftover));

    const char* keep[] = {".settings.reg.notours", ".settings.reg.1.2.txt", ".other.reg.1a.2b.tmp", "settings.reg.bad",
                          ".settings.reg.xyz.1.tmp"};
    for (const char* name : keep) std::ofstream(dir.file(name)) << "x";
    ReplacingFileOutputStream::removeLeftovers(utf8ToUtf16(target));
    std::set<std::string> expected(std::begin(keep), std::end(keep));
    expected.insert("settings.reg");
    EXPECT_EQ(names(dir.path()), expected);
    EXPECT_EQ(readText(target), "current");
}

// A device has no content to keep and must not be replaced by a rename: it is
// written in place, and its write errors reach the writer.
TEST(StreamReplacingFileTest, DevicesAreWrittenInPlace) {
    {
        ReplacingFileOutputStream out(u"/dev/null");
        ASSERT_TRUE(out.isOpen());
        out.write("data", 4);
        EXPECT_TRUE(out.commit());
    }
    {
        ReplacingFileOutputStream out(u"/dev/full");
        ASSERT_TRUE(out.isOpen());
        EXPECT_THROW(out.write("data", 4), lumo::io::IOException);
    }
    for (const char* device : {"/dev/null", "/dev/full"}) {
        struct stat st {};
        ASSERT_EQ(stat(device, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
    }
}
