// Damaged and foreign files are refused by open, never by a crash.

#include <gtest/gtest.h>

#include "scenario/file/SecFormat.h"
#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::ByteWriter;
using velmarin::test::OptionNode;
using velmarin::test::ScenarioBuilder;
using velmarin::test::TypeNode;

// Builds a file by hand so that a chunk's declared length can differ from its actual body. The
// layout is magic, version 110000, tag, length, body, then an end chunk of length 0.
std::vector<std::uint8_t> withChunk(std::string_view tag, std::uint32_t length, std::vector<std::uint8_t> body) {
    ByteWriter w;
    w.tag("SEC5").u32(110000).tag(tag).u32(length).bytes(body).tag("ENDS").u32(0);
    return w.take();
}

// One zone "main" at position 0, followed by the given bytes exactly where anchor blocks would be
// read.
std::vector<std::uint8_t> zonesThen(std::vector<std::uint8_t> trailing) {
    ByteWriter body;
    body.u32(1).ascii("main").u8(0).u32(0).bytes(trailing);
    return ScenarioBuilder().chunk("CZIT", body.data()).build();
}

// Declared text and unit counts above 64 get no data bytes, so oversized claims stay cheap to
// build. The single entry is three zero words plus a unit count with four bytes per unit. At 65
// units, the count claims more than the chunk holds.
std::vector<std::uint8_t> dspi(std::uint32_t textLength, std::uint32_t count, std::uint32_t units) {
    ByteWriter body;
    body.u32(textLength).zeros(textLength > 64 ? 0 : textLength).u32(count);
    body.u32(0).u32(0).u32(0).u32(units).zeros(units <= 64 ? units * 4 : 0);
    return ScenarioBuilder().chunk("DSPI", body.data()).build();
}

// The label is streamed with each failed expectation so the broken case can be identified.
struct RefusalCase {
    const char* what;
    std::vector<std::uint8_t> file;
};

std::vector<RefusalCase> refusalCases() {
    // Each case breaks one rule: magic, version, chunk framing, code page 1252 in any slot, type
    // nodes, anchor blocks, option limits and kinds, unterminated or short strings, DSPI counts,
    // patch magic, type-table refusals or size limits. The raw record count bytes 0,0,0,8 read
    // little-endian as 0x08000000, which is 134,217,728. An array of 0x3FFFFFFF four-byte elements
    // is just under 4 GiB. The empty outer array has size 0, but its element alone is over 256
    // MiB, so it is still refused.
    std::vector<RefusalCase> cases = {
        {"empty file", {}},
        {"short magic", {'S', 'E', 'C'}},
        {"other magic", ScenarioBuilder().magic("SEC4").build()},
        {"version 110001", ScenarioBuilder().version(110001).build()},
        {"no version", {'S', 'E', 'C', '5', 0xF0, 0xAD}},
        {"no end chunk", {'S', 'E', 'C', '5', 0xF0, 0xAD, 0x01, 0x00}},
        {"chunk length 100,000,001", withChunk("ZZZZ", 100000001, {1, 2, 3})},
        {"chunk longer than the file", withChunk("ZZZZ", 1000, {1, 2, 3})},
        {"code page 1252 first", ScenarioBuilder().codePages(1252, 0, 0).build()},
        {"code page 1252 second", ScenarioBuilder().codePages(0, 1252, 0).build()},
        {"code page 1252 third", ScenarioBuilder().codePages(0, 0, 1252).build()},
        {"code pages cut short", withChunk("CHAR", 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"type form 2", ScenarioBuilder().types({{"t", TypeNode::raw(2, {0, 0, 0, 0})}}).build()},
        {"primitive kind 9", ScenarioBuilder().types({{"t", TypeNode::primitive(9)}}).build()},
        {"reference to the type count",
         ScenarioBuilder().types({{"a", TypeNode::primitive(2)}, {"b", TypeNode::reference(1)}}).build()},
        {"reference in the first type", ScenarioBuilder().types({{"a", TypeNode::reference(0)}}).build()},
        {"record of 134,217,728 members", ScenarioBuilder().types({{"t", TypeNode::raw(3, {0, 0, 0, 8})}}).build()},
        {"record cut short", ScenarioBuilder().types({{"t", TypeNode::raw(3, {5, 0, 0, 0, 'x', 0, 0, 2})}}).build()},
        {"types count beyond entries", withChunk("DTDE", 4, {2, 0, 0, 0})},
        {"two stray bytes after the zones", zonesThen({'C', 'Z'})},
        {"anchor blocks cut short", zonesThen({'C', 'Z', 'P', 'T', 1, 0, 0, 0, 1, 0, 0, 0})},
        {"anchor offsets beyond the data", zonesThen({'C', 'Z', 'P', 'T', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"over-long option string",
         ScenarioBuilder().options(OptionNode::map({{"s", OptionNode::textBytes(std::string(1048577, 'x'))}})).build()},
        {"over-long option binary",
         ScenarioBuilder().options(OptionNode::map({{"b", OptionNode::binary(std::string(65537, 'x'))}})).build()},
        {"unknown option kind", ScenarioBuilder().options(OptionNode::map({{"k", OptionNode::raw(7, {0, 0, 0, 0})}})).build()},
        {"option root not a map", ScenarioBuilder().options(OptionNode::integer(1)).build()},
        {"option map cut short", withChunk("OPTN", 5, {0, 1, 0, 0, 0})},
        {"required file without terminator", withChunk("RTFC", 6, {1, 0, 0, 0, 'a', 'b'})},
        {"named value cut short", withChunk("EXPL", 7, {1, 0, 0, 0, 'n', 0, 1})},
        {"variables cut short", withChunk("VARI", 4, {0, 0, 0, 0})},
        {"dspi text over the limit", dspi(1048577, 0, 0)},
        {"dspi entries over the limit", dspi(0, 1048577, 0)},
        {"dspi units over the limit", dspi(0, 1, 1048577)},
        {"dspi units beyond the data", dspi(0, 1, 65)},
        {"patch file", ScenarioBuilder().magic("SEP5").build()},
        // The type table's own refusals make a damaged file too.
        {"duplicate type name", ScenarioBuilder().types({{"a", TypeNode::primitive(2)}, {"a", TypeNode::primitive(3)}}).build()},
        {"type registered twice", ScenarioBuilder().types({{"a", TypeNode::primitive(2)}, {"", TypeNode::reference(0)}}).build()},
        {"type too large", ScenarioBuilder().types({{"a", TypeNode::array(TypeNode::primitive(3), 0x20000000)}}).build()},
        // Sizes the machine could hold but no game needs are refused before
        // anything of that size is made.
        {"type of 4 GiB", ScenarioBuilder().types({{"a", TypeNode::array(TypeNode::primitive(2), 0x3FFFFFFF)}}).build()},
        {"type over 256 MiB inside an empty array",
         ScenarioBuilder()
             .types({{"a", TypeNode::array(TypeNode::array(TypeNode::primitive(0), (256u << 20) + 1), 0)}})
             .build()},
        {"variables over 256 MiB together",
         ScenarioBuilder()
             .types({{"game", TypeNode::array(TypeNode::primitive(0), 128u << 20)},
                     {"system", TypeNode::array(TypeNode::primitive(0), (128u << 20) + 1)}})
             .variables(0, 1)
             .build()},
    };
    return cases;
}

// log_ comes from the base fixture and collects the reader's log lines.
class SecRefusalTest : public sectest::SecFileTest {};

TEST_F(SecRefusalTest, DamagedFilesAreRefused) {
    for (const RefusalCase& c : refusalCases()) {
        tov::SecReader reader;
        // Clearing the log makes the count below reflect this case alone.
        log_->lines.clear();
        EXPECT_FALSE(open(reader, c.file)) << c.what;
        // A refused open leaves the path empty and writes exactly one log line, so failures are
        // reported once and never leave a half-opened reader looking opened.
        EXPECT_TRUE(reader.path().empty()) << c.what;
        EXPECT_EQ(log_->lines.size(), 1u) << c.what;
    }
}

TEST_F(SecRefusalTest, BoundaryValuesJustInsideAreAccepted) {
    // Each case sits on the accepted side of a limit from the refusal list: 1,048,576 string bytes
    // against 1,048,577, 65,536 binary bytes against 65,537, 64 units against 65, kind 8 against
    // 9, a reference below the type count, a chunk length equal to its body, and exactly 256 MiB.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"unused fourth code page", ScenarioBuilder().codePages(65001, 12000, 1200, 1252).build()},
        {"every allowed code page", ScenarioBuilder().codePages(950, 932, 0).build()},
        {"primitive kind 8", ScenarioBuilder().types({{"t", TypeNode::primitive(8)}}).build()},
        {"reference below the type count",
         ScenarioBuilder().types({{"a", TypeNode::primitive(2)}, {"b", TypeNode::array(TypeNode::reference(0), 2)}}).build()},
        {"zones without anchors", zonesThen({})},
        {"zones then another tag", zonesThen({'X', 'X', 'X', 'X', 0xFF})},
        {"dspi units within the data", dspi(0, 1, 64)},
        {"option string at its limit",
         ScenarioBuilder().options(OptionNode::map({{"s", OptionNode::textBytes(std::string(1048576, 'x'))}})).build()},
        {"option binary at its limit",
         ScenarioBuilder().options(OptionNode::map({{"b", OptionNode::binary(std::string(65536, 'x'))}})).build()},
        {"chunk reaching the end of the file", withChunk("ZZZZ", 3, {1, 2, 3})},
        {"type of 256 MiB", ScenarioBuilder().types({{"a", TypeNode::array(TypeNode::primitive(0), 256u << 20)}}).build()},
        {"variables of 256 MiB together",
         ScenarioBuilder()
             .types({{"game", TypeNode::array(TypeNode::primitive(0), 128u << 20)},
                     {"system", TypeNode::array(TypeNode::primitive(0), 128u << 20)}})
             .variables(0, 1)
             .build()},
    };
    for (const auto& [what, file] : cases) {
        tov::SecReader reader;
        EXPECT_TRUE(open(reader, file)) << what;
    }
}

TEST_F(SecRefusalTest, ChunksBeforeTheFailureStay) {
    // The third chunk repeats the code-page chunk with 1252 and fails.
    auto file = ScenarioBuilder().codePages(932, 65001, 0).variables(1, 2).codePages(1252, 0, 0).build();
    tov::SecReader reader;
    EXPECT_FALSE(open(reader, file));
    // Values from chunks read before the failure remain, and the failing chunk overwrites nothing.
    EXPECT_EQ(reader.optionCodePage(), 932);
    EXPECT_EQ(reader.systemVariableTypeIndex(), 2);
}

TEST_F(SecRefusalTest, MissingFileIsRefused) {
    tov::SecReader reader;
    // A missing path and an empty path are both refused rather than treated as an error thrown to
    // the caller.
    EXPECT_FALSE(reader.open(lumo::text::utf8ToUtf16(dir_.file("missing.sec5"))));
    EXPECT_FALSE(reader.open(u""));
}

}  // namespace
