// Small writes gathered, large ones passed on, in their order; and a byte
// buffer that grows by one allocation to a known size.

#include <gtest/gtest.h>

#include <vector>

#include "platform/io/BufferedOutputStream.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"

namespace {

// Counts the writes that reach it and fails on request.
class CountingSink : public lumo::io::OutputStream {
public:
    using OutputStream::write;
    // Counts each block that reaches the sink as one write and keeps its bytes. When failing is
    // set, it throws before counting or storing anything.
    void write(const void* buffer, std::size_t count) override {
        if (failing) throw lumo::io::IOException();
        ++writes;
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
    }
    // Sends single bytes through the block form, so they are counted and can fail in the same way.
    void write(int b) override {
        const auto byte = static_cast<std::uint8_t>(b);
        write(&byte, 1);
    }
    std::vector<std::uint8_t> bytes;
    int writes = 0;
    bool failing = false;
};

TEST(StreamBufferedTest, SmallWritesGatherAndLargeOnesPassInOrder) {
    CountingSink sink;
    std::vector<std::uint8_t> expected;
    {
        // With a 16-byte buffer, the ten single bytes stay held. The 40-byte block is larger than
        // the buffer, so the held ten go out as write 1 and the block as write 2. The 3-byte tail
        // waits for flush, which makes write 3.
        lumo::io::BufferedOutputStream out(sink, 16);
        for (int i = 0; i < 10; ++i) {
            out.write(i);
            expected.push_back(static_cast<std::uint8_t>(i));
        }
        std::vector<std::uint8_t> large(40, 0xAB);
        out.write(large.data(), large.size());
        expected.insert(expected.end(), large.begin(), large.end());
        const std::uint8_t tail[3] = {1, 2, 3};
        out.write(tail, 3);
        expected.insert(expected.end(), tail, tail + 3);
        EXPECT_EQ(sink.writes, 2);  // the gathered ten bytes, then the large block
        out.flush();
    }
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_EQ(sink.writes, 3);
}

// "abcd" is held when the flush throws. The test expects nothing to reach the sink afterwards,
// neither with the next write nor when out is destroyed.
TEST(StreamBufferedTest, BytesHeldAtAFailureAreNotWrittenTwiceAndNotFlushedOnDestruction) {
    CountingSink sink;
    {
        lumo::io::BufferedOutputStream out(sink, 8);
        out.write("abcd", 4);
        sink.failing = true;
        EXPECT_THROW(out.flush(), lumo::io::IOException);
        sink.failing = false;
        out.write("ef", 2);
    }
    EXPECT_TRUE(sink.bytes.empty());
}

// Four 25000-byte pieces fill the 100000 bytes reserved exactly, so the capacity must not grow. A
// smaller reserve afterwards must not shrink it.
TEST(StreamBufferedTest, AReservedByteArrayKeepsItsCapacity) {
    lumo::io::ByteArrayOutputStream out;
    out.reserve(100000);
    EXPECT_EQ(out.capacity(), 100000u);
    std::vector<std::uint8_t> piece(25000, 9);
    for (int i = 0; i < 4; ++i) out.write(piece.data(), piece.size());
    EXPECT_EQ(out.capacity(), 100000u);
    EXPECT_EQ(out.size(), 100000u);
    out.reserve(10);
    EXPECT_EQ(out.capacity(), 100000u);
}

}  // namespace
