/*
 * Tests BitArray's range copy against a bit-by-bit reference copy, and its reading of a bit count
 * from a stream. Seeded mt19937 generators make every run use the same random arrays. Each round
 * builds a destination, copies it, and runs the fast and the naive copy on the two. The round then
 * compares them byte by byte. The readFrom cases check how many bytes are taken, and that short
 * input throws and leaves the array empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/util/BitArray.h"

using lumo::util::BitArray;

namespace {

BitArray randomBits(std::mt19937& rng, std::size_t n) {
    BitArray a(n);
    for (std::size_t i = 0; i < n; ++i) a.set(i, rng() & 1u);
    return a;
}

// The naive copy the fast paths must agree with.
void naiveCopy(BitArray& dst, std::size_t first, std::size_t end, const BitArray& src, std::size_t srcFirst) {
    // A reversed or empty range, an end past the destination, or a source too short for the range
    // leaves the destination untouched, so copyRange must also do nothing in these cases to pass.
    if (first >= end || end > dst.bitCount() || srcFirst > src.bitCount()) return;
    if (src.bitCount() - srcFirst < end - first) return;
    for (std::size_t i = first; i < end; ++i) dst.set(i, src.get(srcFirst + i - first));
}

bool equal(const BitArray& a, const BitArray& b) {
    if (a.bitCount() != b.bitCount()) return false;
    // Comparing the raw bytes also compares the unused bits in the last byte, so a fast path that
    // writes past the range shows up as a difference.
    for (std::size_t i = 0; i < a.byteCount(); ++i) {
        if (a.data()[i] != b.data()[i]) return false;
    }
    return true;
}

TEST(BitArrayTest, RangeCopiesEqualANaiveCopy) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 5000; ++round) {
        const std::size_t n = 1 + rng() % 200, m = 1 + rng() % 200;
        const BitArray src = randomBits(rng, m);
        BitArray fast = randomBits(rng, n);
        BitArray slow = fast;
        // Drawing up to n+1 and m+1 lets some rounds fall outside the arrays, which exercises the
        // refusal cases.
        std::size_t first = rng() % (n + 2), end = rng() % (n + 2), srcFirst = rng() % (m + 2);
        // Rounding srcFirst down to a multiple of 8 and adding first%8 gives source and
        // destination the same offset within a byte. For example, first 13 and srcFirst 30 become
        // 24+5=29, and both are at offset 5.
        if (round % 2 == 0) srcFirst = (srcFirst & ~std::size_t{7}) + first % 8;  // exercise the byte path
        fast.copyRange(first, end, src, srcFirst);
        naiveCopy(slow, first, end, src, srcFirst);
        ASSERT_TRUE(equal(fast, slow)) << "first " << first << " end " << end << " srcFirst " << srcFirst;
    }
}

TEST(BitArrayTest, ByteAndBitPathsAgreeOnTheDocumentedRange) {
    std::mt19937 rng(7);
    const BitArray src = randomBits(rng, 64);
    BitArray byBytes(32), byBits(32);
    // Source bit 11 and destination bit 3 sit at the same offset within their bytes, while 12 is
    // one off, so the two copies take different paths.
    byBytes.copyRange(3, 21, src, 11);
    byBits.copyRange(3, 21, src, 12);
    for (std::size_t i = 3; i < 21; ++i) {
        EXPECT_EQ(byBytes.get(i), src.get(11 + i - 3));
        EXPECT_EQ(byBits.get(i), src.get(12 + i - 3));
    }
    EXPECT_FALSE(byBytes.get(2));
    EXPECT_FALSE(byBytes.get(21));
}

TEST(BitArrayTest, ReadFromTakesWholeBytesForTheBitCount) {
    struct Case {
        std::size_t bits;
        std::size_t bytesTaken;
    };
    const std::uint8_t data[] = {0x81, 0x03, 0xFF};
    // The bytes taken are the bit count rounded up to whole bytes: 9 bits take 2, and 0 bits take
    // none.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{24, 3}}) {
        lumo::io::MemoryInputStream in(data, data + sizeof data);
        BitArray a;
        a.readFrom(in, c.bits);
        EXPECT_EQ(a.bitCount(), c.bits);
        EXPECT_EQ(a.byteCount(), c.bytesTaken);
        EXPECT_EQ(in.remaining(), sizeof data - c.bytesTaken) << c.bits;
    }
    lumo::io::MemoryInputStream in(data, data + sizeof data);
    BitArray a;
    a.readFrom(in, 9);
    EXPECT_TRUE(a.get(0));
    EXPECT_TRUE(a.get(7));
    EXPECT_TRUE(a.get(8));
    EXPECT_FALSE(a.get(9));  // beyond the bit count, though the byte holds a 1
}

TEST(BitArrayTest, ReadFromShortDataThrowsAndLeavesTheArrayEmpty) {
    const std::uint8_t data[] = {1, 2, 3};
    // The largest size_t is among the counts, and rounding it up to whole bytes by adding 7 would
    // wrap around.
    for (const std::size_t bits : {std::size_t{25}, std::size_t{1} << 40, std::numeric_limits<std::size_t>::max()}) {
        lumo::io::MemoryInputStream in(data, data + sizeof data);
        BitArray a(5);
        EXPECT_THROW(a.readFrom(in, bits), lumo::io::IOFormatException) << bits;
        // The array held 5 bits before the failed read, and afterwards it is empty rather than
        // keeping them.
        EXPECT_EQ(a.bitCount(), 0u);
        EXPECT_EQ(a.byteCount(), 0u);
    }
}

}  // namespace
