// Damaged feature-id sets, in the "Feat" summary item and in the game's
// record: counts and lengths that lie and every cut are refused cleanly and
// never cost more memory than the data holds.

#include <gtest/gtest.h>

#include <vector>

#include "engine/context/ContextSummary.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/features/GameFeatureRequest.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/GameContextFileBuilder.h"

namespace {

using velmarin::test::AllocationCounter;
using velmarin::test::ByteWriter;
using velmarin::test::GameContextFileBuilder;

constexpr std::size_t kMiB = 1 << 20;

std::vector<std::uint8_t> validRecord() {
    return ByteWriter().u32(2).u32(4).utf16(u"bare").u32(7).utf16(u"episode").take();
}

// What the hostile cases hold: a count of 2^32 - 1 in a 20-byte payload, an
// id one unit over the limit with all of its units there, and one that claims
// the limit with no units.
struct Hostile {
    const char* what;
    std::vector<std::uint8_t> bytes;
};
std::vector<Hostile> hostileRecords() {
    std::vector<Hostile> cases;
    cases.push_back({"count of 2^32 - 1", ByteWriter().u32(0xFFFFFFFF).u32(0).u32(0).u32(0).u32(0).take()});
    ByteWriter over;
    over.u32(1).u32(tov::kMaxFeatureIdUnits + 1);
    over.zeros(2 * (tov::kMaxFeatureIdUnits + 1));
    cases.push_back({"an id of 1,048,577 units", over.take()});
    cases.push_back({"an id that claims 1,048,576 units", ByteWriter().u32(1).u32(tov::kMaxFeatureIdUnits).u32(0).take()});
    cases.push_back({"a second id beyond the data", ByteWriter().u32(2).u32(1).u16(u'a').u32(0x7FFFFFFF).take()});
    const std::vector<std::uint8_t> valid = validRecord();
    for (std::size_t cut = 0; cut < valid.size(); ++cut)
        cases.push_back({"a cut record", std::vector<std::uint8_t>(valid.begin(), valid.begin() + cut)});
    return cases;
}

TEST(FeatureRecordTest, TheStoredFormRoundTrips) {
    const tov::FeatureIdSet ids{u"episode", u"bare", u"\u3042", u""};
    lumo::io::ByteArrayOutputStream out;
    tov::writeFeatureIdSet(out, ids);
    EXPECT_EQ(static_cast<std::int32_t>(out.size()), tov::featureIdSetSize(ids));
    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    EXPECT_EQ(tov::readFeatureIdSet(in, out.size()), ids);
    EXPECT_EQ(in.remaining(), 0u);
    const std::vector<std::uint8_t> valid = validRecord();
    lumo::io::MemoryInputStream plain(valid.data(), valid.data() + valid.size());
    EXPECT_EQ(tov::readFeatureIdSet(plain, valid.size()), (tov::FeatureIdSet{u"bare", u"episode"}));
}

TEST(FeatureRecordTest, ACountTheBytesCannotHoldIsRefusedBeforeAnyIdIsRead) {
    const std::vector<std::uint8_t> bytes = hostileRecords()[0].bytes;
    ASSERT_EQ(bytes.size(), 20u);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    AllocationCounter counter;
    EXPECT_THROW(tov::readFeatureIdSet(in, bytes.size()), lumo::io::IOFormatException);
    EXPECT_EQ(in.remaining(), 16u);
    // The exception itself may come from the heap; nothing sized by the count does.
    EXPECT_LT(counter.largest(), 1024u);
}

TEST(FeatureRecordTest, HostileSummaryItemsAreRefusedWithinTheirBytes) {
    tov::ContextSummary::registerType(tov::ContextSummaryFeatureIdSet::Type::instance());
    for (const Hostile& h : hostileRecords()) {
        const std::vector<std::uint8_t> item = ByteWriter().u32(static_cast<std::uint32_t>(h.bytes.size())).tag("Feat").bytes(h.bytes).take();
        lumo::io::MemoryInputStream in(item.data(), item.data() + item.size());
        AllocationCounter counter;
        EXPECT_THROW(tov::ContextSummary::readItem(in, item.size()), lumo::io::IOFormatException) << h.what << " " << h.bytes.size();
        EXPECT_LE(counter.largest(), kMiB) << h.what;
    }
}

class FeatureRecordFileTest : public testing::Test, public velmarin::test::ContextTestManager {
protected:
    FeatureRecordFileTest() {
        tov::ContextSummary::registerType(tov::ContextSummaryFeatureIdSet::Type::instance());
        manager.addGameHolder(&request);
    }
    // The two value holders' records, then the feature record.
    std::vector<std::uint8_t> body(const std::vector<std::uint8_t>& record) {
        return ByteWriter().tag("VALU").i32(1).u32(0).tag("VALU").i32(2).u32(0).bytes(record).take();
    }

    tov::GameFeatureRequest request{nullptr, nullptr};
};

TEST_F(FeatureRecordFileTest, HostileRecordsInAFileFailTheSummaryAndTheLoad) {
    const std::u16string path = velmarin::test::wide(file("hostile.sdt"));
    for (const Hostile& h : hostileRecords()) {
        const std::vector<std::uint8_t> bytes = GameContextFileBuilder(velmarin::test::kTestContextTitle)
                                                    .item("features", "Feat", h.bytes)
                                                    .body(body(h.bytes))
                                                    .endTag()
                                                    .build();
        velmarin::test::writeAll(file("hostile.sdt"), bytes);
        AllocationCounter counter;
        // An item's reader goes by its own rules, not by the size field: a
        // cut payload is read on into the bytes after it, which may pass.
        const auto summary = manager.readFileSummary(path, nullptr);
        if (std::string_view(h.what) != "a cut record") { EXPECT_EQ(summary, nullptr) << h.what; }
        EXPECT_FALSE(manager.loadGame(path)) << h.what;
        // The load holds the file's body in memory, as for every save.
        EXPECT_LE(counter.largest(), bytes.size() + kMiB) << h.what;
    }
    // The valid record loads both ways.
    const std::vector<std::uint8_t> valid = validRecord();
    velmarin::test::writeAll(file("valid.sdt"), GameContextFileBuilder(velmarin::test::kTestContextTitle)
                                                    .item("features", "Feat", valid)
                                                    .body(body(valid))
                                                    .endTag()
                                                    .build());
    const auto summary = manager.readFileSummary(velmarin::test::wide(file("valid.sdt")), nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(summary->findAs<tov::ContextSummaryFeatureIdSet>("features"), nullptr);
    EXPECT_TRUE(manager.loadGame(velmarin::test::wide(file("valid.sdt"))));
    EXPECT_EQ(request.getRequested(), (tov::FeatureIdSet{u"bare", u"episode"}));
}

}  // namespace
