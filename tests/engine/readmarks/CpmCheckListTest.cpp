/*
 * Tests CpmCheckList: zones read from the scenario's options and kept only while they run end to
 * end from id 0, one read mark per id, the saved record of bits plus a zone table, loading marks
 * back by zone name onto the current zones, damaged records that throw and leave marks alone, and
 * text references written as a zone name and offset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/readmarks/CpmCheckList.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/engine/readmarks/AllocationProbe.h"
#include "tests/engine/readmarks/ReadMarksTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace readmarkstest {
namespace {

using tov::CpmCheckList;
using velmarin::test::ByteWriter;

// Formats the id count, then each zone as name[lower,upper); each UTF-16 unit of a name is
// narrowed to one char, which only reads right for ASCII names.
std::string describeZones(const CpmCheckList& list) {
    std::string text = "count " + std::to_string(list.idCount());
    for (const CpmCheckList::Zone& zone : list.zones()) {
        text += " " + std::string(zone.Name.begin(), zone.Name.end()) + "[" + std::to_string(zone.IdLower) + "," +
                std::to_string(zone.IdUpper) + ")";
    }
    return text;
}

// A record as another version of the scenario saved it: the saved bits are set
// where `marked` says, the zone table is given as (name, size).
struct SavedRecord {
    std::uint32_t bitCount;
    std::vector<std::pair<std::u16string, std::uint32_t>> zones;
    std::function<bool(std::uint32_t)> marked;

    // Writes magic, bit count, (bitCount + 7) / 8 bytes of marks with id i at bit i % 8 of byte i
    // / 8, then the zone count and each zone as unit count, UTF-16 name and size. With 20 bits
    // that is 3 bytes, and id 11 sets 0x08 in byte 1.
    Bytes bytes() const {
        ByteWriter w;
        w.u32(CpmCheckList::kMagic).u32(bitCount);
        Bytes bits((bitCount + 7) / 8, 0);
        for (std::uint32_t i = 0; i < bitCount; ++i) {
            if (marked(i)) bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        }
        w.bytes(bits).u32(static_cast<std::uint32_t>(zones.size()));
        for (const auto& [name, size] : zones) w.u32(static_cast<std::uint32_t>(name.size())).utf16(name).u32(size);
        return w.take();
    }
};

// Expects load to succeed and to consume the whole record.
void load(CpmCheckList& list, const Bytes& record) {
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    EXPECT_TRUE(list.load(in));
    EXPECT_EQ(in.remaining(), 0u);
}

// One character per id, '1' for read.
std::string markedIds(const CpmCheckList& list) {
    std::string text;
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(list.idCount()); ++id) text += list.isRead(id) ? '1' : '0';
    return text;
}

// Each zone must start where the last ended, the first at 0, and stay within the id count; the
// first zone that breaks this ends the list. In "past the id count" B ends at 151 with 150 ids, so
// only A remains and C, though in range, is never reached. Zones of zero width are kept.
TEST(CpmCheckListTest, ZonesMustTileTheIdsFromZero) {
    const struct {
        const char* what;
        std::int32_t count;
        std::vector<OptionNode> entries;
        const char* zones;
    } cases[] = {
        {"a gap ends the list", 300, {zoneEntry({u"A", 0, 100}), zoneEntry({u"B", 150, 200})}, "count 300 A[0,100)"},
        {"contiguous zones",
         300,
         {zoneEntry({u"A", 0, 100}), zoneEntry({u"B", 100, 300})},
         "count 300 A[0,100) B[100,300)"},
        {"an empty zone", 10, {zoneEntry({u"A", 0, 0}), zoneEntry({u"B", 0, 4})}, "count 10 A[0,0) B[0,4)"},
        {"past the id count",
         150,
         {zoneEntry({u"A", 0, 100}), zoneEntry({u"B", 100, 151}), zoneEntry({u"C", 100, 120})},
         "count 150 A[0,100)"},
        {"upper below lower", 150, {zoneEntry({u"A", 0, 100}), zoneEntry({u"B", 100, 99})}, "count 150 A[0,100)"},
        {"negative bounds", 150, {zoneEntry({u"A", -1, 100}), zoneEntry({u"B", 0, 5})}, "count 150"},
        {"a first zone not at 0", 150, {zoneEntry({u"A", 1, 100})}, "count 150"},
        {"entries that are not zones are skipped",
         150,
         {OptionNode::integer(3), zoneEntry({u"A", 0, 50}),
          OptionNode::map({{"Name", OptionNode::text(u"X")}, {"IdLower", OptionNode::integer(50)}}),
          OptionNode::map({{"Name", OptionNode::integer(1)},
                           {"IdLower", OptionNode::integer(50)},
                           {"IdUpper", OptionNode::integer(60)}}),
          zoneEntry({u"B", 50, 60})},
         "count 150 A[0,50) B[50,60)"},
        {"a negative count is 0", -5, {zoneEntry({u"A", 0, 0})}, "count 0 A[0,0)"},
    };
    for (const auto& c : cases) {
        const auto reader = scenarioWithZoneEntries(c.count, c.entries);
        const CpmCheckList list(*reader);
        EXPECT_EQ(describeZones(list), c.zones) << c.what;
        // Whatever zones survive, there is one bit per id.
        EXPECT_EQ(list.bits().bitCount(), list.idCount()) << c.what;
    }

    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200).code({26});
    const auto bare = velmarin::test::scenarioInMemory(builder.build());
    // A scenario built with code alone gives 0 ids and no zones.
    EXPECT_EQ(describeZones(CpmCheckList(*bare)), "count 0");
}

TEST(CpmCheckListTest, MarksAndZoneLookups) {
    const auto reader = scenarioWithZones(300, {{u"A", 0, 100}, {u"B", 150, 200}});
    CpmCheckList list(*reader);
    // -1 and 300 lie outside the 300 ids and are ignored; 100 is in no zone, since the gap before
    // B ends the list after A.
    for (std::int32_t id : {-1, 0, 100, 299, 300}) list.markRead(id);
    EXPECT_FALSE(list.isRead(-1));
    EXPECT_TRUE(list.isRead(0));
    EXPECT_TRUE(list.isRead(100));  // the tail has marks too
    EXPECT_TRUE(list.isRead(299));
    EXPECT_FALSE(list.isRead(300));
    EXPECT_FALSE(list.isRead(1));
    EXPECT_EQ(list.findZoneById(99)->Name, u"A");
    EXPECT_EQ(list.findZoneById(100), nullptr);
    // B was dropped with the gap, and name lookup matches case.
    EXPECT_EQ(list.findZoneByName(u"B"), nullptr);
    EXPECT_EQ(list.findZoneByName(u"a"), nullptr);

    // reset clears the marks, as id 0 shows.
    EXPECT_TRUE(list.reset());
    EXPECT_FALSE(list.isRead(0));
}

// Saved marks are matched to current zones by name and copied from each zone's start for the
// shorter of the two lengths; bits after the saved zones form a tail copied only when its length
// equals the ids after the current zones. In "zones that moved" saved A holds 20 bits with even
// ones set and saved B 10 bits with only offset 5 set, so current B [0,10) gets id 5 and current A
// [10,30) every even offset.
TEST(CpmCheckListTest, SavedZonesComeBackByNameOntoTheCurrentZones) {
    auto every3rd = [](std::uint32_t i) { return i % 3 == 0; };
    auto all = [](std::uint32_t) { return true; };
    const struct {
        const char* what;
        std::int32_t count;
        std::vector<ZoneOption> zones;
        SavedRecord saved;
        std::function<bool(std::uint32_t)> expected;
    } cases[] = {
        {"a zone that grew keeps the marks of its old length",
         120,
         {{u"A", 0, 120}},
         {100, {{u"A", 100}}, all},
         [](std::uint32_t i) { return i < 100; }},
        {"a zone that shrank keeps its first marks", 80, {{u"A", 0, 80}}, {100, {{u"A", 100}}, all}, all},
        {"zones that moved",
         30,
         {{u"B", 0, 10}, {u"A", 10, 30}},
         {30, {{u"A", 20}, {u"B", 10}}, [](std::uint32_t i) { return i < 20 ? i % 2 == 0 : i == 25; }},
         [](std::uint32_t i) { return i < 10 ? i == 5 : (i - 10) % 2 == 0; }},
        {"a renamed zone loses its marks",
         20,
         {{u"C", 0, 10}, {u"B", 10, 20}},
         {20, {{u"A", 10}, {u"B", 10}}, all},
         [](std::uint32_t i) { return i >= 10; }},
        {"a tail of unchanged length keeps its marks",
         50,
         {{u"A", 0, 20}},
         {40, {{u"A", 10}}, every3rd},
         [](std::uint32_t i) { return i < 10 ? i % 3 == 0 : i >= 20 && (i - 10) % 3 == 0; }},
        {"a tail of 30 saved bits and 31 ids stays clear",
         131,
         {{u"A", 0, 100}},
         {130, {{u"A", 100}}, all},
         [](std::uint32_t i) { return i < 100; }},
        {"a tail of 32 saved bits and 31 ids stays clear",
         131,
         {{u"A", 0, 100}},
         {132, {{u"A", 100}}, all},
         [](std::uint32_t i) { return i < 100; }},
        {"a tail with no ids", 100, {{u"A", 0, 100}}, {130, {{u"A", 100}}, all}, all},
        {"no zones: the whole record is tail", 12, {}, {12, {}, every3rd}, every3rd},
    };
    for (const auto& c : cases) {
        const auto reader = scenarioWithZones(c.count, c.zones);
        CpmCheckList list(*reader);
        load(list, c.saved.bytes());
        std::string expected;
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c.count); ++i) expected += c.expected(i) ? '1' : '0';
        EXPECT_EQ(markedIds(list), expected) << c.what;
    }
}

TEST(CpmCheckListTest, TheRecordRoundTripsByteForByte) {
    const auto reader = scenarioWithZones(45, {{u"Prologue", 0, 13}, {u"\u7B2C\u4E00\u7AE0", 13, 40}});
    CpmCheckList list(*reader);
    for (std::int32_t id : {0, 12, 13, 39, 40, 44}) list.markRead(id);
    lumo::io::ByteArrayOutputStream out;
    list.save(out);

    ByteWriter expected;
    // Marks 0, 12, 13, 39, 40 and 44 of 45 ids give six bytes: 0x01, then 0x10|0x20 = 0x30, two
    // empty bytes, 0x80 for bit 7 of byte 4, and 0x01|0x10 = 0x11; the zones follow as name length
    // 8 with size 13 and length 3 with size 40 - 13 = 27.
    expected.u32(0xB14C4343).u32(45).u8(0x01).u8(0x30).u8(0x00).u8(0x00).u8(0x80).u8(0x11);
    expected.u32(2).u32(8).utf16(u"Prologue").u32(13).u32(3).utf16(u"\u7B2C\u4E00\u7AE0").u32(27);
    EXPECT_EQ(bytesOf(out), expected.data());

    // Loading the record and saving again gives identical bytes.
    CpmCheckList again(*reader);
    load(again, bytesOf(out));
    lumo::io::ByteArrayOutputStream twice;
    again.save(twice);
    EXPECT_EQ(bytesOf(twice), bytesOf(out));
}

// A good record marks odd ids. Each damaged one, including every proper prefix of the good one,
// must throw and leave marks 3 and 15 as they were.
TEST(CpmCheckListTest, DamagedRecordsThrowAndKeepTheMarks) {
    const auto reader = scenarioWithZones(20, {{u"A", 0, 10}});
    const Bytes good = SavedRecord{20, {{u"A", 10}}, [](std::uint32_t i) { return i % 2 == 1; }}.bytes();
    std::vector<std::pair<std::string, Bytes>> damaged = {
        {"wrong magic", SavedRecord{8, {}, [](std::uint32_t) { return true; }}.bytes()},
        {"a zone beyond the saved bits", SavedRecord{20, {{u"A", 21}}, [](std::uint32_t) { return true; }}.bytes()},
        {"a zone beyond the bits left",
         SavedRecord{20, {{u"A", 15}, {u"B", 6}}, [](std::uint32_t) { return true; }}.bytes()},
    };
    // Flips the low bit of the first byte of the first record, which is part of the magic.
    damaged[0].second[0] ^= 1;
    {
        ByteWriter longName;
        // One zone whose name length is kMaxNameUnits + 1, followed by 64 zero bytes.
        longName.u32(CpmCheckList::kMagic).u32(0).u32(1).u32(CpmCheckList::kMaxNameUnits + 1).zeros(64);
        damaged.emplace_back("a name over the limit", longName.take());
    }
    for (std::size_t n = 0; n < good.size(); ++n) {
        damaged.emplace_back("truncated to " + std::to_string(n), Bytes(good.begin(), good.begin() + n));
    }

    CpmCheckList list(*reader);
    list.markRead(3);
    list.markRead(15);
    for (const auto& [what, record] : damaged) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        EXPECT_THROW(list.load(in), lumo::io::IOFormatException) << what;
        EXPECT_EQ(markedIds(list), "00010000000000010000") << what;
    }
    load(list, good);
    EXPECT_EQ(markedIds(list), "01010101010101010101");
}

// A bit count of 0xFFFFFFFF would need (2^32 - 1 + 7) / 8 bytes, about 512 MiB, at once; with 10
// bytes on hand the load throws and the largest request stays under 1 MiB (1u << 20).
TEST(CpmCheckListTest, AHugeSavedBitCountAllocatesOnlyWhatArrives) {
    const auto reader = scenarioWithZones(20, {{u"A", 0, 10}});
    CpmCheckList list(*reader);
    ByteWriter w;
    w.u32(CpmCheckList::kMagic).u32(0xFFFFFFFFu).zeros(10);
    const Bytes record = w.take();
    LargestAllocation probe;
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    EXPECT_THROW(list.load(in), lumo::io::IOFormatException);
    EXPECT_GT(probe.bytes(), 0u);
    EXPECT_LT(probe.bytes(), 1u << 20);
}

// Ids inside a zone are written as the zone's name and offset, others as an empty name and the id
// itself: 2999 becomes B and 1999, 5000 stays 5000.
TEST(CpmCheckListTest, TextReferences) {
    const auto reader = scenarioWithZones(4000, {{u"A", 0, 1000}, {u"B", 1000, 3000}});
    const CpmCheckList list(*reader);
    // Written form of ids.
    const struct {
        std::int32_t id;
        std::u16string name;
        std::int32_t value;
    } written[] = {{0, u"A", 0},      {999, u"A", 999}, {1000, u"B", 0},  {2999, u"B", 1999},
                   {3000, u"", 3000}, {-1, u"", -1},    {5000, u"", 5000}};
    for (const auto& c : written) {
        lumo::io::ByteArrayOutputStream out;
        list.writeTextRef(out, c.id);
        ByteWriter expected;
        expected.u32(static_cast<std::uint32_t>(c.name.size())).utf16(c.name).i32(c.value);
        EXPECT_EQ(bytesOf(out), expected.data()) << c.id;
    }
    // References as other versions of the scenario saved them.
    const struct {
        std::u16string name;
        std::int32_t value;
        std::int32_t id;
    } read[] = {{u"B", 5, 1005},   {u"A", 1500, 1500}, {u"B", 3000, -1}, {u"B", -1001, -1}, {u"Gone", 1, -1},
                {u"", 3999, 3999}, {u"", 4000, -1},    {u"", 5000, -1},  {u"", -1, -1},     {u"b", 0, -1}};
    // Reading adds the value to the named zone's lower bound, or takes it alone for an empty name,
    // and keeps the result only inside [0, 4000): A with 1500 gives 1500 though A ends at 1000,
    // while B with 3000 gives 4000 and so -1. Unknown or differently cased names give -1.
    for (const auto& c : read) {
        ByteWriter w;
        w.u32(static_cast<std::uint32_t>(c.name.size())).utf16(c.name).i32(c.value);
        lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + w.size());
        EXPECT_EQ(list.readTextRef(in), c.id) << c.value;
        EXPECT_EQ(in.remaining(), 0u);
    }
    ByteWriter w;
    w.u32(1).utf16(u"A").i32(0);
    // Every proper prefix of a valid reference throws.
    for (std::size_t n = 0; n < w.size(); ++n) {
        lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + n);
        EXPECT_THROW(list.readTextRef(in), lumo::io::IOFormatException) << n;
    }
}

}  // namespace
}  // namespace readmarkstest
