// The resource table: compact values, entries and their properties, lookups by
// index and name, the use recorder, and resource references in saved records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/file/ResourceRef.h"
#include "scenario/file/ResourceTable.h"
#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::ByteWriter;
using velmarin::test::ResourceDesc;
using velmarin::test::ScenarioBuilder;

struct CompactCase {
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::int32_t value;
};

// The cases lay out the integer forms. A lead byte from 0x00 to 0x1F holds a five-bit signed
// value, so 0x0F is 15 and 0x10 is -16. A lead from 0x80 to 0x83 is followed by one to four
// little-endian bytes that are sign-extended, so 0x81 0x00 0x80 gives -32768. Every other lead is
// refused, including 0x84, as are a cut-short tail and an empty stream.
TEST(CompactValueTest, Integers) {
    const CompactCase cases[] = {
        {{0x00}, true, 0},
        {{0x0F}, true, 15},
        {{0x10}, true, -16},
        {{0x1F}, true, -1},
        {{0x80, 0x7F}, true, 127},
        {{0x80, 0xFF}, true, -1},
        {{0x81, 0x00, 0x80}, true, -32768},
        {{0x81, 0x34, 0x12}, true, 0x1234},
        {{0x82, 0xFF, 0xFF, 0x7F}, true, 0x7FFFFF},
        {{0x82, 0x00, 0x00, 0x80}, true, -8388608},
        {{0x83, 0xFF, 0xFF, 0xFF, 0xFF}, true, -1},
        {{0x83, 0x78, 0x56, 0x34, 0x12}, true, 0x12345678},
        {{0x20}, false, 0},
        {{0x7F}, false, 0},
        {{0x84, 0}, false, 0},
        {{0x8F}, false, 0},
        {{0xA0}, false, 0},
        {{0xFF}, false, 0},
        {{0x83, 0x01, 0x02}, false, 0},  // cut short
        {{}, false, 0},                  // no lead byte
        {{0x90, 0x00}, false, 0},        // a string without a pool
    };
    for (const CompactCase& c : cases) {
        lumo::io::MemoryInputStream in(c.bytes.data(), c.bytes.data() + c.bytes.size());
        if (c.ok) {
            // A null pool of size zero means only the integer forms can succeed. A string lead
            // such as 0x90 is refused here.
            const tov::CompactValue v = tov::readCompactValue(in, nullptr, 0);
            EXPECT_FALSE(v.isString);
            EXPECT_EQ(v.integer, c.value) << testing::PrintToString(c.bytes);
        } else {
            EXPECT_THROW(tov::readCompactValue(in, nullptr, 0), lumo::io::IOFormatException)
                << testing::PrintToString(c.bytes);
        }
    }
}

TEST(CompactValueTest, PoolStrings) {
    // Pool layout by offset: offset 0 holds count 3 and then "abc" in bytes 4–6, offset 7 holds
    // count 0, offset 11 holds count 100, and "xy" sits in bytes 15–16.
    ByteWriter pool;
    pool.u32(3).ascii("abc").u32(0).u32(100).ascii("xy");
    const std::uint8_t* p = pool.data().data();
    const std::size_t size = pool.size();  // 17 bytes
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;  // null: refused
    };
    // Leads 0x90–0x93 carry a pool offset in one to four bytes, sign-extended like the integer
    // forms. For example, 0x90 0x07 is offset 7, the empty string, and 0x91 0x07 0x00 reaches the
    // same offset in two bytes.
    const Case cases[] = {
        {{0x90, 0x00}, "abc"},
        {{0x90, 0x07}, ""},
        {{0x91, 0x07, 0x00}, ""},
        {{0x93, 0x00, 0x00, 0x00, 0x00}, "abc"},
        {{0x90, 0x0B}, nullptr},                    // the count runs past the pool
        {{0x90, 0x0E}, nullptr},                    // fewer than four bytes left for the count
        {{0x90, 0xFF}, nullptr},                    // negative offset
        {{0x93, 0xFF, 0xFF, 0xFF, 0x7F}, nullptr},  // far past the pool
    };
    for (const Case& c : cases) {
        lumo::io::MemoryInputStream in(c.bytes.data(), c.bytes.data() + c.bytes.size());
        if (c.text) {
            // size is the bound that each offset and count is checked against. The refused cases
            // show this: offset 11 with its count of 100 runs past byte 17, and offset 14 leaves
            // only three bytes for a four-byte count.
            const tov::CompactValue v = tov::readCompactValue(in, p, size);
            EXPECT_TRUE(v.isString);
            EXPECT_TRUE(v.string.equals(c.text)) << testing::PrintToString(c.bytes);
        } else {
            EXPECT_THROW(tov::readCompactValue(in, p, size), lumo::io::IOFormatException)
                << testing::PrintToString(c.bytes);
        }
    }
}

TEST(CompactValueTest, BuilderWritesTheShortestForms) {
    // The values sit on each side of each form's range. 15 and -16 are the last immediates, 16 and
    // -17 need one byte, and 127, -128 and 128 straddle the one-byte limit, and so on up to the
    // 32-bit extremes.
    for (std::int32_t v : {0, 15, -16, 16, -17, 127, -128, 128, 32767, -32769, 8388607, -8388609, INT32_MIN, INT32_MAX}) {
        ByteWriter out;
        ScenarioBuilder::writeCompactInteger(out, v);
        lumo::io::MemoryInputStream in(out.data().data(), out.data().data() + out.size());
        EXPECT_EQ(tov::readCompactValue(in, nullptr, 0).integer, v);
        // An empty stream afterwards shows the reader consumed exactly the bytes the builder wrote
        // for the value.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

class ResourceFileTest : public sectest::SecFileTest {
protected:
    // Entries 0 and 2 share the name "bg01". The "path" of se01 is an integer, not a string. Later
    // tests rely on both.
    std::vector<ResourceDesc> threeEntries() const {
        return {
            {"bg01", "image", "file-sgf", {{"path", std::string("BG\\Room01.sgf")}, {"arc-index", 3}}},
            {"se01", "audio", "file-war", {{"arc-path", std::string("\x83\x54.war")}, {"path", 5}}},
            {"bg01", "image", "file-iar", {{"path", std::string("other.iar")}}},
        };
    }
    void openThree(tov::SecReader& reader) {
        ASSERT_TRUE(open(reader, ScenarioBuilder().codePages(65001, 0, 0).resources(threeEntries()).build()));
    }
};

TEST_F(ResourceFileTest, EntriesComeBackInIndexOrder) {
    tov::SecReader reader;
    openThree(reader);
    ASSERT_EQ(reader.resourceCount(), 3);
    const tov::ResourceEntry* e = reader.getResource(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->name.equals("bg01"));
    EXPECT_TRUE(e->kind.equals("image"));
    EXPECT_TRUE(e->source.equals("file-sgf"));
    // equals compares whole strings, so a prefix of "file-sgf" does not match.
    EXPECT_FALSE(e->source.equals("file-sg"));
    ASSERT_EQ(e->properties.size(), 2u);
    const tov::ResourceProperty* index = e->findProperty("arc-index");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->type, tov::ResourceProperty::kInteger);
    EXPECT_EQ(index->integer, 3);
    // findProperty also needs the exact name: "arc", a prefix of "arc-index", finds nothing.
    EXPECT_EQ(e->findProperty("arc"), nullptr);
    EXPECT_EQ(reader.getResourceName(1), "se01");
    EXPECT_EQ(reader.getResourceName(3), "");
    // Out-of-range indices on either side give an empty name rather than failing.
    EXPECT_EQ(reader.getResourceName(-1), "");
}

TEST_F(ResourceFileTest, NamesMapToTheLowerIndex) {
    tov::SecReader reader;
    openThree(reader);
    // "bg01" also names entry 2, but the lookup answers with the lower index.
    EXPECT_EQ(reader.findResourceIndex("bg01"), 0);
    EXPECT_EQ(reader.findResourceIndex("se01"), 1);
    EXPECT_EQ(reader.findResourceIndex("bg0"), -1);
    EXPECT_EQ(reader.findResourceIndex(""), -1);
}

// An entry with an empty name still counts in resourceCount, but no lookup by name can reach it.
TEST_F(ResourceFileTest, EmptyNameIsNeverFound) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().resources({{"", "image", "file-sgf", {}}}).build()));
    EXPECT_EQ(reader.resourceCount(), 1);
    EXPECT_EQ(reader.findResourceIndex(""), -1);
}

TEST_F(ResourceFileTest, GetResourceMarksTheRecorderWithinItsBits) {
    tov::SecReader reader;
    openThree(reader);
    EXPECT_EQ(reader.getResource(3), nullptr);
    EXPECT_EQ(reader.getResource(-1), nullptr);

    lumo::util::BitArray three(3);
    // The recorder is held by pointer, so the BitArray must stay alive while the reader uses it.
    reader.setResourceUseRecorder(&three);
    const tov::ResourceEntry* last = reader.getResource(2);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->source.equals("file-iar"));
    // getResource(i) sets bit i of the recorder. getResourceName reads the same table without
    // marking anything.
    EXPECT_TRUE(three.get(2));
    EXPECT_FALSE(three.get(0));
    reader.getResourceName(0);
    EXPECT_FALSE(three.get(0));

    lumo::util::BitArray two(2);
    // A two-bit recorder cannot hold index 2. The entry is still returned and no bit is set.
    reader.setResourceUseRecorder(&two);
    EXPECT_NE(reader.getResource(2), nullptr);
    EXPECT_FALSE(two.get(0));
    EXPECT_FALSE(two.get(1));
}

TEST_F(ResourceFileTest, PathsAndArchivePaths) {
    std::filesystem::create_directories(folder() + "/bg");
    std::ofstream(folder() + "/bg/room01.SGF") << "x";
    tov::SecReader reader;
    openThree(reader);

    const tov::ResourceEntry* bg = reader.getResource(0);
    // getPath returns the stored text as it is, with its backslash and letter case.
    EXPECT_EQ(bg->getPath(reader), std::u16string(u"BG\\Room01.sgf"));
    // Found without regard to letter case, inside the scenario's folder.
    EXPECT_EQ(bg->getFullPath(reader), lumo::text::utf8ToUtf16(folder() + "/bg/room01.SGF"));
    // Entry 0 has no "arc-path", so getArcPath falls back to the default it is given.
    EXPECT_EQ(bg->findArcPath(), std::nullopt);
    EXPECT_EQ(bg->getArcPath("dflt"), "dflt");

    const tov::ResourceEntry* se = reader.getResource(1);
    // An integer "path" is no path.
    EXPECT_EQ(se->getPath(reader), std::nullopt);
    // When getPath has nothing, getFullPathOrDefault returns the caller's default.
    EXPECT_EQ(se->getFullPathOrDefault(u"default", reader), u"default");
    // The archive path is bytes, never decoded.
    EXPECT_EQ(se->findArcPath(), std::string("\x83\x54.war"));

    // A file that is not there has no full path.
    EXPECT_EQ(reader.getResource(2)->getFullPath(reader), std::nullopt);

    // getArcIndex reads the integer "arc-index" and gives -1 when it is absent.
    EXPECT_EQ(tov::getArcIndex(*bg), 3);
    EXPECT_EQ(tov::getArcIndex(*reader.getResource(2)), -1);
}

TEST_F(ResourceFileTest, ArcIndexMustBeAnInteger) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .resources({{"a", "audio", "file-war", {{"arc-index", std::string("2")}}},
                                             {"b", "audio", "file-war", {{"arc-index", 0}}}})
                                 .build()));
    // The string "2" is not taken as an index. The integer 0 is a real index, distinct from the -1
    // that means absent.
    EXPECT_EQ(tov::getArcIndex(*reader.getResource(0)), -1);
    EXPECT_EQ(tov::getArcIndex(*reader.getResource(1)), 0);
}

TEST_F(ResourceFileTest, PathsNeverLeaveTheScenarioFolder) {
    std::filesystem::create_directories(folder() + "/game");
    std::ofstream(folder() + "/secret.txt") << "x";
    tov::SecReader reader;
    // The scenario sits one level down, in game/, so both "..\\secret.txt" and the absolute path
    // name a real file outside its folder.
    const std::string path = folder() + "/game/game.sec5";
    {
        const auto bytes = ScenarioBuilder()
                               .resources({{"a", "image", "file-sgf", {{"path", std::string("..\\secret.txt")}}},
                                           {"b", "image", "file-sgf", {{"path", folder() + "/secret.txt"}}}})
                               .build();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // The file is opened directly, not through open(), because open() writes to the scratch
    // folder's root.
    ASSERT_TRUE(reader.open(lumo::text::utf8ToUtf16(path)));
    // Both files exist, yet neither one gets a full path.
    EXPECT_EQ(reader.getResource(0)->getFullPath(reader), std::nullopt);
    EXPECT_EQ(reader.getResource(1)->getFullPath(reader), std::nullopt);
}

TEST_F(ResourceFileTest, ReferencesAreWrittenAndReadByName) {
    tov::SecReader reader;
    openThree(reader);
    struct Case {
        std::int32_t index;
        std::vector<std::uint8_t> bytes;
        std::int32_t readBack;
    };
    // A reference is a four-byte little-endian name length followed by the name's bytes. An index
    // with no entry writes length zero, and that reads back as -1.
    const Case cases[] = {
        {1, {4, 0, 0, 0, 's', 'e', '0', '1'}, 1},
        {2, {4, 0, 0, 0, 'b', 'g', '0', '1'}, 0},  // the duplicate name finds the lower index
        {99, {0, 0, 0, 0}, -1},
        {-1, {0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        lumo::io::ByteArrayOutputStream out;
        tov::writeResourceRef(out, c.index, reader);
        EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), c.bytes) << c.index;
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        EXPECT_EQ(tov::readResourceRef(in, reader), c.readBack) << c.index;
    }
    const std::vector<std::uint8_t> unknown = {3, 0, 0, 0, 'x', 'y', 'z'};
    lumo::io::MemoryInputStream in(unknown.data(), unknown.data() + unknown.size());
    // A name that matches no entry is a format error, not -1.
    EXPECT_THROW(tov::readResourceRef(in, reader), lumo::io::IOFormatException);
    // The length here is 1 + 16·65536 = 1048577, with no name bytes after it, and it must be
    // refused.
    const std::vector<std::uint8_t> tooLong = {1, 0, 16, 0};
    lumo::io::MemoryInputStream in2(tooLong.data(), tooLong.data() + tooLong.size());
    EXPECT_THROW(tov::readResourceRef(in2, reader), lumo::io::IOFormatException);
}

// The table body is a pool length, the pool, an entry count, and then each entry as compact
// values: a name, a kind and a source as pool strings, a property count, and name/value pairs. The
// bytes 0x90, 0 are the pool string "s".
TEST_F(ResourceFileTest, MalformedTablesAreRefused) {
    // Pool: "s" at 0.
    auto table = [](std::vector<std::uint8_t> entry) {
        ByteWriter body;
        // The pool is five bytes (count 1 and "s"), then comes an entry count of one, then the
        // entry bytes under test.
        body.u32(5).u32(1).ascii("s").u32(1).bytes(entry);
        return body.take();
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> body;
    };
    // Each case breaks one rule of that layout, for example a non-string name or kind, a bad
    // property count, a non-string property name, or an unknown value lead. "pool beyond data"
    // claims a 0x0FFFFFFF-byte pool. "entry missing" has an empty pool and announces one entry
    // that never follows.
    const Case cases[] = {
        {"integer name", table({0x00, 0x90, 0, 0x90, 0, 0x00})},
        {"integer kind", table({0x90, 0, 0x01, 0x90, 0, 0x00})},
        {"string count", table({0x90, 0, 0x90, 0, 0x90, 0, 0x90, 0})},
        {"negative count", table({0x90, 0, 0x90, 0, 0x90, 0, 0x1F})},
        {"count beyond data", table({0x90, 0, 0x90, 0, 0x90, 0, 0x83, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"integer property name", table({0x90, 0, 0x90, 0, 0x90, 0, 0x01, 0x00, 0x00})},
        {"bad value lead", table({0x90, 0, 0x90, 0, 0x90, 0, 0x01, 0x90, 0, 0x40})},
        {"pool beyond data", {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}},
        {"entry missing", {0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        tov::SecReader reader;
        EXPECT_FALSE(open(reader, ScenarioBuilder().chunk("RES2", c.body).build())) << c.what;
    }
    // The well-formed entry of the same table opens.
    tov::SecReader reader;
    // This is the same entry with the valid value lead 0x1F, the five-bit form of -1.
    EXPECT_TRUE(open(reader, ScenarioBuilder().chunk("RES2", table({0x90, 0, 0x90, 0, 0x90, 0, 0x01, 0x90, 0, 0x1F})).build()));
    ASSERT_EQ(reader.resourceCount(), 1);
    EXPECT_EQ(reader.getResource(0)->findProperty("s")->integer, -1);
}

}  // namespace
