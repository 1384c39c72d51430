/*
 * Checks the POSIX file operations of lumo::io::fs on real files in a temporary folder. It covers
 * tests on paths, one-level folder creation, rename and copy that never replace, sizes, path
 * splitting, completion to an absolute path, unique folders, links and write times. Paths go in as
 * UTF-16 through decodeFileName. Some tests swap the system calls in the fileSystemCalls table, to
 * produce errors, or a file system without a no-replace rename, that the real one would not give.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/posix/FileSystemCalls.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using namespace lumo::io::fs;
using lumo::text::decodeFileName;
using lumo::text::encodeFileName;
using lumo::text::utf16ToUtf8;
using velmarin::test::TempDir;

namespace {

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The content, or "<none>" when the path is not a readable file.
std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat does not follow links, so a dangling link counts as present. The rename and copy tests
// rely on that to see that nothing was written through one.
bool present(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::u16string wide(const std::string& path) { return decodeFileName(path); }

// Replaces the system calls of the file operations for one scope.
class CallsReplaced {
public:
    // Saves the whole table and puts the given one in its place, and the destructor restores it
    // when the scope ends. Copying is deleted so the saved table is put back only once.
    explicit CallsReplaced(FileSystemCalls calls) : saved_(fileSystemCalls()) { fileSystemCalls() = calls; }
    ~CallsReplaced() { fileSystemCalls() = saved_; }
    CallsReplaced(const CallsReplaced&) = delete;
    CallsReplaced& operator=(const CallsReplaced&) = delete;

private:
    FileSystemCalls saved_;
};

// A stat replacement that fails every call with the error given as template argument.
template <int Error>
int failingStat(const char*, struct stat*) {
    errno = Error;
    return -1;
}

// What a file system that cannot rename without replacing answers.
int renameUnsupported(const char*, const char*) {
    errno = EINVAL;
    return -1;
}

}  // namespace

TEST(FileOperationsTest, TestsOnPaths) {
    TempDir dir;
    writeFile(dir.file("file"), "x");
    TempDir::makeFolder(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop-b", dir.file("loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", dir.file("loop-b").c_str()), 0);
    ASSERT_EQ(symlink("missing", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(symlink("folder", dir.file("folder-link").c_str()), 0);
    struct Case {
        std::string path;
        bool exists, directory, regular;
    };
    // A path ending in a slash, or a link to a folder, counts as a folder, and a fifo exists but
    // is neither a folder nor a plain file. A dangling link does not exist because its target is
    // followed. A loop of links does exist, since only an error meaning nothing is there counts as
    // absence.
    const Case cases[] = {
        {dir.file("file"), true, false, true},
        {dir.file("folder"), true, true, false},
        {dir.file("folder/"), true, true, false},
        {dir.file("folder-link"), true, true, false},
        {dir.file("pipe"), true, false, false},
        {dir.file("missing"), false, false, false},
        {dir.file("dangling"), false, false, false},
        {dir.file("file/child"), false, false, false},            // ENOTDIR
        {dir.file(std::string(300, 'n')), false, false, false},  // ENAMETOOLONG
        {dir.file("loop-a"), true, false, false},                 // ELOOP: something is there
        {"", false, false, false},
        {dir.file(std::string("nul\0inside", 10)), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(exists(wide(c.path)), c.exists);
        EXPECT_EQ(isDirectory(wide(c.path)), c.directory);
        EXPECT_EQ(isRegularFile(wide(c.path)), c.regular);
    }
}

// A root user passes every permission check, so the refusals are made up.
TEST(FileOperationsTest, AnErrorOtherThanNothingThereMeansSomethingIsThere) {
    TempDir dir;
    const std::u16string path = wide(dir.file("behind-a-locked-folder"));
    {
        // The replacement keeps the real renameNoReplace and changes only stat. EACCES and EIO
        // still mean something is there, though it is neither a folder nor a file and has no size;
        // only ENOENT means absence.
        CallsReplaced denied({failingStat<EACCES>, fileSystemCalls().renameNoReplace});
        EXPECT_TRUE(exists(path));
        EXPECT_FALSE(isDirectory(path));
        EXPECT_FALSE(isRegularFile(path));
        EXPECT_EQ(fileSize(path), -1);
    }
    {
        CallsReplaced failing({failingStat<EIO>, fileSystemCalls().renameNoReplace});
        EXPECT_TRUE(exists(path));
    }
    {
        CallsReplaced missing({failingStat<ENOENT>, fileSystemCalls().renameNoReplace});
        EXPECT_FALSE(exists(path));
    }
    // With the real calls back, the path that was never created is absent again.
    EXPECT_FALSE(exists(path));
}

TEST(FileOperationsTest, CreatesOneLevelOfFolder) {
    TempDir dir;
    EXPECT_TRUE(createDirectory(wide(dir.file("new"))));
    EXPECT_TRUE(isDirectory(wide(dir.file("new"))));
    // Fails on an existing folder and where the parent is missing, since no parents are made.
    EXPECT_FALSE(createDirectory(wide(dir.file("new"))));  // exists
    EXPECT_FALSE(createDirectory(wide(dir.file("a/b"))));  // two levels
    writeFile(dir.file("file"), "x");
    // A file in the way is refused and left unchanged.
    EXPECT_FALSE(createDirectory(wide(dir.file("file"))));
    EXPECT_EQ(content(dir.file("file")), "x");
    EXPECT_FALSE(createDirectory(u""));
}

// Renaming never replaces what is at the target, whether the file system does
// it in one step or the operation falls back to a second name.
TEST(FileOperationsTest, RenameNeverReplaces) {
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "second name, then removal" : "rename without replacing");
        TempDir dir;
        std::optional<CallsReplaced> unsupported;
        // renameUnsupported takes the place of the no-replace rename and fails with EINVAL, which
        // pushes rename to its fallback; stat stays the real one.
        if (fallback) unsupported.emplace(FileSystemCalls{fileSystemCalls().stat, renameUnsupported});
        writeFile(dir.file("from"), "from");
        writeFile(dir.file("other"), "other");
        TempDir::makeFolder(dir.file("folder"));
        ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
        struct Case {
            const char* what;
            std::string from, to;
            bool renamed;
        };
        // The cases run in order on one folder. Every case before "to a new name" fails, so from
        // is still there for each of them, and that case then moves it to moved.
        const Case cases[] = {
            {"onto a file", "from", "other", false},
            {"onto a folder", "from", "folder", false},
            {"onto a dangling link", "from", "dangling", false},
            {"onto itself", "from", "from", false},
            {"missing source", "missing", "new", false},
            {"into a missing folder", "from", "missing/new", false},
            {"to a new name", "from", "moved", true},
            // Folders cannot have a second name.
            {"a folder", "folder", "folder-moved", !fallback},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string from = dir.file(c.from), to = dir.file(c.to);
            const std::string before = content(to);
            // Recorded so a failing case can be checked to leave the source as it was, present or
            // not.
            const bool sourceThere = present(from);
            EXPECT_EQ(rename(wide(from), wide(to)), c.renamed);
            if (c.renamed) {
                EXPECT_FALSE(present(from));
                EXPECT_TRUE(present(to));
            } else {
                EXPECT_EQ(present(from), sourceThere);
                EXPECT_EQ(content(to), before);
            }
        }
        EXPECT_EQ(content(dir.file("moved")), "from");
        EXPECT_EQ(content(dir.file("other")), "other");
        // No case wrote through the dangling link, since its target nowhere was never created.
        EXPECT_FALSE(present(dir.file("nowhere")));
    }
}

TEST(FileOperationsTest, CopyNeverOverwrites) {
    TempDir dir;
    // Three MiB of bytes that vary with their offset, so a copy with a chunk out of place or cut
    // short differs from the source.
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 2654435761u >> 24);
    writeFile(dir.file("big"), big);
    ASSERT_EQ(chmod(dir.file("big").c_str(), 0640), 0);
    writeFile(dir.file("empty"), "");
    writeFile(dir.file("other"), "other");
    TempDir::makeFolder(dir.file("folder"));
    ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
    struct Case {
        const char* what;
        std::string from, to;
        bool copied;
    };
    const Case cases[] = {
        {"to a new name", "big", "copy", true},
        {"an empty file", "empty", "empty-copy", true},
        {"onto a file", "big", "other", false},
        {"onto a dangling link", "big", "dangling", false},
        {"onto itself", "big", "big", false},
        {"a folder", "folder", "folder-copy", false},
        {"missing source", "missing", "missing-copy", false},
        {"into a missing folder", "big", "missing/copy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = dir.file(c.from), to = dir.file(c.to);
        const std::string before = content(to);
        const bool targetThere = present(to);
        EXPECT_EQ(copyFile(wide(from), wide(to)), c.copied);
        if (c.copied) {
            EXPECT_EQ(content(to), content(from));
        } else {
            EXPECT_EQ(present(to), targetThere);
            EXPECT_EQ(content(to), before);
        }
    }
    struct stat st {};
    ASSERT_EQ(stat(dir.file("copy").c_str(), &st), 0);
    // The copy made by the first case keeps the source's mode 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(present(dir.file("nowhere")));
}

TEST(FileOperationsTest, SizesOfPlainFilesOnly) {
    TempDir dir;
    writeFile(dir.file("empty"), "");
    writeFile(dir.file("five"), "12345");
    TempDir::makeFolder(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Sparse: it takes no room on the disk.
    constexpr std::int64_t kFiveGiB = std::int64_t{5} << 30;
    {
        const int fd = open(dir.file("huge").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // 5 << 30 is 5368709120, beyond 32 bits, so the size must come through as a 64-bit value.
        ASSERT_EQ(ftruncate(fd, kFiveGiB), 0);
        close(fd);
    }
    struct Case {
        std::string name;
        std::int64_t size;
    };
    // Only plain files have a size, so an empty file gives 0. A folder, a fifo, a missing path and
    // an empty path give -1.
    for (const Case& c : {Case{"empty", 0}, Case{"five", 5}, Case{"huge", kFiveGiB}, Case{"folder", -1},
                          Case{"pipe", -1}, Case{"missing", -1}}) {
        EXPECT_EQ(fileSize(wide(dir.file(c.name))), c.size) << c.name;
    }
    EXPECT_EQ(fileSize(u""), -1);
}

TEST(FileOperationsTest, RemoveLeafCutsWhereTheLastElementStarts) {
    struct Case {
        std::u16string path, cut;
    };
    // Both slash and backslash are separators, and a colon is not. A path ending in a separator
    // loses only that separator, as /a/ gives /a. Otherwise everything after the last separator
    // goes and the separator stays, as /a/b.sdt gives /a/. Without any separator the whole path
    // goes.
    const Case cases[] = {
        {u"/a/b.sdt", u"/a/"}, {u"/a/", u"/a"},   {u"/", u""},           {u"b.sdt", u""},
        {u"", u""},            {u"a\\b", u"a\\"}, {u"C:\\a\\", u"C:\\a"}, {u"C:name", u""},
    };
    for (const Case& c : cases) {
        std::u16string path = c.path;
        removeLeaf(path);
        EXPECT_EQ(path, c.cut) << utf16ToUtf8(c.path);
    }
    // Twice drops an element and the separator before it.
    std::u16string path = u"/data/Maker/Game";
    removeLeaf(path);
    removeLeaf(path);
    EXPECT_EQ(path, u"/data/Maker");
}

TEST(FileOperationsTest, ExtensionIsFromTheLastDotOfTheLastElement) {
    // The dot must lie in the last element, and its case is kept; .. yields nothing.
    EXPECT_EQ(getExtension(u"a.b.sdt"), u".sdt");
    EXPECT_EQ(getExtension(u"/saves/save.001.sdt"), u".sdt");
    EXPECT_EQ(getExtension(u".."), u"");
    EXPECT_EQ(getExtension(u"/saves/.."), u"");
    EXPECT_EQ(getExtension(u"dir.d/name"), u"");
    EXPECT_EQ(getExtension(u"x.SDT"), u".SDT");
}

TEST(FileOperationsTest, SystemCompleteHasNoLengthLimitAndThrowsOnFailure) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative path is joined to the working folder, and . and .. are resolved by text alone,
    // since x need not exist. A backslash counts as a separator, and a trailing slash stays.
    EXPECT_EQ(systemComplete(u"x/./y/../z.sdt"), decodeFileName(cwd) + u"/x/z.sdt");
    EXPECT_EQ(systemComplete(u"/a\\b/.."), u"/a");
    EXPECT_EQ(systemComplete(u"/a/b/"), u"/a/b/");
    // Agrees with getFullPath where that has an answer, and goes on where it has none.
    EXPECT_EQ(systemComplete(u"/a/../b/c"), getFullPath(u"/a/../b/c"));
    // Two elements of 3000 characters each: getFullPath gives an empty result, while
    // systemComplete still resolves ./c/.. back to the path.
    const std::u16string deep = u"/" + std::u16string(3000, u'a') + u"/" + std::u16string(3000, u'b');
    EXPECT_EQ(getFullPath(deep), u"");
    EXPECT_EQ(systemComplete(deep + u"/./c/.."), deep);
    // An empty path and one with an embedded NUL throw basic_filesystem_error rather than
    // returning a value.
    EXPECT_THROW(systemComplete(u""), basic_filesystem_error);
    EXPECT_THROW(systemComplete(std::u16string(u"/a\0b", 4)), basic_filesystem_error);
}

// A name that is not UTF-8 reaches the system with its bytes unchanged.
TEST(FileOperationsTest, NamesThatAreNotUtf8KeepTheirBytes) {
    TempDir dir;
    const std::string folder = dir.file("Saves\xFF");
    TempDir::makeFolder(folder);
    writeFile(folder + "/save\xE9.sdt", "data");

    // x/.. and /. are resolved without changing the bytes of the name between them, so
    // encodeFileName gives back the folder path exactly.
    const std::u16string complete = systemComplete(decodeFileName(dir.file("x/../Saves\xFF/.")));
    EXPECT_EQ(encodeFileName(complete), folder);
    EXPECT_TRUE(exists(complete));
    EXPECT_TRUE(isDirectory(complete));
    // joinPath, the tests, fileSize, copyFile and rename keep such bytes unchanged as well.
    const std::u16string file = joinPath(complete, decodeFileName("save\xE9.sdt"));
    EXPECT_TRUE(isRegularFile(file));
    EXPECT_EQ(fileSize(file), 4);
    const std::u16string copy = joinPath(complete, decodeFileName("copy\xFE.sdt"));
    EXPECT_TRUE(copyFile(file, copy));
    EXPECT_EQ(content(folder + "/copy\xFE.sdt"), "data");
    EXPECT_TRUE(rename(copy, joinPath(complete, decodeFileName("moved\x80"))));
    EXPECT_EQ(content(folder + "/moved\x80"), "data");
}

TEST(FileOperationsTest, UniqueFoldersAreNewAndPrivate) {
    TempDir dir;
    const std::u16string first = createUniqueFolder(wide(dir.path()), u".tmp");
    // A trailing slash on the parent makes no difference. Each name is the four-character prefix
    // followed by six more characters, and the folder gets mode 0700.
    const std::u16string second = createUniqueFolder(wide(dir.path() + "/"), u".tmp");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(getFileName(first).size(), 10u);
    EXPECT_EQ(getFileName(first).substr(0, 4), u".tmp");
    struct stat st {};
    ASSERT_EQ(stat(encodeFileName(first).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A prefix is part of one name, never a way into another folder.
    EXPECT_EQ(createUniqueFolder(wide(dir.path()), u"../x"), u"");
    // A parent folder that does not exist gives an empty result, as the prefix holding a separator
    // does above.
    EXPECT_EQ(createUniqueFolder(wide(dir.file("missing")), u".tmp"), u"");
}

TEST(FileOperationsTest, LinksAndWriteTimes) {
    TempDir dir;
    writeFile(dir.file("f"), "x");
    ASSERT_EQ(symlink(dir.file("f").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
    // isSymbolicLink looks at the link itself, so a dangling link counts and a missing path does
    // not.
    EXPECT_TRUE(isSymbolicLink(wide(dir.file("link"))));
    EXPECT_TRUE(isSymbolicLink(wide(dir.file("dangling"))));
    EXPECT_FALSE(isSymbolicLink(wide(dir.file("f"))));
    EXPECT_FALSE(isSymbolicLink(wide(dir.file("gone"))));

    const timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("f").c_str(), times, 0), 0);
    // lastWriteTime follows a link to its target's time and gives nothing for a folder or a
    // missing path. syncFolder succeeds on the existing folder and fails on the missing one.
    EXPECT_EQ(lastWriteTime(wide(dir.file("f"))), std::optional<std::int64_t>(1234567890));
    EXPECT_EQ(lastWriteTime(wide(dir.file("link"))), std::optional<std::int64_t>(1234567890));
    EXPECT_EQ(lastWriteTime(wide(dir.path())), std::nullopt);
    EXPECT_EQ(lastWriteTime(wide(dir.file("gone"))), std::nullopt);
    EXPECT_TRUE(syncFolder(wide(dir.path())));
    EXPECT_FALSE(syncFolder(wide(dir.file("gone"))));
}
