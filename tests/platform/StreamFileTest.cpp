#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/io/File.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using namespace lumo::io;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

TEST(StreamFileTest, MegabyteOfRandomBytesRoundTrips) {
    TempDir dir;
    const std::u16string path = utf8ToUtf16(dir.file("random.bin"));
    std::vector<std::uint8_t> bytes(1 << 20);
    std::mt19937 rng(12345);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());

    {
        FileOutputStream out(path);
        ASSERT_TRUE(out.isOpen());
        out.write(bytes.data(), 1000);
        out.write(bytes[1000]);
        out.write(bytes.data() + 1001, bytes.size() - 1001);
    }
    FileInputStream in(path);
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.size(), static_cast<std::int64_t>(bytes.size()));
    std::vector<std::uint8_t> back(bytes.size());
    // Mixed sizes cross the read-ahead buffer's edges.
    std::size_t done = 0;
    for (std::size_t step : {1u, 3u, 70000u, 1u, 200000u}) {
        ASSERT_EQ(in.read(back.data() + done, step), step);
        done += step;
    }
    back[done] = static_cast<std::uint8_t>(in.read());
    ++done;
    EXPECT_EQ(in.read(back.data() + done, back.size()), back.size() - done);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(back.data(), 10), 0u);
}

TEST(StreamFileTest, SkipStopsAtTheEndOfTheFile) {
    TempDir dir;
    writeText(dir.file("ten"), "0123456789");
    FileInputStream in(utf8ToUtf16(dir.file("ten")));
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.skip(2), 2);
    EXPECT_EQ(in.read(), '2');
    EXPECT_EQ(in.skip(5), 5);
    EXPECT_EQ(in.tell(), 8);
    EXPECT_EQ(in.skip(1000), 2);
    EXPECT_EQ(in.tell(), 10);
    EXPECT_EQ(in.skip(1000), 0);
    EXPECT_EQ(in.skip(2), 0);
    EXPECT_EQ(in.read(), -1);

    // Seeking drops what was read ahead.
    EXPECT_EQ(in.seek(3, 0), 3);
    EXPECT_EQ(in.read(), '3');
    EXPECT_EQ(in.seek(2, 1), 6);
    EXPECT_EQ(readChars(in, 2), "67");
    EXPECT_EQ(in.seek(-1, 2), 9);
    EXPECT_EQ(in.read(), '9');
}

TEST(StreamFileTest, OpenFlagsAndDispositions) {
    struct Case {
        std::uint32_t flags;
        bool existing;    // whether the file exists before the open
        bool opens;
        std::string after;  // the file's content afterwards ("-" = absent)
        std::int64_t position;
    };
    const Case cases[] = {
        {kFileWrite, true, true, "", 0},                                  // 0 + write only: create always
        {kFileWrite, false, true, "", 0},
        {kFileRead, true, true, "old", 0},                                // 0 + read: open existing
        {kFileRead, false, false, "-", 0},
        {kFileRead | kFileWrite, false, false, "-", 0},
        {kFileRead | kFileCreateAlways, true, true, "", 0},
        {kFileRead | kFileOpenAlways, true, true, "old", 0},
        {kFileRead | kFileOpenAlways, false, true, "", 0},
        {kFileRead | kFileOpenExisting, false, false, "-", 0},
        {kFileRead | kFileWrite | kFileTruncateExisting, true, true, "", 0},
        {kFileRead | kFileWrite | kFileTruncateExisting, false, false, "-", 0},
        {kFileRead | kFileTruncateExisting, true, false, "old", 0},        // truncating needs write access
        {kFileRead | 24, true, true, "old", 0},
        {kFileWrite | kFileCreateNew, false, true, "", 0},
        {kFileWrite | kFileCreateNew, true, false, "old", 0},
        {kFileWrite | 36, false, true, "", 0},
        {kFileWrite | 40, true, false, "old", 0},
        {kFileRead | 12, true, false, "old", 0},
        {kFileWrite | 28, false, false, "-", 0},
        {kFileWrite | 44, false, false, "-", 0},
        {kFileRead | 60, true, false, "old", 0},
        {kFileRead | kFileAppend, true, true, "old", 3},
        {kFileRead | kFileWrite | kFileOpenAlways | kFileAppend, true, true, "old", 3},
    };
    TempDir dir;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags) + (c.existing ? " existing" : " missing"));
        const std::string path = dir.file("f" + std::to_string(i++));
        if (c.existing) writeText(path, "old");
        File file(utf8ToUtf16(path), c.flags, kShareAuto);
        EXPECT_EQ(file.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.tell(), c.position);
        }
        file.close();
        EXPECT_EQ(exists(path) ? readText(path) : "-", c.after);
    }
}

// Two handles appending to one file, as two copies of the game share their
// log: each write lands at the end as it is then, wherever the handle was.
TEST(StreamFileTest, AppendingHandlesNeverWriteOverEachOther) {
    TempDir dir;
    const std::string path = dir.file("shared.log");
    writeText(path, "old|");
    constexpr std::uint32_t kAppending = kFileRead | kFileWrite | kFileOpenAlways | kFileAppend;
    File first(utf8ToUtf16(path), kAppending, kShareRead);
    File second(utf8ToUtf16(path), kAppending, kShareRead);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    first.write("one|", 4);
    second.write("two|", 4);
    first.seek(0, 0);  // read from the start, as the log does to look at what it holds
    first.write("three|", 6);
    second.write("four|", 5);
    EXPECT_EQ(readText(path), "old|one|two|three|four|");
}

TEST(StreamFileTest, ExactReadsSeeksAndClosedFiles) {
    TempDir dir;
    writeText(dir.file("abc"), "abcdef");
    File file(utf8ToUtf16(dir.file("abc")), kFileRead, kShareAuto);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 6);
    char buf[8] = {};
    file.read(buf, 2);
    EXPECT_EQ(std::string(buf, 2), "ab");
    EXPECT_EQ(file.seek(1, 1), 3);
    EXPECT_EQ(file.seek(-2, 2), 4);
    EXPECT_EQ(file.seek(1, 7), 1);  // an unknown origin means the beginning
    EXPECT_THROW(file.seek(-1, 0), IOException);
    EXPECT_THROW(file.read(buf, 8), IOFormatException);
    EXPECT_THROW(file.write("x", 1), IOException);  // opened for reading only

    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_THROW(file.read(buf, 1), IOException);
    EXPECT_THROW(file.seek(0, 0), IOException);
    EXPECT_THROW(file.tell(), IOException);
    EXPECT_THROW(file.size(), IOException);

    FileInputStream in(utf8ToUtf16(dir.file("abc")));
    in.close();
    EXPECT_THROW(in.read(), IOException);
    EXPECT_THROW(in.read(buf, 1), IOException);
    EXPECT_THROW(in.skip(10), IOException);
    FileOutputStream out(utf8ToUtf16(dir.file("out")));
    out.close();
    EXPECT_THROW(out.write('x'), IOException);
    EXPECT_THROW(out.write("xy", 2), IOException);
}

TEST(StreamFileTest, NamesThatMustNotOpen) {
    TempDir dir;
    writeText(dir.file("a"), "a");
    for (const std::u16string& path : {std::u16string(), utf8ToUtf16(dir.path()), utf8ToUtf16(dir.file("missing")),
                                       utf8ToUtf16(dir.file("a")) + std::u16string(1, u'\0') + u"x"}) {
        EXPECT_FALSE(FileInputStream(path).isOpen());
    }
    // A NUL would have truncated the name to the existing "a".
    EXPECT_FALSE(FileOutputStream(utf8ToUtf16(dir.file("a")) + std::u16string(1, u'\0')).isOpen());
    EXPECT_EQ(readText(dir.file("a")), "a");

    const std::u16string unicode = utf8ToUtf16(dir.file("\xE3\x81\x82.txt"));
    {
        FileOutputStream out(unicode);
        ASSERT_TRUE(out.isOpen());
        out.write("hi", 2);
    }
    EXPECT_EQ(readText(dir.file("\xE3\x81\x82.txt")), "hi");
}

// Only plain files open, and opening one never waits: a pipe without a
// writer or a reader would hold the open for ever.
TEST(StreamFileTest, OnlyPlainFilesOpenAndOpeningNeverWaits) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    writeText(dir.file("plain"), "data");
    ASSERT_EQ(symlink(dir.file("plain").c_str(), dir.file("link").c_str()), 0);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : {dir.file("pipe"), std::string("/dev/null"), std::string("/dev/zero"), dir.path()}) {
        EXPECT_FALSE(FileInputStream(utf8ToUtf16(path)).isOpen()) << path;
        const File reading(utf8ToUtf16(path), kFileRead | kFileOpenExisting, kShareRead);
        EXPECT_FALSE(reading.isOpen()) << path;
        EXPECT_TRUE(reading.refusedAsNotPlainFile()) << path;
        EXPECT_FALSE(FileOutputStream(utf8ToUtf16(path)).isOpen()) << path;
        const File appending(utf8ToUtf16(path), kFileWrite | kFileOpenAlways | kFileAppend, kShareRead);
        EXPECT_FALSE(appending.isOpen()) << path;
        EXPECT_TRUE(appending.refusedAsNotPlainFile()) << path;
    }
    // An open that waited for a writer would wait for ever: a hang guard.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // With a reader at its other end a pipe opens at once for writing; it is refused all the same.
    const int reader = open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(File(utf8ToUtf16(dir.file("pipe")), kFileWrite | kFileOpenAlways, kShareRead).isOpen());
    close(reader);
    // A file that is missing is no refusal of its kind.
    EXPECT_FALSE(File(utf8ToUtf16(dir.file("missing")), kFileRead, kShareRead).refusedAsNotPlainFile());

    // A link to a plain file is read like the file; reads still wait for data.
    FileInputStream in(utf8ToUtf16(dir.file("link")));
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(readChars(in, 4), "data");
    // Writing never goes through a link, not even to make the file it points to.
    ASSERT_EQ(symlink(dir.file("made").c_str(), dir.file("dangling").c_str()), 0);
    for (const char* name : {"link", "dangling"}) {
        const File writing(utf8ToUtf16(dir.file(name)), kFileWrite | kFileOpenAlways | kFileAppend, kShareRead);
        EXPECT_FALSE(writing.isOpen()) << name;
        EXPECT_TRUE(writing.refusedAsNotPlainFile()) << name;
        EXPECT_FALSE(FileOutputStream(utf8ToUtf16(dir.file(name))).isOpen()) << name;
    }
    EXPECT_EQ(readText(dir.file("plain")), "data");
    EXPECT_FALSE(exists(dir.file("made")));
}

// Names are bytes: one that is not UTF-8 opens the file it names.
TEST(StreamFileTest, NamesThatAreNotUtf8) {
    TempDir dir;
    const std::string folder = dir.file("\xFF\xFE-saves");
    TempDir::makeFolder(folder);
    writeText(folder + "/\xE9t\xE9.dat", "bytes");
    const std::u16string path = lumo::text::decodeFileName(folder + "/\xE9t\xE9.dat");
    EXPECT_NE(path.find(u"\xDCFF\xDCFE-saves/\xDCE9t\xDCE9.dat"), std::u16string::npos);
    FileInputStream in(path);
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(readChars(in, 5), "bytes");
    {
        FileOutputStream out(lumo::text::decodeFileName(folder + "/\xF0new"));
        ASSERT_TRUE(out.isOpen());
        out.write("x", 1);
    }
    EXPECT_EQ(readText(folder + "/\xF0new"), "x");
}
