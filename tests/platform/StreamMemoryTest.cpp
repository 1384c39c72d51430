/*
 * Exercises the in-memory byte streams. MemoryInputStream reads a begin/end range. A source that
 * implements only single-byte read() reaches the InputStream base defaults. LimitedSizeInputStream
 * caps a shared inner stream, MemoryBufferInputStream copies a fixed count out of a source, and
 * ByteArrayOutputStream grows a buffer. Each test drives a stream past its end and expects reads
 * to give -1 or 0 and skips to give 0, and several also check close(), reversed bounds, a null
 * begin or a negative limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"
#include "platform/io/MemoryBufferInputStream.h"
#include "platform/io/MemoryInputStream.h"

using namespace lumo::io;

namespace {

// Returns n bytes counting up from 0, so each byte's value equals its index (wrapping after 255),
// which lets a test check its position by value.
std::vector<std::uint8_t> iota(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::iota(v.begin(), v.end(), std::uint8_t{0});
    return v;
}

// A source that only implements read(), so the base class's defaults run.
class ByteSource : public InputStream {
public:
    explicit ByteSource(int n) : left_(n) {}
    // Yields the same byte until the count runs out, then -1; the comma expression decrements the
    // count before the byte is returned.
    int read() override { return left_ > 0 ? (left_--, 0x5A) : -1; }
    using InputStream::read;

private:
    // Bytes still to give; a count of 0 or less makes the source empty from the start.
    int left_;
};

}  // namespace

TEST(StreamMemoryTest, MemoryInputStreamReadsSkipsAndCloses) {
    const auto bytes = iota(10);
    MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    std::uint8_t buf[4];
    EXPECT_EQ(in.read(buf, 4), 4u);
    EXPECT_EQ(buf[3], 3);
    // A negative skip moves nothing and returns 0; the skip of 3 then moves from position 4 to 7,
    // so read() gives 7.
    EXPECT_EQ(in.skip(-3), 0);
    EXPECT_EQ(in.skip(3), 3);
    EXPECT_EQ(in.read(), 7);
    // After byte 7 only positions 8 and 9 remain, so a skip of 100 is clamped to 2.
    EXPECT_EQ(in.skip(100), 2);
    EXPECT_EQ(in.skip(1), 0);
    EXPECT_EQ(in.read(buf, 4), 0u);
    EXPECT_EQ(in.read(), -1);

    MemoryInputStream closed(bytes.data(), bytes.data() + bytes.size());
    closed.close();
    EXPECT_EQ(closed.read(), -1);
    EXPECT_EQ(closed.read(buf, 4), 0u);
    EXPECT_EQ(closed.skip(4), 0);

    // Begin after end is treated as an empty range rather than a negative length.
    MemoryInputStream reversed(bytes.data() + 5, bytes.data());
    EXPECT_EQ(reversed.remaining(), 0u);
    EXPECT_EQ(reversed.read(buf, 4), 0u);
    EXPECT_EQ(reversed.read(), -1);
}

TEST(StreamMemoryTest, BaseDefaultsWorkFromSingleBytes) {
    ByteSource source(5);
    std::uint8_t buf[8] = {};
    EXPECT_EQ(source.read(buf, 3), 3u);
    EXPECT_EQ(buf[2], 0x5A);
    // Three of the five bytes are gone, so the base skip, working through single reads, moves only
    // the 2 left.
    EXPECT_EQ(source.skip(10), 2);
    EXPECT_EQ(source.read(buf, 3), 0u);
    EXPECT_EQ(source.skip(-1), 0);
}

TEST(StreamMemoryTest, LimitedSizeStreamStopsAtItsLimit) {
    const auto bytes = iota(20);
    auto inner = std::make_shared<MemoryInputStream>(bytes.data(), bytes.data() + bytes.size());
    LimitedSizeInputStream limited(inner, 5);
    std::uint8_t buf[100];
    // The limit of 5, not the 100-byte buffer or the inner stream's 20 bytes, bounds the read.
    EXPECT_EQ(limited.read(buf, 100), 5u);
    EXPECT_EQ(limited.read(buf, 100), 0u);
    EXPECT_EQ(limited.read(), -1);
    EXPECT_EQ(inner->read(), 5);  // the inner stream moved by exactly 5

    // A second limiter on the same inner stream starts where it stands, at byte 6 after the read
    // above.
    LimitedSizeInputStream skipping(inner, 6);
    // Skipping 4 passes bytes 6 to 9, so the read gives 10; that uses 5 of the 6 allowed, leaving
    // 1 for the skip of 100.
    EXPECT_EQ(skipping.skip(4), 4);
    EXPECT_EQ(skipping.read(), 10);
    EXPECT_EQ(skipping.skip(100), 1);
    EXPECT_EQ(skipping.remaining(), 0);
    EXPECT_EQ(skipping.read(), -1);

    // The inner stream ending first leaves the rest of the allowance unused.
    LimitedSizeInputStream beyond(inner, 100);
    // The inner stream is at byte 12 after the skip ended at 11, so 8 bytes remain; remaining()
    // counts the unused allowance, 100 - 8 = 92.
    EXPECT_EQ(beyond.read(buf, 100), 8u);
    EXPECT_EQ(beyond.remaining(), 92);
    EXPECT_EQ(beyond.read(), -1);
    EXPECT_EQ(beyond.remaining(), 92);

    // A negative limit behaves as no allowance at all.
    LimitedSizeInputStream negative(inner, -4);
    EXPECT_EQ(negative.read(), -1);
    EXPECT_EQ(negative.skip(3), 0);

    auto shared = std::make_shared<MemoryInputStream>(bytes.data(), bytes.data() + bytes.size());
    LimitedSizeInputStream closing(shared, 10);
    // Closing the limiter closes the shared inner stream too, so its own read gives -1.
    closing.close();
    EXPECT_EQ(shared->read(), -1);
}

TEST(StreamMemoryTest, EmptyMemoryStreamTakesOneRange) {
    const auto bytes = iota(10);
    MemoryInputStream in;
    std::uint8_t buf[4];
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(buf, 4), 0u);
    EXPECT_EQ(in.skip(4), 0);

    // A default-built stream has no range; this first setRange gives it bytes 2 to 5.
    in.setRange(bytes.data() + 2, bytes.data() + 6);
    EXPECT_EQ(in.read(), 2);
    in.setRange(bytes.data(), bytes.data() + 10);  // has a range: ignored
    // Still on the first range: 3, 4 and 5 remain, so a read of 4 returns 3.
    EXPECT_EQ(in.read(buf, 4), 3u);
    EXPECT_EQ(buf[2], 5);
    EXPECT_EQ(in.read(), -1);

    // A null begin makes the range empty whatever the end.
    MemoryInputStream noBegin(nullptr, bytes.data() + 10);
    EXPECT_EQ(noBegin.remaining(), 0u);
    EXPECT_EQ(noBegin.read(), -1);
}

TEST(StreamMemoryTest, MemoryBufferStreamOwnsExactlyTheBytesItWasBuiltFor) {
    auto bytes = iota(10);
    MemoryInputStream source(bytes.data(), bytes.data() + bytes.size());

    // A count of 0 reads nothing from the source and gives an empty stream.
    MemoryBufferInputStream none(source, 0);
    EXPECT_EQ(source.remaining(), 10u);  // nothing was read
    std::uint8_t buf[8];
    EXPECT_EQ(none.read(), -1);
    EXPECT_EQ(none.read(buf, 8), 0u);
    EXPECT_EQ(none.skip(1), 0);

    // Taking 6 bytes consumes them from the source, leaving 4.
    MemoryBufferInputStream first(source, 6);
    EXPECT_EQ(source.remaining(), 4u);
    bytes[0] = 0xEE;  // a copy: the source's bytes may change or go
    EXPECT_EQ(first.read(), 0);
    EXPECT_EQ(first.skip(2), 2);
    // After reading 0 and skipping 1 and 2, bytes 3, 4 and 5 are left.
    EXPECT_EQ(first.read(buf, 8), 3u);
    EXPECT_EQ(buf[2], 5);
    EXPECT_EQ(first.read(), -1);
    first.close();
    EXPECT_EQ(first.read(buf, 8), 0u);

    // From a source that only gives single bytes.
    ByteSource slow(3);
    // The buffer fills even when the source delivers only through single-byte read().
    MemoryBufferInputStream fromSlow(slow, 3);
    EXPECT_EQ(fromSlow.read(buf, 8), 3u);
    EXPECT_EQ(buf[0], 0x5A);
}

TEST(StreamMemoryTest, MemoryBufferStreamRefusesAShortSource) {
    const auto bytes = iota(10);
    MemoryInputStream source(bytes.data(), bytes.data() + bytes.size());
    // Asking for 11 of 10 bytes throws instead of returning a short buffer.
    EXPECT_THROW(MemoryBufferInputStream(source, 11), IOFormatException);
    // A damaged count claims far more than the source holds; it costs no such memory.
    MemoryInputStream again(bytes.data(), bytes.data() + bytes.size());
    EXPECT_THROW(MemoryBufferInputStream(again, std::size_t{1} << 40), IOFormatException);
    ByteSource empty(0);
    // An empty source fails the same way for a count of 1.
    EXPECT_THROW(MemoryBufferInputStream(empty, 1), IOFormatException);
}

TEST(StreamMemoryTest, ByteArrayOutputStreamGrowsAndResets) {
    ByteArrayOutputStream out;
    EXPECT_EQ(out.data(), nullptr);
    EXPECT_EQ(out.capacity(), 0u);
    // Only the low 8 bits of the int are stored, so 0x1FF is written as 0xFF.
    out.write(0x1FF);
    EXPECT_EQ(out.capacity(), 32769u);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.data()[0], 0xFF);

    const auto bytes = iota(200);
    // A zero-length write adds nothing.
    out.write(bytes.data(), 0);
    out.write(bytes.data(), bytes.size());
    ASSERT_EQ(out.size(), 201u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.data() + 1, out.data() + 201), bytes);

    // close() frees the buffer and resets size and capacity to 0, yet the stream can still be
    // written afterwards.
    out.close();
    EXPECT_EQ(out.data(), nullptr);
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(out.capacity(), 0u);
    out.write(7);
    EXPECT_EQ(out.size(), 1u);
}

TEST(StreamMemoryTest, ByteArrayOutputStreamGrowthIsGeometric) {
    // 64 MiB in 4 KiB writes: a fixed step of 32 KiB would reallocate (and copy
    // everything written so far) about 2,000 times; doubling needs a dozen.
    constexpr std::size_t kTotal = 64u << 20;
    const std::vector<std::uint8_t> chunk(4096, 0xA5);
    ByteArrayOutputStream out;
    int growths = 0;
    // 16384 writes of 4096 bytes reach 64 MiB; every write that changes the capacity counts as one
    // growth.
    for (std::size_t written = 0; written < kTotal; written += chunk.size()) {
        const std::size_t before = out.capacity();
        out.write(chunk.data(), chunk.size());
        if (out.capacity() != before) ++growths;
    }
    EXPECT_EQ(out.size(), kTotal);
    // Doubling from the first capacity passes 64 MiB in about a dozen steps, so 16 leaves a
    // margin.
    EXPECT_LE(growths, 16);
    EXPECT_EQ(out.data()[kTotal - 1], 0xA5);
}

TEST(StreamMemoryTest, ByteArrayOutputStreamRefusesImpossibleSizes) {
    ByteArrayOutputStream out;
    out.write(1);
    std::uint8_t byte = 0;
    // size + SIZE_MAX cannot be held; the write throws and leaves the stored byte and the capacity
    // as they were.
    EXPECT_THROW(out.write(&byte, SIZE_MAX), IOException);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.capacity(), 32769u);
}
