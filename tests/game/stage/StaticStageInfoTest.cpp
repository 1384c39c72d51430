// The static stage information: its defaults, the picture rows, and the
// "StSI" record with its "AcII" records, loaded all or nothing.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/stage/StaticStageInfo.h"
#include "platform/io/IOException.h"
#include "tests/game/stage/StageRecordBytes.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace {

using lumo::imagecompo::Point;
using tov5stage::ActorImageInfo;
using tov5stage::ActorImageRow;
using tov5stage::StaticStageInfo;
using velmarin::test::ByteWriter;
using velmarin::test::loadRecord;
using velmarin::test::savedRecord;

// The state a fresh info has, that reset gives and that a failed load must leave: no ids, patterns
// or image infos, the fixed default name, and the point passed to the constructor.
void expectResetState(const StaticStageInfo& info, Point initial) {
    EXPECT_TRUE(info.idMap().empty());
    EXPECT_TRUE(info.namePatterns().empty());
    EXPECT_TRUE(info.imageInfos().empty());
    EXPECT_EQ(info.defaultName(), u"\u540D\u7121\u3057");
    EXPECT_EQ(info.defaultPoint(), initial);
}

// Ids, two patterns, three infos and changed defaults.
void fill(StaticStageInfo& info) {
    // Bob is set before Alice, but the record lists Alice first, so ids are not saved in the order
    // they were set.
    info.setLayerId(u"Bob", 41);
    info.setLayerId(u"Alice", 40);
    // Patterns appear in the record in the order added. The Bob pattern's \d+ is what matches
    // chara_b12 in the load test.
    ASSERT_TRUE(info.addNamePattern("chara_a.*", u"Alice"));
    ASSERT_TRUE(info.addNamePattern("chara_b\\d+", u"Bob"));
    // Rows added 1.0 then 0.5 are saved 0.5 first.
    const ActorImageRow rows[] = {{1.0, 0, 0, 100, 200}, {0.5, 10, 20, 60, 110}};
    ASSERT_TRUE(info.addImageInfo("chara_a.*", Point{50, 20}, rows));
    ASSERT_TRUE(info.addImageInfo("chara_b.*", std::nullopt, {}));
    ASSERT_TRUE(info.addImageInfo("ev_.*", Point{-3, 7}, std::span(rows, 1)));
    // Defaults that differ from the reset state, so a failed load that kept them would be seen.
    info.setDefaultName(u"Alice");
    info.setDefaultX(-5);
    info.setDefaultY(1000);
}

// The record of fill(), byte by byte.
std::vector<std::uint8_t> filledRecordBytes() {
    ByteWriter w;
    // A UTF-16 string: its length in code units as u32, then each unit as u16. The narrow form is
    // a byte length and the bytes.
    const auto wide = [&](std::u16string_view s) {
        w.u32(static_cast<std::uint32_t>(s.size()));
        for (char16_t c : s) w.u16(c);
    };
    const auto narrow = [&](std::string_view s) {
        w.u32(static_cast<std::uint32_t>(s.size()));
        w.bytes(s.data(), s.size());
    };
    // The record tag, then the id count and each name with its i32 id.
    w.tag("StSI").u32(2);
    wide(u"Alice");
    w.i32(40);
    wide(u"Bob");
    w.i32(41);
    w.u32(2);
    narrow("chara_a.*");
    wide(u"Alice");
    narrow("chara_b\\d+");
    wide(u"Bob");
    // Image info count. Each info is its own tagged record: a pattern, a u8 anchor flag with two
    // i32 coordinates only when it is 1, a u32 row count, and rows of an f64 scale and four i32
    // corners.
    w.u32(3);
    w.tag("AcII");
    narrow("chara_a.*");
    w.u8(1).i32(50).i32(20).u32(2);
    w.f64(0.5).i32(10).i32(20).i32(60).i32(110);
    w.f64(1.0).i32(0).i32(0).i32(100).i32(200);
    w.tag("AcII");
    narrow("chara_b.*");
    w.u8(0).u32(0);
    w.tag("AcII");
    narrow("ev_.*");
    w.u8(1).i32(-3).i32(7).u32(1);
    w.f64(1.0).i32(0).i32(0).i32(100).i32(200);
    // The default name and the default point close the record.
    wide(u"Alice");
    w.i32(-5).i32(1000);
    return w.data();
}

TEST(StaticStageInfoTest, ResetGivesTheDefaultNameAndTheInitialPoint) {
    StaticStageInfo info({320, 240});
    expectResetState(info, {320, 240});
    fill(info);
    EXPECT_TRUE(info.reset());
    expectResetState(info, {320, 240});
}

TEST(StaticStageInfoTest, RowsStaySortedWithOneRowPerScale) {
    ActorImageInfo info;
    info.setRow({1.0, 1, 2, 3, 4});
    info.setRow({0.5, 5, 6, 7, 8});
    // A second row at scale 1.0 replaces the first rather than adding to it, and the rows end up
    // ordered by scale.
    info.setRow({1.0, 9, 10, 11, 12});
    info.setRow({2.0, 13, 14, 15, 16});
    info.setRow({0.75, 17, 18, 19, 20});
    const std::vector<ActorImageRow> expected = {
        {0.5, 5, 6, 7, 8}, {0.75, 17, 18, 19, 20}, {1.0, 9, 10, 11, 12}, {2.0, 13, 14, 15, 16}};
    EXPECT_EQ(info.rows(), expected);
}

TEST(StaticStageInfoTest, IdsReplaceAndImageInfosAreLookedUpInOrder) {
    StaticStageInfo info({0, 0});
    fill(info);
    info.setLayerId(u"Alice", 45);
    EXPECT_EQ(info.layerIdFor(u"Alice"), 45);
    EXPECT_EQ(info.layerIdFor(u"Carol"), std::nullopt);
    ASSERT_TRUE(info.findImageInfo("chara_a7"));
    EXPECT_EQ(info.findImageInfo("chara_a7")->anchor(), (Point{50, 20}));
    // The front row is the 0.5 row although fill added 1.0 first.
    EXPECT_EQ(info.findImageInfo("chara_a7")->rows().front().scale, 0.5);
    EXPECT_EQ(info.findImageInfo("chara_b7")->anchor(), std::nullopt);
    EXPECT_EQ(info.findImageInfo("bg_room"), nullptr);
}

TEST(StaticStageInfoTest, RecordHasItsLayoutAndLoadsBack) {
    StaticStageInfo info({1, 2});
    fill(info);
    const std::vector<std::uint8_t> bytes = savedRecord(info);
    EXPECT_EQ(bytes, filledRecordBytes());

    StaticStageInfo loaded({1, 2});
    // Starts at 1 so that 0 afterwards proves the load wrote it and consumed every byte.
    std::size_t left = 1;
    ASSERT_TRUE(loadRecord(loaded, bytes, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(savedRecord(loaded), bytes);
    ASSERT_TRUE(loaded.findNamePattern("chara_b12"));
    EXPECT_EQ(loaded.findNamePattern("chara_b12")->actorName, u"Bob");
    EXPECT_EQ(loaded.defaultName(), u"Alice");
    EXPECT_EQ(loaded.defaultPoint(), (Point{-5, 1000}));
}

TEST(StaticStageInfoTest, RecordCutAnywhereFailsAndLeavesTheResetState) {
    const std::vector<std::uint8_t> good = filledRecordBytes();
    for (std::size_t length = 0; length < good.size(); ++length) {
        StaticStageInfo info({7, 8});
        // Filled first, so the check below shows a failed load discards both the old contents and
        // whatever it read before failing.
        fill(info);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(loadRecord(info, cut), lumo::io::IOFormatException) << length;
        expectResetState(info, {7, 8});
    }
}

TEST(StaticStageInfoTest, TruncatedThirdImageInfoFailsAndLeavesTheResetState) {
    std::vector<std::uint8_t> bytes = filledRecordBytes();
    // The third info's only row (24 bytes) is followed by the default name
    // (4 + 10 bytes) and the point (8): cutting 34 bytes halves that row.
    bytes.resize(bytes.size() - 34);
    // Not filled here: the first two image infos load in full before the cut row, and they must
    // not remain.
    StaticStageInfo info({7, 8});
    EXPECT_THROW(loadRecord(info, bytes), lumo::io::IOFormatException);
    expectResetState(info, {7, 8});
}

struct DamagedRecordCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

TEST(StaticStageInfoTest, HostileRecordsFailCleanly) {
    const auto record = [](auto build) {
        ByteWriter w;
        build(w);
        return w.data();
    };
    // In the foreign-tag and both invalid-pattern cases the bytes after the faulty field complete
    // a record, so that field alone is at fault. The other records are cut short after the bad
    // value.
    const DamagedRecordCase cases[] = {
        {"foreign tag", record([](ByteWriter& w) { w.tag("StSx").u32(0).u32(0).u32(0).u32(0).i32(0).i32(0); })},
        {"name over the limit",
         record([](ByteWriter& w) { w.tag("StSI").u32(1).u32(StaticStageInfo::kMaxStringLength + 1); })},
        {"huge id count", record([](ByteWriter& w) { w.tag("StSI").u32(0xFFFFFFFF).u32(1).u16('A').i32(3); })},
        {"pattern over the limit",
         record([](ByteWriter& w) { w.tag("StSI").u32(0).u32(1).u32(StaticStageInfo::kMaxStringLength + 1); })},
        {"invalid name pattern",
         record([](ByteWriter& w) { w.tag("StSI").u32(0).u32(1).u32(2).bytes("a(", 2).u32(0).u32(0).u32(0).i32(0).i32(0); })},
        {"image info with a foreign tag",
         record([](ByteWriter& w) { w.tag("StSI").u32(0).u32(0).u32(1).tag("AcIx").u32(0).u8(0).u32(0); })},
        {"image info with an invalid pattern",
         record([](ByteWriter& w) {
             w.tag("StSI").u32(0).u32(0).u32(1).tag("AcII").u32(3).bytes("[ab", 3).u8(0).u32(0).u32(0).i32(0).i32(0);
         })},
        {"image info with a huge row count",
         record([](ByteWriter& w) { w.tag("StSI").u32(0).u32(0).u32(1).tag("AcII").u32(0).u8(0).u32(0xFFFFFFFF); })},
    };
    for (const DamagedRecordCase& c : cases) {
        StaticStageInfo info({7, 8});
        fill(info);
        EXPECT_THROW(loadRecord(info, c.bytes), lumo::io::IOFormatException) << c.what;
        expectResetState(info, {7, 8});
    }
}

TEST(StaticStageInfoTest, MutatedRecordsLoadWholeOrFailToTheResetState) {
    const std::vector<std::uint8_t> good = filledRecordBytes();
    // A fixed seed makes the 3000 mutations the same on every run.
    std::mt19937 rng(80);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        velmarin::test::mutateBytes(bytes, rng);
        StaticStageInfo info({7, 8});
        try {
            // A mutated record must either load or throw IOFormatException; any other exception
            // fails the test.
            ASSERT_TRUE(loadRecord(info, bytes));
        } catch (const lumo::io::IOFormatException&) {
            expectResetState(info, {7, 8});
            continue;
        }
        // A record that did load is saved and loaded again, and the two saves must match; the
        // mutated bytes themselves are not compared.
        StaticStageInfo again({7, 8});
        const std::vector<std::uint8_t> saved = savedRecord(info);
        ASSERT_TRUE(loadRecord(again, saved));
        EXPECT_EQ(savedRecord(again), saved);
    }
}

}  // namespace
