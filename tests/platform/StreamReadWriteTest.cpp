/*
 * Checks the little-endian read and write helpers over memory streams: fixed-width integers,
 * counted strings (a 32-bit length, then 8-bit or 16-bit units) and zero-terminated strings.
 * CountingStream wraps MemoryInputStream and counts bulk and single-byte calls, so tests can pin
 * one bulk read per value. Short input and lengths over the maximum must throw IOFormatException.
 * Values written by the helpers must match those built byte by byte with ByteWriter and read back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/support/ByteWriter.h"

using namespace lumo::io;
using velmarin::test::ByteWriter;

namespace {

// Counts the calls a reader makes, to pin "one call per value" and "no read for
// an empty string".
class CountingStream : public MemoryInputStream {
public:
    using MemoryInputStream::MemoryInputStream;
    // Takes the whole vector as its range.
    explicit CountingStream(const std::vector<std::uint8_t>& bytes)
        : MemoryInputStream(bytes.data(), bytes.data() + bytes.size()) {}
    // Counts the call, then forwards it, so the data seen is the same as from the plain stream.
    std::size_t read(void* buffer, std::size_t count) override {
        ++bulkReads;
        return MemoryInputStream::read(buffer, count);
    }
    int read() override {
        ++byteReads;
        return MemoryInputStream::read();
    }
    int bulkReads = 0;
    int byteReads = 0;
};

}  // namespace

TEST(StreamReadWriteTest, CountedStringsRespectTheirMaximum) {
    struct Case {
        std::int32_t length;
        std::uint32_t max;
        bool ok;
    };
    // A length of 6 over a maximum of 5 fails; the last case can only fail because the six bytes
    // that follow are far fewer than the count.
    for (const Case& c : {Case{0, 0, true}, Case{5, 5, true}, Case{6, 5, false}, Case{-1, 0xFFFFFFFEu, false},
                          Case{-1, 0xFFFFFFFFu, false} /* short data, not a huge allocation */}) {
        SCOPED_TRACE(c.length);
        ByteWriter w;
        w.i32(c.length).ascii("abcdef");
        CountingStream in(w.data());
        if (c.ok) {
            // std::string("abcdef", length) keeps the first length characters, so a length of 5
            // expects "abcde" and leaves "f" unread.
            EXPECT_EQ(readString(in, c.max), std::string("abcdef", c.length));
            EXPECT_EQ(in.bulkReads, c.length == 0 ? 1 : 2);  // no read for the empty body
        } else {
            EXPECT_THROW(readString(in, c.max), IOFormatException);
        }

        ByteWriter wide;
        // The same lengths count 16-bit units here, so a length of 5 takes 10 bytes.
        wide.i32(c.length).utf16(u"abcdef");
        CountingStream win(wide.data());
        if (c.ok) {
            EXPECT_EQ(readWString(win, c.max), std::u16string(u"abcdef", c.length));
        } else {
            EXPECT_THROW(readWString(win, c.max), IOFormatException);
        }
    }
}

TEST(StreamReadWriteTest, ShortFixedReadsThrowAndConsumeWhatWasThere) {
    const std::uint8_t three[] = {1, 2, 3};
    MemoryInputStream in(three, three + 3);
    // Three bytes are short of four, but all three are consumed before the throw, leaving the
    // stream at its end.
    EXPECT_THROW(readInt32(in), IOFormatException);
    EXPECT_EQ(in.read(), -1);

    MemoryInputStream empty(three, three);
    EXPECT_THROW(readByte(empty), IOFormatException);
    EXPECT_THROW(readUInt16(empty), IOFormatException);
    EXPECT_THROW(readUInt32(empty), IOFormatException);
    EXPECT_THROW(readInt64(empty), IOFormatException);
    EXPECT_THROW(readChars(empty, 1), IOFormatException);
    EXPECT_THROW(readWChars(empty, 1), IOFormatException);
    EXPECT_THROW(skipFully(empty, 1), IOFormatException);
    // A count of zero needs no data, so these succeed on the empty stream.
    EXPECT_NO_THROW(skipFully(empty, 0));
    EXPECT_EQ(readChars(empty, 0), "");
    EXPECT_EQ(readWChars(empty, 0), u"");

    MemoryInputStream odd(three, three + 3);
    readByte(odd);
    // After one byte, two remain: half of the four bytes that two 16-bit units need.
    EXPECT_THROW(readWChars(odd, 2), IOFormatException);  // 2 of 4 bytes
}

TEST(StreamReadWriteTest, TerminatedStrings) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::string value;
    };
    // Bytes after the terminator stay unread; without a terminator, even empty input throws.
    for (const Case& c : {Case{{0}, true, ""}, Case{{'a', 'b', 0, 'c'}, true, "ab"}, Case{{'a', 'b'}, false, ""},
                          Case{{}, false, ""}}) {
        MemoryInputStream in(c.bytes.data(), c.bytes.data() + c.bytes.size());
        if (c.ok) {
            EXPECT_EQ(readCString(in), c.value);
        } else {
            EXPECT_THROW(readCString(in), IOFormatException);
        }
    }

    ByteWriter w;
    // After the 16-bit terminator, "c" takes two bytes and then a single zero byte follows, which
    // cannot make a 16-bit unit.
    w.utf16(u"\u3042b").u16(0).utf16(u"c").u8(0);
    CountingStream in(w.data());
    EXPECT_EQ(readWCString(in), u"\u3042b");
    // One bulk read for each 16-bit unit, the terminator included.
    EXPECT_EQ(in.bulkReads, 3);
    EXPECT_THROW(readWCString(in), IOFormatException);  // "c" then a lone byte
}

TEST(StreamReadWriteTest, IntegersAreLittleEndianBothWays) {
    ByteArrayOutputStream out;
    writeUInt16(out, 0xBEEF);
    writeInt32(out, -2);
    writeUInt32(out, 0x89ABCDEFu);
    // Negative 64-bit values must round-trip through the two's-complement bytes that ByteWriter
    // produces.
    writeInt64(out, -0x123456789ALL);
    writeUInt64(out, 0xFEDCBA9876543210ull);

    ByteWriter expected;
    expected.u16(0xBEEF).i32(-2).u32(0x89ABCDEFu).i64(-0x123456789ALL).u64(0xFEDCBA9876543210ull);
    ASSERT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), expected.data());

    CountingStream in(expected.data());
    EXPECT_EQ(readUInt16(in), 0xBEEF);
    EXPECT_EQ(readInt32(in), -2);
    EXPECT_EQ(readUInt32(in), 0x89ABCDEFu);
    EXPECT_EQ(readInt64(in), -0x123456789ALL);
    // The unsigned 64-bit value is read back through the signed reader and compared after a cast.
    EXPECT_EQ(static_cast<std::uint64_t>(readInt64(in)), 0xFEDCBA9876543210ull);
    // Each of the five values is a single bulk read; none is assembled from single-byte calls.
    EXPECT_EQ(in.bulkReads, 5);
    EXPECT_EQ(in.byteReads, 0);
}

TEST(StreamReadWriteTest, CountedStringsWrittenReadBackUnchanged) {
    ByteArrayOutputStream out;
    // The zero and 0xFF bytes are kept, because the length prefix, not a terminator, marks the
    // end.
    writeString(out, std::string("a\0\xFF", 3));
    writeString(out, "");
    writeWString(out, u"\u3042z\xFFFF");
    writeWString(out, u"");

    ByteWriter expected;
    // The wide count is 3 units written as six bytes; an empty string is only its zero count.
    expected.u32(3).u8('a').u8(0).u8(0xFF).u32(0).u32(3).utf16(u"\u3042z\xFFFF").u32(0);
    ASSERT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), expected.data());

    CountingStream in(expected.data());
    EXPECT_EQ(readString(in, 3), std::string("a\0\xFF", 3));
    // A maximum of 0 still accepts the zero-length string.
    EXPECT_EQ(readString(in, 0), "");
    EXPECT_EQ(readWString(in, 3), u"\u3042z\xFFFF");
    EXPECT_EQ(readWString(in, 0), u"");
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(StreamReadWriteTest, LongStringsReadInPiecesStillCompleteOrFail) {
    // More than 3 MiB of a repeating pattern, so the body read is checked byte by byte.
    std::vector<std::uint8_t> body(3 * 1024 * 1024 + 17);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7);
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(body.size())).bytes(body);
    MemoryInputStream in(w.data().data(), w.data().data() + w.size());
    const std::string s = readString(in, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.end()), body);

    // One byte short of the body; the read must throw rather than return the part it got.
    MemoryInputStream truncated(w.data().data(), w.data().data() + w.size() - 1);
    EXPECT_THROW(readString(truncated, 0xFFFFFFFFu), IOFormatException);

    MemoryInputStream raw(body.data(), body.data() + body.size());
    EXPECT_EQ(readBytes(raw, body.size()), body);
    MemoryInputStream shortRaw(body.data(), body.data() + body.size());
    EXPECT_THROW(readBytes(shortRaw, body.size() + 1), IOFormatException);
    // A zero count returns an empty vector without needing any data.
    EXPECT_TRUE(readBytes(shortRaw, 0).empty());
}
