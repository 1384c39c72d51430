/*
 * Checks the path helpers of lumo::io::fs against fixed tables and the real file system.
 * Splitting, trailing-separator and join cases are pure text, while the getFullPath cases are
 * compared with the process's working directory. Folder creation, removal, listing and whole-file
 * reads run inside a TempDir, and the listing is checked against what ls reports for the same
 * folder. The last test follows names whose bytes are not UTF-8 through listing, full paths and
 * resolveDataPath, converting with decodeFileName and encodeFileName.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using namespace lumo::io::fs;
using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

namespace {

// Creates or truncates the file and writes one byte, so every test file is non-empty; the
// temporary stream closes at the end of the statement.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// stat follows links, so a link to a folder also counts as a folder; any stat failure, such as a
// missing path, gives false.
bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gathers the leaf names as UTF-8 in a set, so comparisons ignore the order in which
// directory_iterator yields entries.
std::set<std::string> list(const std::u16string& folder) {
    std::set<std::string> names;
    for (const std::u16string& path : directory_iterator(folder)) names.insert(utf16ToUtf8(getLeaf(path)));
    return names;
}

}  // namespace

TEST(FileSystemTest, SplittingPaths) {
    struct Case {
        std::u16string path, name, directory, leaf, extension, stem;
    };
    // Both '/' and '\\' count as separators, so "a/b\\c" splits after index 3. A path ending in a
    // separator has an empty name and stem, and its leaf is that separator alone. The extension
    // runs from the last dot of the name only, so "dir.d/README" has none. ".profile" is all
    // extension with an empty stem, while "." and ".." have no extension.
    const Case cases[] = {
        {u"C:\\dir\\file.txt", u"file.txt", u"C:\\dir\\", u"file.txt", u".txt", u"file"},
        {u"/home/me/file.txt", u"file.txt", u"/home/me/", u"file.txt", u".txt", u"file"},
        {u"dir\\", u"", u"dir\\", u"\\", u"", u""},
        {u"dir/sub/", u"", u"dir/sub/", u"/", u"", u""},
        {u"a/b\\c", u"c", u"a/b\\", u"c", u"", u"c"},
        {u"archive.tar.gz", u"archive.tar.gz", u"", u"archive.tar.gz", u".gz", u"archive.tar"},
        {u"x/.profile", u".profile", u"x/", u".profile", u".profile", u""},
        {u"README", u"README", u"", u"README", u"", u"README"},
        {u"dir.d/README", u"README", u"dir.d/", u"README", u"", u"README"},
        {u"a/..", u"..", u"a/", u"..", u"", u".."},
        {u".", u".", u"", u".", u"", u"."},
        {u"", u"", u"", u"", u"", u""},
        {u"/", u"", u"/", u"/", u"", u""},
        {u"C:name", u"C:name", u"", u"C:name", u"", u"C:name"},  // ":" is an ordinary character
        {u"\\\\server", u"server", u"\\\\", u"server", u"", u"server"},
    };
    // SCOPED_TRACE labels any failure with the path under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        EXPECT_EQ(getFileName(c.path), c.name);
        EXPECT_EQ(getDirectoryPart(c.path), c.directory);
        EXPECT_EQ(getLeaf(c.path), c.leaf);
        EXPECT_EQ(getExtension(c.path), c.extension);
        EXPECT_EQ(getStem(c.path), c.stem);
    }
    // findLastSeparator and findLastDot give an index or -1. findLastPathDelimiter treats ':' as
    // no delimiter, matching the "C:name" row. findLastDot counts a dot even before a separator,
    // unlike getExtension.
    EXPECT_EQ(findLastSeparator(u"a/b\\c"), 3);
    EXPECT_EQ(findLastSeparator(u"abc"), -1);
    EXPECT_EQ(findLastPathDelimiter(u"C:x"), -1);
    EXPECT_EQ(findLastDot(u"a.b/c"), 1);
    EXPECT_EQ(findLastDot(u"abc"), -1);
}

TEST(FileSystemTest, TrailingSeparatorsAndJoins) {
    struct Case {
        std::u16string path, without;
    };
    // Only one trailing separator is removed, so "a/b//" keeps one. A path that is only a root
    // ("/", "\\", "C:\\", "\\\\?\\") is left whole and reports no trailing separator, which is why
    // the check below compares with whether removal changed the path.
    for (const Case& c : {Case{u"dir\\", u"dir"}, Case{u"dir/", u"dir"}, Case{u"a/b//", u"a/b/"}, Case{u"/", u"/"},
                          Case{u"\\", u"\\"}, Case{u"C:\\", u"C:\\"}, Case{u"\\\\?\\", u"\\\\?\\"},
                          Case{u"dir", u"dir"}, Case{u"", u""}}) {
        EXPECT_EQ(removeTrailingSeparator(c.path), c.without) << utf16ToUtf8(c.path);
        EXPECT_EQ(hasTrailingSeparator(c.path), c.path != c.without) << utf16ToUtf8(c.path);
    }

    struct Join {
        std::u16string a, b, joined;
    };
    // joinPath adds '/' only when the first part is non-empty and does not already end in a
    // separator, and a bare drive prefix such as "C:" gets one too. An empty part yields the other
    // unchanged.
    for (const Join& j : {Join{u"", u"x", u"x"}, Join{u"a", u"", u"a"}, Join{u"a", u"x", u"a/x"},
                          Join{u"a/", u"x", u"a/x"}, Join{u"a\\", u"x", u"a\\x"}, Join{u"C:", u"x", u"C:/x"}}) {
        EXPECT_EQ(joinPath(j.a, j.b), j.joined);
    }
}

TEST(FileSystemTest, FullPathsAreResolvedByText) {
    char cwd[4096];
    // getcwd returns null when the working directory does not fit the 4096-byte buffer, and the
    // test then stops.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::u16string here = utf8ToUtf16(cwd);
    struct Case {
        std::u16string path, full;
    };
    // Resolution works on the text alone. '.' and '..' fold even through a folder that does not
    // exist, backslashes become '/', repeated separators collapse, '..' at the root stays at '/',
    // and relative paths are joined to the working directory.
    const Case cases[] = {
        {u"/a/b/../c/./d", u"/a/c/d"},
        {u"/a\\b\\", u"/a/b/"},
        {u"//a///b", u"/a/b"},
        {u"/..", u"/"},
        {u"/", u"/"},
        {u"x/y.txt", here + u"/x/y.txt"},
        {u"no-such-folder/../z", here + u"/z"},
    };
    for (const Case& c : cases) EXPECT_EQ(getFullPath(c.path), c.full) << utf16ToUtf8(c.path);
    // An empty path and a path of 5001 characters ('/' plus 5000 'a') both give an empty result
    // rather than a path.
    EXPECT_EQ(getFullPath(u""), u"");
    EXPECT_EQ(getFullPath(u"/" + std::u16string(5000, u'a')), u"");
    // getFullPathDirectory drops a file leaf and keeps the trailing separator; a path already
    // ending in one comes back unchanged.
    EXPECT_EQ(getFullPathDirectory(u"/a/b/c.txt"), u"/a/b/");
    EXPECT_EQ(getFullPathDirectory(u"/a/b/"), u"/a/b/");
    EXPECT_EQ(getFullPathDirectory(u"/"), u"/");
}

TEST(FileSystemTest, CreatesAndRemovesFoldersAndFiles) {
    TempDir dir;
    const std::u16string root = utf8ToUtf16(dir.path());
    // The parent may be given with or without a trailing separator; the result is the joined path,
    // without a trailing separator.
    const std::u16string made = createSubdirectory(root + u"/", u"saves");
    EXPECT_EQ(made, root + u"/saves");
    EXPECT_TRUE(isFolder(dir.file("saves")));
    touch(dir.file("saves/inside"));
    EXPECT_EQ(createSubdirectory(root, u"saves"), made);  // exists: nothing is created
    EXPECT_TRUE(isFolder(dir.file("saves")));

    touch(dir.file("plain"));
    // An empty result means failure: a file already holds the name, the parent is missing (only
    // one level is created), or either argument is empty.
    EXPECT_EQ(createSubdirectory(root, u"plain"), u"");
    EXPECT_EQ(createSubdirectory(root, u"missing/deeper"), u"");
    EXPECT_EQ(createSubdirectory(u"", u"x"), u"");
    EXPECT_EQ(createSubdirectory(root, u""), u"");

    EXPECT_FALSE(remove(made));  // not empty
    EXPECT_TRUE(remove(made + u"/inside"));
    EXPECT_TRUE(remove(made));
    EXPECT_FALSE(isFolder(dir.file("saves")));
    // Removing a path that is already gone, or an empty path, reports false.
    EXPECT_FALSE(remove(made));
    EXPECT_FALSE(remove(u""));

    // A link to a folder goes itself; the folder stays.
    TempDir::makeFolder(dir.file("target"));
    // The remaining checks need the link, so the test stops if symlink does not return 0.
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(remove(root + u"/link"));
    EXPECT_TRUE(isFolder(dir.file("target")));
}

TEST(FileSystemTest, ListingMatchesTheFolder) {
    TempDir dir;
    std::set<std::string> expected;
    // 1000 files, every third of them (i = 0, 3, …, 999, so 334) with the upper-case extension
    // ".IAR". With the hidden file, the subfolder and the non-ASCII name, that makes 1003 entries.
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "file" + std::to_string(i) + (i % 3 == 0 ? ".IAR" : ".txt");
        touch(dir.file(name));
        expected.insert(name);
    }
    touch(dir.file(".hidden"));
    TempDir::makeFolder(dir.file("sub"));
    // The file inside sub must not appear, because listings go one level deep.
    touch(dir.file("sub/not-listed"));
    touch(dir.file("\xE3\x81\x82"));
    expected.insert({".hidden", "sub", "\xE3\x81\x82"});

    std::set<std::string> fromLs;
    // ls -A includes dot files but not "." and "..", and writes one name per line into a pipe. It
    // gives an independent check of what the folder holds.
    FILE* ls = popen(("ls -A '" + dir.path() + "'").c_str(), "r");
    ASSERT_NE(ls, nullptr);
    char line[512];
    // Every name is shorter than 512 bytes, so fgets reads each whole and only the newline needs
    // trimming.
    while (std::fgets(line, sizeof line, ls)) {
        std::string name = line;
        if (!name.empty() && name.back() == '\n') name.pop_back();
        fromLs.insert(name);
    }
    pclose(ls);
    EXPECT_EQ(fromLs, expected);

    const std::u16string root = utf8ToUtf16(dir.path());
    int count = 0;
    // Every path is the root, one '/' and the leaf. The count of 1003 shows that "." and ".." are
    // skipped.
    for (directory_iterator it(root), end; it != end; ++it) {
        EXPECT_EQ(getDirectoryPart(*it), root + u"/");
        ++count;
    }
    EXPECT_EQ(count, 1003);
    EXPECT_EQ(list(root), expected);

    // Copies share the listing.
    directory_iterator a(root);
    directory_iterator b = a;
    EXPECT_TRUE(a == b);
    // Advancing b also advances a, since they share one position, so they still compare equal and
    // dereference to the same path.
    ++b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(*a, *b);
}

TEST(FileSystemTest, EmptyOrMissingFoldersListNothing) {
    TempDir dir;
    TempDir::makeFolder(dir.file("empty"));
    // An empty folder, a missing folder, an empty path and a plain file all give an iterator equal
    // to the default end iterator. No error is raised and a loop over it never runs.
    EXPECT_TRUE(directory_iterator(utf8ToUtf16(dir.file("empty"))) == directory_iterator());
    EXPECT_TRUE(directory_iterator(utf8ToUtf16(dir.file("missing"))) == directory_iterator());
    EXPECT_TRUE(directory_iterator(u"") == directory_iterator());
    touch(dir.file("file"));
    EXPECT_TRUE(directory_iterator(utf8ToUtf16(dir.file("file"))) == directory_iterator());
}

TEST(FileSystemTest, ReadsWholeFilesWithinALimit) {
    TempDir dir;
    // The string is built with an explicit length of 5 so the embedded zero byte is kept and
    // written.
    std::ofstream(dir.file("data"), std::ios::binary) << std::string("ab\0cd", 5);
    const std::u16string path = utf8ToUtf16(dir.file("data"));
    EXPECT_EQ(readFile(path, 5), (std::vector<std::uint8_t>{'a', 'b', 0, 'c', 'd'}));
    // The limit is inclusive: a 5-byte file is read with limit 5, and with limit 4 the result is
    // nullopt rather than a truncated buffer.
    EXPECT_EQ(readFile(path, 4), std::nullopt);
    std::ofstream(dir.file("empty"));
    // An empty file under limit 0 yields an empty vector, which is distinct from nullopt.
    EXPECT_EQ(readFile(utf8ToUtf16(dir.file("empty")), 0), std::vector<std::uint8_t>{});
    EXPECT_EQ(readFile(utf8ToUtf16(dir.file("missing")), 100), std::nullopt);
    // A folder gives nullopt even under a 1 GiB limit (1 << 30).
    EXPECT_EQ(readFile(utf8ToUtf16(dir.path()), 1u << 30), std::nullopt);
}

// Names that are not UTF-8 keep their bytes through listing, full paths and
// data paths, so what is found can be opened.
TEST(FileSystemTest, NamesThatAreNotUtf8KeepTheirBytes) {
    TempDir dir;
    const std::string folder = dir.file("Game\xFF");
    TempDir::makeFolder(folder);
    TempDir::makeFolder(folder + "/BG\xE9");
    touch(folder + "/BG\xE9/Room\x81.iar");
    // decodeFileName turns the raw bytes into UTF-16 without losing the invalid ones, and
    // encodeFileName must give the same bytes back.
    const std::u16string root = lumo::text::decodeFileName(folder);

    std::vector<std::u16string> found;
    for (const std::u16string& path : directory_iterator(root)) found.push_back(path);
    // Game\xFF holds only the subfolder BG\xE9, so exactly one path is listed.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(lumo::text::encodeFileName(found[0]), folder + "/BG\xE9");
    EXPECT_EQ(lumo::text::encodeFileName(getFullPath(found[0])), folder + "/BG\xE9");

    // Letter case still folds around the undecodable bytes.
    const auto resolved = resolveDataPath(root, lumo::text::decodeFileName("bg\xE9\\ROOM\x81.IAR"));
    // The lower-case "bg", the upper-case "ROOM" and ".IAR" resolve to the names as stored, and
    // the backslash is taken as a separator.
    ASSERT_TRUE(resolved);
    EXPECT_EQ(lumo::text::encodeFileName(*resolved), folder + "/BG\xE9/Room\x81.iar");
    // The file holds the single byte written by touch, well under the limit of 10, so an engaged
    // optional comes back.
    EXPECT_TRUE(readFile(*resolved, 10));
}
