/*
 * Exercises MessageHistoryBuffer as a ring of kCapacity bytes holding records, each a 10-byte
 * header followed by its payload. The kind sits 4 bytes into the header. head, last and tail give
 * the oldest record, the newest record and the next write offset. The tests check that one byte
 * always stays free, that fields wrap across the ring's end, and that reserving drops the oldest
 * records while keeping message groups whole. They also cover removing the newest record,
 * disabling writes and reader failure on short payloads. Results are read back through
 * historytest's forward and backward walks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/textpres/HistoryWalk.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace {

using tov::MessageHistoryBuffer;
using K = MessageHistoryBuffer::Kind;
using historytest::kinds;

constexpr std::uint32_t kCap = MessageHistoryBuffer::kCapacity;

// A page record at 0, then a text record whose payload brings tail to `at`
// (at least 20).
void moveTailTo(MessageHistoryBuffer& history, std::uint32_t at) {
    ASSERT_TRUE(history.beginRecord(K::kPage));
    ASSERT_TRUE(history.beginRecord(K::kText));
    const std::vector<std::uint8_t> filler(at - 20, 0x5A);
    ASSERT_TRUE(history.appendData(filler.data(), static_cast<std::uint32_t>(filler.size())));
    ASSERT_EQ(history.tail(), at);
}

// A text record that fills the ring up to `free` bytes.
void fillUpTo(MessageHistoryBuffer& history, std::uint32_t free) {
    ASSERT_TRUE(history.beginRecord(K::kText));
    // The header written by beginRecord is already taken from freeSpace, so the filler alone
    // closes the gap down to free.
    const std::uint32_t n = history.freeSpace() - free;
    const std::vector<std::uint8_t> filler(n, 0);
    ASSERT_TRUE(history.appendData(filler.data(), n));
    ASSERT_EQ(history.freeSpace(), free);
}

TEST(MessageHistoryBuffer, AnEmptyRingKeepsOneByteFree) {
    MessageHistoryBuffer history;
    EXPECT_EQ(history.freeSpace(), kCap - 1);
    EXPECT_TRUE(history.reserve(kCap - 1));
    // The full capacity is refused because one byte always stays free. 0xFFFFFFFF is refused too,
    // not wrapped.
    EXPECT_FALSE(history.reserve(kCap));
    EXPECT_FALSE(history.reserve(0xFFFFFFFFu));
    // No record begins at tail.
    auto reader = history.recordAt(history.tail());
    // Tail holds no record, so the reader there reports a negative remainder and any read fails.
    EXPECT_EQ(reader.remaining(), -10);
    reader.readUInt32();
    EXPECT_TRUE(reader.failed());
    // A record never takes the last byte: a header and 32,757 bytes fit, one more does not.
    ASSERT_TRUE(history.beginRecord(K::kText));
    const std::vector<std::uint8_t> all(kCap, 1);
    // kCap - 11 is kCap - 1 minus the 10-byte header, so the ring is exactly full.
    EXPECT_TRUE(history.appendData(all.data(), kCap - 11));
    EXPECT_EQ(history.freeSpace(), 0u);
    // Making room drops the record being extended, so the append fails and writes nothing.
    EXPECT_FALSE(history.appendData(all.data(), 1));
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.freeSpace(), kCap - 1);
}

TEST(MessageHistoryBuffer, TextExtendsATextRecordAndStartsOneAfterAnythingElse) {
    MessageHistoryBuffer history;
    const std::uint8_t bytes[2] = {1, 2};
    // With no record to extend, appendData fails and leaves the ring empty.
    EXPECT_FALSE(history.appendData(bytes, 2));  // nothing to extend
    EXPECT_TRUE(history.isEmpty());
    // The first call starts a text record, and the second extends it rather than adding one.
    EXPECT_TRUE(history.appendText(u"ab"));
    EXPECT_TRUE(history.appendText(u"c"));
    EXPECT_EQ(kinds(history), (std::vector<std::uint16_t>{K::kText}));
    EXPECT_EQ(history.recordAt(history.last()).readText(), u"abc");
    ASSERT_TRUE(history.beginRecord(K::kLineBreak));
    EXPECT_TRUE(history.appendText(u"\U0001F600"));
    EXPECT_EQ(kinds(history), (std::vector<std::uint16_t>{K::kText, K::kLineBreak, K::kText}));
    EXPECT_EQ(history.recordAt(history.last()).readText(), u"\U0001F600");
    // 14 = 10-byte header + the emoji's two UTF-16 units (4 bytes).
    EXPECT_EQ(history.recordLength(history.last()), 14u);
    // Each record's end is the next one's header, the newest's is tail.
    const auto records = historytest::walkForward(history);
    ASSERT_TRUE(records);
    EXPECT_EQ(history.endOf(history.last()), history.tail());
    // The oldest record has no predecessor, so previousOf(head) returns head itself.
    EXPECT_EQ(history.previousOf(history.head()), history.head());
}

TEST(MessageHistoryBuffer, RecordsStraddlingTheEndReadBackIdentically) {
    // Every split of the header and payload over the end of the ring.
    for (std::uint32_t at = kCap - 22; at < kCap; ++at) {
        MessageHistoryBuffer history;
        moveTailTo(history, at);
        ASSERT_TRUE(history.beginRecord(K::kVoice));
        ASSERT_TRUE(history.appendUInt32(0x11223344u));
        ASSERT_TRUE(history.appendUInt32(0xFFFFFFFFu));
        const std::uint32_t voice = history.last();
        EXPECT_EQ(voice, at);
        // voice + 4 can pass kCap. readUInt16At wraps the offset, as the poke tests show.
        EXPECT_EQ(history.readUInt16At(voice + 4), K::kVoice);
        EXPECT_EQ(history.kindAt(voice), K::kVoice);
        EXPECT_EQ(history.readUInt32At(voice + 10), 0x11223344u);
        EXPECT_EQ(history.readUInt32At(voice + 14), 0xFFFFFFFFu);
        EXPECT_EQ(history.recordLength(voice), 18u);
        // An 18-byte record started near the end wraps tail to the start of the ring.
        EXPECT_EQ(history.tail(), (at + 18) % kCap);
        const auto read = history.recordAt(voice).readVoice();
        EXPECT_EQ(read.resource, 0x11223344u) << at;
        EXPECT_EQ(read.audioClass, 0xFFFFFFFFu) << at;
        ASSERT_TRUE(history.appendText(u"across the end"));
        EXPECT_EQ(history.recordAt(history.last()).readText(), u"across the end") << at;
        EXPECT_EQ(history.previousOf(history.last()), voice);
        // Both walks agree.
        auto forward = historytest::walkForward(history);
        auto backward = historytest::walkBackward(history);
        ASSERT_TRUE(forward && backward);
        // The backward walk lists the newest first, so once reversed it must match the forward
        // list entry for entry.
        std::reverse(backward->begin(), backward->end());
        EXPECT_EQ(*forward, *backward);
    }
}

TEST(MessageHistoryBuffer, RingAccessWrapsAndRefusesWhatIsWiderThanTheRing) {
    MessageHistoryBuffer history;
    // The four bytes wrap: 0xA1 lands at kCap - 1 and 0xB2, 0xC3, 0xD4 at 0 to 2. The most
    // significant byte comes first, so the two bytes at 0 read as 0xB2C3.
    history.pokeUInt32(kCap - 1, 0xA1B2C3D4u);
    EXPECT_EQ(history.readUInt32At(kCap - 1), 0xA1B2C3D4u);
    EXPECT_EQ(history.readUInt16At(0), 0xB2C3u);
    history.pokeUInt16(kCap + 5, 0x1234);  // offsets wrap too
    EXPECT_EQ(history.readUInt16At(5), 0x1234);
    std::vector<std::uint8_t> big(kCap + 1, 7);
    // Writing more bytes than the ring holds is refused and writes nothing, so 0x1234 survives at
    // 5. Reading that much is refused too, so big[5] keeps its 7.
    history.writeBytes(0, big.data(), kCap + 1);
    EXPECT_EQ(history.readUInt16At(5), 0x1234);
    history.readBytes(0, big.data(), kCap + 1);
    EXPECT_EQ(big[5], 7);
}

TEST(MessageHistoryBuffer, DroppingOldRecordsKeepsGroupsWhole) {
    // Each case writes these oldest records, fills the ring down to 3 free bytes, and reserves 8,
    // which forces old records out.
    struct Case {
        const char* name;
        std::vector<std::uint16_t> before;  // the oldest records
        std::vector<std::uint16_t> kept;    // what is left after reserving, the filler last
    };
    const Case cases[] = {
        {"a message group goes up to its close",
         {K::kMessageGroupOpen, K::kVoice, K::kLineBreak, K::kPage, K::kMessageGroupClose, K::kPage},
         {K::kPage, K::kText}},
        {"nested groups", {K::kMessageGroupOpen, K::kRubyGroupOpen, K::kRubyGroupClose, K::kMessageGroupClose, K::kPage},
         {K::kPage, K::kText}},
        {"a close of another group does not end it",
         {K::kMessageGroupOpen, K::kGroup5Close, K::kPage, K::kMessageGroupClose, K::kPage},
         {K::kPage, K::kText}},
        {"a stray close is dropped like any record",
         {K::kMessageGroupClose, K::kPage, K::kPage},
         {K::kPage, K::kPage, K::kText}},
        {"an open group never closed empties the ring", {K::kMessageGroupOpen, K::kPage, K::kPage}, {}},
    };
    for (const Case& c : cases) {
        MessageHistoryBuffer history;
        for (std::uint16_t kind : c.before) ASSERT_TRUE(history.beginRecord(kind));
        fillUpTo(history, 3);
        ASSERT_TRUE(history.reserve(8)) << c.name;
        EXPECT_EQ(kinds(history), c.kept) << c.name;
        EXPECT_GE(history.freeSpace(), 8u) << c.name;
        // Whatever record ends up oldest must point back to itself, as head does in a fresh ring.
        const std::uint32_t oldest = c.kept.empty() ? 0u : history.previousOf(history.head());
        EXPECT_EQ(oldest, history.head()) << c.name;
        // Only an emptied ring resets last and tail to 0.
        EXPECT_EQ(c.kept.empty(), history.last() == 0 && history.tail() == 0) << c.name;
    }
}

TEST(MessageHistoryBuffer, RemovingTheNewestRecordRelinksTheOneBefore) {
    MessageHistoryBuffer history;
    ASSERT_TRUE(history.beginRecord(K::kPage));
    ASSERT_TRUE(history.appendText(u"x"));
    ASSERT_TRUE(history.beginRecord(K::kVoice));
    history.removeLastRecord();
    EXPECT_EQ(kinds(history), (std::vector<std::uint16_t>{K::kPage, K::kText}));
    EXPECT_EQ(history.endOf(history.last()), history.tail());
    // 22 = two 10-byte headers + "x" as two bytes; removing the voice header moved tail back to
    // the text record's end.
    EXPECT_EQ(history.tail(), 22u);
    // Text after the removal extends the text record again.
    ASSERT_TRUE(history.appendText(u"y"));
    EXPECT_EQ(history.recordAt(history.last()).readText(), u"xy");
    history.removeLastRecord();
    history.removeLastRecord();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.head() | history.last() | history.tail(), 0u);
    // Removing from an empty ring changes nothing.
    history.removeLastRecord();
    EXPECT_TRUE(history.isEmpty());
}

TEST(MessageHistoryBuffer, ADisabledHistoryRefusesEveryWriteUntilReset) {
    MessageHistoryBuffer history;
    ASSERT_TRUE(history.beginRecord(K::kPage));
    // Disabling refuses later writes but keeps the records already written.
    history.setEnabled(false);
    EXPECT_FALSE(history.beginRecord(K::kPage));
    EXPECT_FALSE(history.appendText(u"x"));
    EXPECT_FALSE(history.appendUInt32(1));
    EXPECT_EQ(kinds(history), (std::vector<std::uint16_t>{K::kPage}));
    // reset both re-enables writing and empties the ring.
    EXPECT_TRUE(history.reset());
    EXPECT_TRUE(history.isEnabled());
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(history.appendText(u"x"));
}

TEST(MessageHistoryBuffer, ShortPayloadsFailTheReader) {
    MessageHistoryBuffer history;
    ASSERT_TRUE(history.beginRecord(K::kVoice));
    // Only 4 of the voice's 8 payload bytes are written.
    ASSERT_TRUE(history.appendUInt32(5));
    auto reader = history.recordAt(history.last());
    // The short payload fails the reader, and both voice fields come back as 0xFFFFFFFF.
    const auto voice = reader.readVoice();
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(voice.resource, 0xFFFFFFFFu);
    EXPECT_EQ(voice.audioClass, 0xFFFFFFFFu);
    // A separate reader that reads only the 4 bytes present succeeds, so the failure belongs to
    // the first reader alone.
    auto two = history.recordAt(history.last());
    EXPECT_EQ(two.readUInt32(), 5u);
    EXPECT_FALSE(two.failed());
}

}  // namespace
