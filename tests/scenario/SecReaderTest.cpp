// Every chunk written by the builder comes back from the reader unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "scenario/file/CodeScrambling.h"
#include "scenario/file/SecFormat.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::AnchorBlockDesc;
using velmarin::test::DspiEntryDesc;
using velmarin::test::OptionNode;
using velmarin::test::ResourceDesc;
using velmarin::test::ScenarioBuilder;
using velmarin::test::TypeNode;
using velmarin::test::ZoneDesc;

// The helpers used below (writeFile, folder, dir_ and the two-argument open) all come from
// sectest::SecFileTest; this fixture adds nothing of its own.
class SecReaderTest : public sectest::SecFileTest {};

// A reader that has opened nothing reports zero code pages, -1 for both variable type indices,
// null code and type table, no resources and an empty path, so callers can tell an unloaded reader
// from a loaded one.
TEST_F(SecReaderTest, EmptyReaderHoldsNothing) {
    tov::SecReader reader;
    EXPECT_EQ(reader.optionCodePage(), 0);
    EXPECT_EQ(reader.codeTextCodePage(), 0);
    EXPECT_EQ(reader.vmStringCodePage(), 0);
    EXPECT_EQ(reader.gameVariableTypeIndex(), -1);
    EXPECT_EQ(reader.systemVariableTypeIndex(), -1);
    EXPECT_EQ(reader.code(), nullptr);
    EXPECT_EQ(reader.types(), nullptr);
    EXPECT_EQ(reader.resourceCount(), 0);
    EXPECT_TRUE(reader.path().empty());
}

// A builder with no calls still produces an openable file. The reader keeps the path exactly as
// given and the folder as the containing directory with a trailing slash. Without an option chunk,
// options() stays null.
TEST_F(SecReaderTest, FileOfOnlyEndIsReadAndKeepsPathAndFolder) {
    tov::SecReader reader;
    const std::string path = writeFile(ScenarioBuilder().build());
    ASSERT_TRUE(reader.open(lumo::text::utf8ToUtf16(path)));
    EXPECT_EQ(reader.path(), lumo::text::utf8ToUtf16(path));
    EXPECT_EQ(reader.folder(), lumo::text::utf8ToUtf16(folder() + "/"));
    EXPECT_EQ(reader.options(), nullptr);
}

TEST_F(SecReaderTest, CodePagesComeFromCharChunk) {
    tov::SecReader reader;
    // The fourth value is written into the chunk, but none of the three accessors returns it.
    ASSERT_TRUE(open(reader, ScenarioBuilder().codePages(932, 1200, 12000, 0xDEADBEEF).build()));
    EXPECT_EQ(reader.optionCodePage(), 932);
    EXPECT_EQ(reader.codeTextCodePage(), 1200);
    EXPECT_EQ(reader.vmStringCodePage(), 12000);
}

TEST_F(SecReaderTest, CodeIsDescrambledIntoTheBuffer) {
    std::vector<std::uint8_t> plain(1000);
    // The formula varies the bytes across the whole buffer, so a descrambling error at any
    // position shows up as a mismatch.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().code(plain).build()));
    ASSERT_NE(reader.code(), nullptr);
    // The reader's buffer is copied into a vector so that gtest compares, and prints, the whole
    // contents at once.
    EXPECT_EQ(std::vector<std::uint8_t>(reader.code()->data(), reader.code()->data() + reader.code()->size()), plain);
}

TEST_F(SecReaderTest, DescramblingKeyAdvancesByTheStoredByte) {
    // With the key starting at 0 the first byte passes unchanged; the second is
    // XORed with the first stored byte plus the addend.
    std::uint8_t bytes[] = {0x41, 0x10, 0x00};
    tov::descrambleCode(bytes, 3);
    EXPECT_EQ(bytes[0], 0x41);
    // After the first byte, the key becomes the stored byte 0x41 plus kCodeScrambleAddend,
    // truncated to eight bits.
    const auto key1 = static_cast<std::uint8_t>(0x41 + tov::kCodeScrambleAddend);
    EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(0x10 ^ key1));
    // The third key adds the stored second byte 0x10, not its decoded value, plus the addend.
    // Because the stored third byte is 0, XOR leaves that key itself as the output.
    EXPECT_EQ(bytes[2], static_cast<std::uint8_t>(key1 + 0x10 + tov::kCodeScrambleAddend));
}

TEST_F(SecReaderTest, RequiredFilesNamedValuesAndVariables) {
    tov::SecReader reader;
    // Code page 65001 lets the non-ASCII file name survive the round trip. The unnamed entry with
    // value 0xFFFFFFFF checks that an empty name and the largest 32-bit value come back intact.
    // variables(3, 4) sets the game and system type indices.
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .codePages(65001, 0, 0)
                                 .requiredFiles({u"data.gar", u"voice\\v01.war", u"\u97f3\u697d.gar"})
                                 .namedValues({{"alpha", 1}, {"", 0xFFFFFFFF}, {"beta", 7}})
                                 .variables(3, 4)
                                 .build()));
    EXPECT_EQ(reader.requiredFiles(), (std::vector<std::u16string>{u"data.gar", u"voice\\v01.war", u"\u97f3\u697d.gar"}));
    ASSERT_EQ(reader.namedValues().size(), 3u);
    EXPECT_EQ(reader.namedValues()[0].name, "alpha");
    EXPECT_EQ(reader.namedValues()[1].value, 0xFFFFFFFFu);
    EXPECT_EQ(reader.namedValues()[2].name, "beta");
    EXPECT_EQ(reader.gameVariableTypeIndex(), 3);
    EXPECT_EQ(reader.systemVariableTypeIndex(), 4);
}

TEST_F(SecReaderTest, TypesAreBuiltAndRegisteredByName) {
    tov::SecReader reader;
    // The five types are: index 0, a primitive; index 1, an unnamed 16-element array; Point, a
    // record whose members refer back to indices 0, 0 and 1; Grid, a 2-by-3 array of Points; and
    // Empty, a record with no members.
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .types({{"i32", TypeNode::primitive(2)},
                                         {"", TypeNode::array(TypeNode::primitive(0), 16)},
                                         {"Point", TypeNode::record({{"x", TypeNode::reference(0)},
                                                                     {"y", TypeNode::reference(0)},
                                                                     {"tag", TypeNode::reference(1)}})},
                                         {"Grid", TypeNode::array(TypeNode::array(TypeNode::reference(2), 3), 2)},
                                         {"Empty", TypeNode::record({})}})
                                 .build()));
    const auto& types = reader.types();
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->typeCount(), 5u);
    EXPECT_EQ(types->findType("i32").get(), types->typeAt(0).get());
    // An unnamed type is still registered by index, and its name reads back as the empty string.
    EXPECT_EQ(types->typeName(types->typeAt(1).get()), "");

    const auto* bytes = dynamic_cast<const ystvm::ArrayType*>(types->typeAt(1).get());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->memberCount(), 16u);
    // Sixteen elements giving a size of 16 means kind 0 takes one byte each.
    EXPECT_EQ(bytes->size(), 16u);

    const auto* point = dynamic_cast<const ystvm::RecordType*>(types->findType("Point").get());
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->memberCount(), 3u);
    EXPECT_EQ(point->member(0).name, "x");
    EXPECT_EQ(point->member(2).name, "tag");
    // A reference node shares the registered type itself.
    EXPECT_EQ(point->memberType(0).get(), types->typeAt(0).get());
    EXPECT_EQ(point->memberType(2).get(), types->typeAt(1).get());
    // Size 24 = x (4) + y (4) + tag (16), with no padding between members.
    EXPECT_EQ(point->size(), 24u);

    const auto* grid = dynamic_cast<const ystvm::ArrayType*>(types->findType("Grid").get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->memberCount(), 2u);
    // Nested array sizes multiply: 2 × 3 × 24 = 144.
    EXPECT_EQ(grid->size(), 2u * 3u * 24u);
    EXPECT_EQ(types->findType("Empty")->size(), 0u);
}

TEST_F(SecReaderTest, ZonesWithAndWithoutAnchorBlocks) {
    const std::vector<ZoneDesc> zones = {
        {"main", 0, {AnchorBlockDesc{true, 0, 10, {0, 100, 200}}, AnchorBlockDesc{false, 300, 0, {}},
                     AnchorBlockDesc{false, 70000, 20, {5, 0x12345678}}}},
        {"", 500, {}},
        {"end", 900, {AnchorBlockDesc{false, 4, 1, {8}}}},
    };
    {
        tov::SecReader reader;
        // With the flag true, the builder writes the anchor blocks after the zones.
        ASSERT_TRUE(open(reader, ScenarioBuilder().zones(zones, true).build()));
        const auto& got = reader.codeZones();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].name, "main");
        EXPECT_EQ(got[1].position, 500u);
        // The block without offsets is dropped.
        ASSERT_EQ(got[0].anchorBlocks.size(), 2u);
        EXPECT_TRUE(got[0].anchorBlocks[0].offsets16);
        EXPECT_EQ(got[0].anchorBlocks[0].firstKey, 10u);
        EXPECT_EQ(got[0].anchorBlocks[0].offsets, (std::vector<std::uint32_t>{0, 100, 200}));
        // The dropped block leaves the third written block at index 1.
        EXPECT_FALSE(got[0].anchorBlocks[1].offsets16);
        EXPECT_EQ(got[0].anchorBlocks[1].base, 70000u);
        EXPECT_EQ(got[0].anchorBlocks[1].offsets, (std::vector<std::uint32_t>{5, 0x12345678}));
        EXPECT_TRUE(got[1].anchorBlocks.empty());
        ASSERT_EQ(got[2].anchorBlocks.size(), 1u);
        EXPECT_EQ(got[2].anchorBlocks[0].base, 4u);
    }
    {
        tov::SecReader reader;
        // With the flag false, only zone names and positions are written, so every zone comes back
        // with an empty block list.
        ASSERT_TRUE(open(reader, ScenarioBuilder().zones(zones, false).build()));
        ASSERT_EQ(reader.codeZones().size(), 3u);
        for (const auto& z : reader.codeZones()) EXPECT_TRUE(z.anchorBlocks.empty());
    }
}

TEST_F(SecReaderTest, ZonesFollowedByAnotherTagKeepNoBlocks) {
    velmarin::test::ByteWriter body;
    // The chunk holds: a count of 1, the name "z" with a NUL, position 5, then the tag "XXXX" and
    // two words. Because that tag is not the anchor-block tag, the following words are not taken
    // as blocks. The refusal tests accept the same shape.
    body.u32(1).ascii("z").u8(0).u32(5).tag("XXXX").u32(1).u32(0);
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().chunk("CZIT", body.data()).build()));
    ASSERT_EQ(reader.codeZones().size(), 1u);
    EXPECT_TRUE(reader.codeZones()[0].anchorBlocks.empty());
}

TEST_F(SecReaderTest, DspiTextAndEntries) {
    tov::SecReader reader;
    // The first entry checks that a negative value and non-ASCII units survive. The second checks
    // that empty strings and zeros survive.
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .codePages(65001, 0, 0)
                                 .dspi(u"layout \u00e9", {DspiEntryDesc{u"first", -1, 2, u"ab\u3042", u"xyz"},
                                                           DspiEntryDesc{u"", 0, 0, u"", u""}})
                                 .build()));
    EXPECT_EQ(reader.dspiText(), u"layout \u00e9");
    ASSERT_EQ(reader.dspiEntries().size(), 2u);
    EXPECT_EQ(reader.dspiEntries()[0].name, u"first");
    EXPECT_EQ(reader.dspiEntries()[0].first, -1);
    EXPECT_EQ(reader.dspiEntries()[0].second, 2);
    EXPECT_EQ(reader.dspiEntries()[0].firstUnits, u"ab\u3042");
    EXPECT_EQ(reader.dspiEntries()[0].secondUnits, u"xyz");
    EXPECT_TRUE(reader.dspiEntries()[1].firstUnits.empty());
}

TEST_F(SecReaderTest, LaterChunkReplacesUnknownIsSkippedAndBytesAfterEndIgnored) {
    // The second options chunk replaces the first entirely, so "a" falls back to its default. The
    // unknown ZZZZ chunk is stepped over by its declared length.
    auto bytes = ScenarioBuilder()
                     .options(OptionNode::map({{"a", OptionNode::integer(1)}}))
                     .chunk("ZZZZ", {1, 2, 3, 4, 5})
                     .options(OptionNode::map({{"b", OptionNode::integer(2)}}))
                     .build();
    // Read as a chunk, these bytes would be a tag with only one length byte, so success shows that
    // reading stops at the end chunk.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, bytes));
    EXPECT_EQ(reader.getOptionInt("a", -5), -5);
    EXPECT_EQ(reader.getOptionInt("b", -5), 2);
}

TEST_F(SecReaderTest, ChunkOfTheLargestLengthIsRead) {
    // A named-value chunk with no entries, padded to the limit; the file is
    // sparse, so it costs no disk space.
    const std::string path = dir_.file("large.sec5");
    velmarin::test::ByteWriter head;
    // The header is magic, version 110000, then an EXPL chunk declaring kMaxChunkLength whose body
    // starts with a zero entry count.
    head.tag("SEC5").u32(110000).tag("EXPL").u32(tov::kMaxChunkLength).u32(0);
    velmarin::test::ByteWriter tail;
    tail.tag("ENDS").u32(0);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data().data()), static_cast<std::streamsize>(head.size()));
        // 16 is the four header words before the chunk body. Widening to 64 bits keeps 16 +
        // kMaxChunkLength from wrapping, and the seek leaves a zero-filled hole up to the end
        // chunk.
        out.seekp(static_cast<std::streamoff>(16 + std::uint64_t{tov::kMaxChunkLength}));
        out.write(reinterpret_cast<const char*>(tail.data().data()), static_cast<std::streamsize>(tail.size()));
    }
    tov::SecReader reader;
    // Success means a length of exactly kMaxChunkLength is within the limit. The refusal tests
    // reject a larger one.
    EXPECT_TRUE(reader.open(lumo::text::utf8ToUtf16(path)));
}

TEST_F(SecReaderTest, DeeplyNestedTypesAreReadWithoutRecursion) {
    // 300,000 nested one-element arrays, then records two deep, around an int32.
    constexpr std::uint32_t kDepth = 300000;
    velmarin::test::ByteWriter body;
    // A count of one type named "deep", followed by its node tree.
    body.u32(1).ascii("deep").u8(0);
    // Each array node is the form byte 1 followed by its element count, 1 here; its element node
    // comes next.
    for (std::uint32_t i = 0; i < kDepth; ++i) body.u8(1).u32(1);
    // Form 3 is a record with one member "m", whose type is a record with one member "n" of form 0
    // (primitive) and kind 2.
    body.u8(3).u32(1).ascii("m").u8(0).u8(3).u32(1).ascii("n").u8(0).u8(0).u8(2);
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().chunk("DTDE", body.data()).build()));
    const ystvm::Type* type = reader.types()->findType("deep").get();
    // The check walks the chain in a loop, so the test itself does not recurse 300,000 levels
    // deep.
    for (std::uint32_t i = 0; i < kDepth; ++i) {
        const auto* array = dynamic_cast<const ystvm::ArrayType*>(type);
        ASSERT_NE(array, nullptr);
        type = array->elementType().get();
    }
    const auto* outer = dynamic_cast<const ystvm::RecordType*>(type);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->member(0).name, "m");
    // Both records wrap a single kind-2 primitive, so the outer record is 4 bytes.
    EXPECT_EQ(outer->size(), 4u);
}

}  // namespace
