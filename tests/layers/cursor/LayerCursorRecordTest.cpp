/*
 * Tests how the layer cursor manager saves and loads its state as a byte record. record() builds
 * the expected bytes by hand: eight tag bytes, a flag byte, then a 32-bit number, a 32-bit count
 * and count pairs of id and cursor, each value written low byte first. saved() and load() run the
 * manager's save and load over memory streams, and load() also checks that a successful load reads
 * the record to its end. The tests cover round trips, the checks a load makes, twin ids, how an
 * override without a cursor of its own is saved, and damaged input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/cursor/LayerCursorManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/layers/RecordDamage.h"
#include "tests/layers/cursor/CursorWorld.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::CursorRecorder;
using velmarin::test::CursorScreen;

// A record as the format lays it out.
Bytes record(std::uint8_t flag, std::int32_t number, std::uint32_t count,
             const std::vector<std::pair<std::int32_t, std::int32_t>>& entries) {
    Bytes out{'L', 'y', 'C', 'M', 'L', 'x', 'C', 'M', flag};
    const auto put32 = [&](std::uint32_t v) {
        // Writes the low byte first.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<std::uint32_t>(number));
    put32(count);
    for (auto [id, cursor] : entries) {
        put32(static_cast<std::uint32_t>(id));
        put32(static_cast<std::uint32_t>(cursor));
    }
    return out;
}

class LayerCursorRecordTest : public velmarin::test::LayerManagerTest {
protected:
    Bytes saved() {
        lumo::io::ByteArrayOutputStream out;
        cursors_.save(out);
        return {out.data(), out.data() + out.size()};
    }
    bool load(const Bytes& bytes) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        const bool result = cursors_.load(in);
        // Checked only on success, since a refused load may stop partway through the record.
        if (result) { EXPECT_EQ(in.remaining(), 0u); }
        return result;
    }
    CursorRecorder& recorder() { return screen_.recorder; }

    CursorScreen screen_{tree, std::make_unique<CursorRecorder>()};
    tov::LayerCursorManager cursors_{screen_.window, screen_.root, manager};
};

TEST_F(LayerCursorRecordTest, SavesTheOverrideAndTheEntriesInIdOrder) {
    cursors_.assignCursor(9, 21);
    cursors_.assignCursor(-4, -1);
    cursors_.assignCursor(2, 150);
    // Entries are saved sorted by id, whatever order they were assigned in. Flag 0 and number 0
    // stand for no override.
    EXPECT_EQ(saved(), record(0, 0, 3, {{-4, -1}, {2, 150}, {9, 21}}));
    cursors_.setOverride(20);
    EXPECT_EQ(saved(), record(1, 20, 3, {{-4, -1}, {2, 150}, {9, 21}}));

    // Into a fresh manager: the same state, the same record, its cursors loaded.
    const Bytes bytes = saved();
    addFake(9);
    tov::LayerCursorManager fresh(screen_.window, screen_.root, manager);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    ASSERT_TRUE(fresh.load(in));
    EXPECT_TRUE(fresh.hasOverride());
    EXPECT_EQ(fresh.overrideNumber(), 20);
    EXPECT_EQ(fresh.layerCursor(2), 150);
    EXPECT_TRUE(fresh.isLoaded(20));
    EXPECT_TRUE(fresh.isLoaded(21));
    EXPECT_EQ(recorder().shown.back(), "ID_CURSOR_20") << "the cursor is chosen again after loading";
    lumo::io::ByteArrayOutputStream again;
    fresh.save(again);
    EXPECT_EQ(Bytes(again.data(), again.data() + again.size()), bytes);

    // After reset, the saved record has the flag off, number 0 and no entries.
    EXPECT_TRUE(cursors_.reset());
    EXPECT_EQ(saved(), record(0, 0, 0, {}));
}

TEST_F(LayerCursorRecordTest, LoadingChecksTheOverrideTheCountAndKeepsTheFirstOfTwinIds) {
    EXPECT_FALSE(load(record(1, 100, 0, {}))) << "an override that cannot be loaded";
    EXPECT_FALSE(load(record(1, -1, 0, {})));
    EXPECT_TRUE(load(record(0, 100, 0, {}))) << "no override: the number is not looked at";
    EXPECT_FALSE(cursors_.hasOverride());
    // A refused load has not touched the state, so the earlier load's number 100 is still held
    // with the override off.
    EXPECT_EQ(cursors_.overrideNumber(), 100);

    // The record holds no entries, yet load returns false instead of throwing on missing bytes.
    // The count is therefore checked before any entry is read.
    EXPECT_FALSE(load(record(0, 0, 65536, {})));
    Bytes many = record(0, 0, 65535, {});
    for (std::int32_t id = 0; id < 65535; ++id)
        for (std::int32_t v : {id, 1})
            for (int i = 0; i < 4; ++i) many.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    // 65,535 is the largest count accepted, and loading that many fills the map, so the next new
    // id is refused.
    EXPECT_TRUE(load(many));
    EXPECT_EQ(cursors_.entryCount(), 65535u);
    EXPECT_FALSE(cursors_.assignCursor(70000, 1));

    recorder().loads.clear();
    EXPECT_TRUE(load(record(1, 2, 3, {{5, 20}, {5, 21}, {1, -3}})));
    EXPECT_EQ(cursors_.layerCursor(5), 20);
    // Of the two entries for id 5 the first is kept, so three entries read make two.
    EXPECT_EQ(cursors_.entryCount(), 2u);
    EXPECT_EQ(recorder().loads, (std::vector<std::string>{"ID_CURSOR_02", "system 2", "ID_CURSOR_20", "ID_CURSOR_21"}))
        << "the override's and every entry's number is loaded, a negative one is not";
}

TEST_F(LayerCursorRecordTest, AnOverrideThatShowsNoCursorOfItsOwnStaysLoadable) {
    // Such an override shows the base cursor everywhere, as 0 does; its save
    // would otherwise be refused when it is loaded.
    for (std::int32_t number : {-1, 100, 2000000}) {
        cursors_.setOverride(number);
        EXPECT_EQ(cursors_.overrideNumber(), number);
        const Bytes bytes = saved();
        // The save writes number 0 in place of -1, 100 and 2000000, and keeps the flag on.
        EXPECT_EQ(bytes, record(1, 0, 0, {})) << number;
        EXPECT_TRUE(load(bytes)) << number;
    }
}

TEST_F(LayerCursorRecordTest, DamagedRecordsFailCleanly) {
    cursors_.setOverride(21);
    for (std::int32_t id : {-3, 0, 4, 77}) cursors_.assignCursor(id, id == 4 ? 20 : 2);
    const Bytes good = saved();
    // A count of 4 with a single entry throws, because the stream runs out mid-record.
    EXPECT_THROW(load(record(0, 0, 4, {{1, 1}})), lumo::io::IOFormatException) << "fewer entries than counted";
    velmarin::test::expectDamagedHolderRecordsFailCleanly(cursors_, good);
}

}  // namespace
