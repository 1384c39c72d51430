/*
 * Checks the saved form of MessageHistoryBuffer and the checks load() makes on it. saved() and
 * load() round-trip through byte streams. The helpers read and patch that form: a one-byte enabled
 * flag, then head, last, tail and size as little-endian 32-bit values (17 bytes), then kCapacity
 * bytes of ring. Patches to the ring wrap at kCapacity. The tests expect a load either to take a
 * record exactly or to refuse it. A refused load leaves the history as it was, and truncated input
 * throws IOFormatException. Randomly damaged records that still load must give a chain that walks
 * the same both ways.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ByteMutator.h"
#include "tests/textpres/HistoryWalk.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace {

using tov::MessageHistoryBuffer;
using Bytes = std::vector<std::uint8_t>;
using K = MessageHistoryBuffer::Kind;

constexpr std::uint32_t kHistoryCap = MessageHistoryBuffer::kCapacity;
// enabled, head, last, tail, size
constexpr std::size_t kFieldsSize = 17;

Bytes saved(MessageHistoryBuffer& history) {
    lumo::io::ByteArrayOutputStream out;
    history.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// Reports load()'s result; a truncated or unreadable stream throws rather than returning false.
bool load(MessageHistoryBuffer& history, const Bytes& record) {
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    return history.load(in);
}

std::uint32_t u32At(const Bytes& b, std::size_t at) {
    // Little-endian: bytes 01 02 00 00 give 0x0201. The top byte is cast first so that shifting it
    // by 24 happens in an unsigned type, not in int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// A byte of the saved ring, at a ring offset.
std::size_t ringAt(std::uint32_t offset) { return kFieldsSize + offset % kHistoryCap; }
// Each byte wraps on its own, so a value written at kCapacity - 2 puts two bytes at the ring's end
// and two at its start.
void putRingU32(Bytes& b, std::uint32_t offset, std::uint32_t v) {
    for (std::uint32_t i = 0; i < 4; ++i) b[ringAt(offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putRingU16(Bytes& b, std::uint32_t offset, std::uint16_t v) {
    b[ringAt(offset)] = static_cast<std::uint8_t>(v);
    b[ringAt(offset + 1)] = static_cast<std::uint8_t>(v >> 8);
}

// A history of every kind that has run round the ring, so records straddle
// its end and head lies past tail: a text of `filler` units, then `rounds`
// messages.
MessageHistoryBuffer& sampleHistory(MessageHistoryBuffer& history, int rounds = 400, std::size_t filler = 0) {
    // The filler text moves every later record along, changing where the ring wraps.
    history.appendText(std::u16string(filler, u'-'));
    // Each round writes eleven records with text, voice and point payloads; 400 rounds are enough
    // to wrap the ring, as the head > tail check below shows.
    for (int round = 0; round < rounds; ++round) {
        history.beginRecord(K::kPage);
        history.appendText(u"It was a dark and stormy night; ");
        history.beginRecord(K::kLineBreak);
        history.beginRecord(K::kMessageGroupOpen);
        history.beginRecord(K::kVoice);
        history.appendUInt32(static_cast<std::uint32_t>(round));
        history.appendUInt32(0xFFFFFFFFu);
        history.beginRecord(K::kRubyGroupOpen);
        history.beginRecord(K::kRubyText);
        history.appendText(u"\u3042");
        history.beginRecord(K::kRubyBase);
        history.appendText(u"\u4E9C");
        history.beginRecord(K::kRubyGroupClose);
        history.beginRecord(K::kHistoryPoint);
        history.appendUInt32(7);
        history.beginRecord(K::kMessageGroupClose);
    }
    return history;
}

TEST(MessageHistoryRecord, SaveAndLoadRoundTripByteForByte) {
    MessageHistoryBuffer history;
    sampleHistory(history);
    history.setEnabled(false);
    const Bytes record = saved(history);
    // Always the full ring, however little of it is in use.
    ASSERT_EQ(record.size(), kFieldsSize + kHistoryCap);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(u32At(record, 1), history.head());
    EXPECT_EQ(u32At(record, 5), history.last());
    EXPECT_EQ(u32At(record, 9), history.tail());
    // The size field holds the ring's capacity, not the bytes in use.
    EXPECT_EQ(u32At(record, 13), kHistoryCap);
    EXPECT_GT(history.head(), history.tail());

    MessageHistoryBuffer again;
    ASSERT_TRUE(load(again, record));
    EXPECT_FALSE(again.isEnabled());
    EXPECT_EQ(saved(again), record);
    EXPECT_EQ(historytest::walkForward(again), historytest::walkForward(history));

    MessageHistoryBuffer empty;
    // Loading replaces whatever `again` held; an empty history's record gives an empty, enabled
    // one.
    ASSERT_TRUE(load(again, saved(empty)));
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(again.isEnabled());
}

TEST(MessageHistoryRecord, TruncationsThrowAndKeepTheHistory) {
    MessageHistoryBuffer source;
    const Bytes record = saved(sampleHistory(source));
    MessageHistoryBuffer history;
    history.appendText(u"kept");
    const Bytes before = saved(history);
    // Cuts inside the enabled flag, inside the fields, at the end of the fields, one ring byte in,
    // and one byte short of the whole.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{12}, std::size_t{16},
                            kFieldsSize, kFieldsSize + 1, record.size() - 1}) {
        const Bytes part(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(load(history, part), lumo::io::IOFormatException) << cut;
        // Comparing saved bytes shows a failed load changed nothing, not even the enabled flag.
        EXPECT_EQ(saved(history), before) << cut;
    }
}

// Ends the third record of the ring below (at 24) at `end`, where the line
// break moves up to follow it.
void endThirdRecordAt(Bytes& b, std::uint32_t end) {
    // Header layout used here: prev at +0, kind at +4, end at +6. This sets the voice's end, and
    // writes a line break header at `end` whose prev is 24 and which ends 10 bytes later. For end
    // = 38 the voice keeps 38 - 34 = 4 payload bytes.
    putRingU32(b, 24 + 6, end);
    putRingU32(b, end, 24);
    putRingU16(b, end + 4, K::kLineBreak);
    putRingU32(b, end + 6, end + 10);
    // last and tail follow the moved line break, so only the payload length is wrong.
    putU32(b, 5, end);
    putU32(b, 9, end + 10);
}

// Damaged chains over a small, valid ring: page at 0, text "ab" at 10, voice
// at 24, line break at 42 (tail 52).
TEST(MessageHistoryRecord, ABrokenChainIsRefusedAndKeepsTheHistory) {
    MessageHistoryBuffer source;
    source.beginRecord(K::kPage);
    source.appendText(u"ab");
    source.beginRecord(K::kVoice);
    source.appendUInt32(3);
    source.appendUInt32(4);
    source.beginRecord(K::kLineBreak);
    // Header-only records are 10 bytes: page 0 to 10, text 10 + 4 bytes to 24, voice 24 + 8 bytes
    // to 42, line break 42 to 52.
    const Bytes valid = saved(source);
    ASSERT_EQ(source.last(), 42u);
    ASSERT_EQ(source.tail(), 52u);

    struct Case {
        const char* name;
        void (*damage)(Bytes&);
        bool accepted;
    };
    // Each case patches one link, kind or field of the valid record. Only the unchanged record and
    // a line break retyped as another header-only kind are accepted. A record must end after its
    // own header and no further than tail, and tail must follow the last record directly. Prev
    // must name the record before, with the oldest naming itself, and kinds and payload lengths
    // must match.
    const Case cases[] = {
        {"as saved", [](Bytes&) {}, true},
        {"size of another ring", [](Bytes& b) { putU32(b, 13, 65536); }, false},
        {"head outside the ring", [](Bytes& b) { putU32(b, 1, kHistoryCap); }, false},
        {"tail outside the ring", [](Bytes& b) { putU32(b, 9, 0xFFFFFFFFu); }, false},
        {"end back to the first record", [](Bytes& b) { putRingU32(b, 24 + 6, 0); }, false},
        {"end to itself", [](Bytes& b) { putRingU32(b, 24 + 6, 24); }, false},
        {"end outside the ring", [](Bytes& b) { putRingU32(b, 10 + 6, kHistoryCap + 24); }, false},
        {"end inside its own header", [](Bytes& b) { putRingU32(b, 10 + 6, 15); }, false},
        {"end past tail", [](Bytes& b) { putRingU32(b, 42 + 6, 60); }, false},
        {"a gap before tail", [](Bytes& b) { putU32(b, 9, 60); }, false},
        {"last is not the newest", [](Bytes& b) { putU32(b, 5, 24); }, false},
        {"prev naming another record", [](Bytes& b) { putRingU32(b, 24, 0); }, false},
        {"oldest not naming itself", [](Bytes& b) { putRingU32(b, 0, 42); }, false},
        {"unknown kind", [](Bytes& b) { putRingU16(b, 42 + 4, 0x1234); }, false},
        {"unknown group", [](Bytes& b) { putRingU16(b, 42 + 4, 0x4009); }, false},
        // The voice ends after one value.
        {"short voice payload", [](Bytes& b) { endThirdRecordAt(b, 38); }, false},
        {"text of an odd byte count", [](Bytes& b) { putRingU16(b, 24 + 4, K::kText), endThirdRecordAt(b, 41); }, false},
        {"another kind without a payload", [](Bytes& b) { putRingU16(b, 42 + 4, K::kPage); }, true},
        {"a line break with a payload",
         [](Bytes& b) { putRingU32(b, 42 + 6, 56), putU32(b, 9, 56); }, false},
        {"an empty ring with last set", [](Bytes& b) { putU32(b, 1, 0), putU32(b, 5, 10), putU32(b, 9, 0); }, false},
        {"an empty ring elsewhere", [](Bytes& b) { putU32(b, 1, 52), putU32(b, 5, 52), putU32(b, 9, 52); }, false},
    };
    // A fresh history holding "kept" per case: an accepted record must resave to its exact bytes,
    // a refused one must leave "kept" unchanged.
    for (const Case& c : cases) {
        MessageHistoryBuffer history;
        history.appendText(u"kept");
        const Bytes before = saved(history);
        Bytes record = valid;
        c.damage(record);
        EXPECT_EQ(load(history, record), c.accepted) << c.name;
        EXPECT_EQ(saved(history), c.accepted ? record : before) << c.name;
    }
}

// Whatever a damaged record holds, a ring that loads can be walked both ways
// to its end, read record by record, and saved and loaded again.
TEST(MessageHistoryRecord, EveryWalkOverALoadedRingEnds) {
    // Few records, so that each load is quick, and running over the end.
    MessageHistoryBuffer source;
    // 40 rounds after 16000 units of filler still wrap the ring while keeping each load short.
    sampleHistory(source, 40, 16000);
    ASSERT_GT(source.head(), source.tail());
    const Bytes valid = saved(source);
    const auto records = historytest::walkForward(source);
    ASSERT_TRUE(records);
    // A fixed seed, so any failing iteration can be replayed by its index.
    std::mt19937 rng(63);
    int accepted = 0;
    Bytes record;
    MessageHistoryBuffer history;
    MessageHistoryBuffer again;
    for (int i = 0; i < 10000; ++i) {
        record.assign(valid.begin(), valid.end());
        // Even iterations change bytes anywhere in the record. Odd ones change one byte inside a
        // record header, where prev, kind and end lie.
        if (i % 2 == 0) {
            velmarin::test::mutateBytes(record, rng);
        } else {
            // A byte of a record header, where the links are.
            const historytest::Record& r = (*records)[rng() % records->size()];
            record[ringAt(r.offset + rng() % MessageHistoryBuffer::kHeaderSize)] = static_cast<std::uint8_t>(rng());
        }
        bool loaded = false;
        try {
            loaded = load(history, record);
        } catch (const lumo::io::IOException&) {
            continue;
        }
        if (!loaded) continue;
        ++accepted;
        auto forward = historytest::walkForward(history);
        auto backward = historytest::walkBackward(history);
        ASSERT_TRUE(forward) << i;
        ASSERT_TRUE(backward) << i;
        // The backward walk reversed must equal the forward one, so both directions reach the same
        // records.
        std::reverse(backward->begin(), backward->end());
        ASSERT_EQ(*forward, *backward) << i;
        // Voices are read as two values and every other kind as text; no read may run past its
        // record.
        for (const historytest::Record& r : *forward) {
            auto reader = history.recordAt(r.offset);
            if (r.kind == K::kVoice) reader.readVoice();
            else reader.readText();
            EXPECT_FALSE(reader.failed()) << i;
        }
        // Resaving and reloading every 16th accepted ring checks that what load accepts, save
        // writes in a form load accepts again.
        if (accepted % 16 == 0) {
            ASSERT_TRUE(load(again, saved(history))) << i;
        }
    }
    // Damage outside the records leaves a sound chain.
    EXPECT_GT(accepted, 100);
}

}  // namespace
