/*
 * Tests EasyEncryptStream and EasyDecryptStream against the reference bytes from scrambledBody.
 * Both wrap another stream and scramble or unscramble its bytes with a sequence driven by a key.
 * The encrypt stream passes bulk writes on in pieces of at most 1024 bytes. Both streams must keep
 * the key sequence in step with each byte position across single-byte calls, skips and end-of-data
 * results. Only the key's low byte counts, and errors from the wrapped stream reach the caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/EasyDecryptStream.h"
#include "platform/io/EasyEncryptStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScrambledBody.h"

using namespace lumo::io;

namespace {

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // Keeps the low byte of each 32-bit draw; the fixed seeds make the data the same on every run.
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

// Remembers the size of every bulk write it receives.
class PieceRecorder : public OutputStream {
public:
    using OutputStream::write;
    // Records each bulk write's size in pieces, so the test can check how the encrypt stream
    // splits its output.
    void write(const void* buffer, std::size_t count) override {
        pieces.push_back(count);
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
    }
    // Single-byte writes are counted separately so the test can tell the two paths apart.
    void write(int b) override {
        singles++;
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    // flush and close only count or mark, showing whether the encrypt stream forwards them.
    void flush() override { flushes++; }
    void close() override { closed = true; }

    std::vector<std::size_t> pieces;
    std::vector<std::uint8_t> bytes;
    int singles = 0;
    int flushes = 0;
    bool closed = false;
};

std::vector<std::uint8_t> scrambleThroughStream(const std::vector<std::uint8_t>& plain, std::uint32_t key) {
    ByteArrayOutputStream sink;
    EasyEncryptStream out(sink, key);
    // Scrambles in one bulk write; the sink is copied right away, with no flush, and the test
    // expects every byte to be there already.
    out.write(plain.data(), plain.size());
    return {sink.data(), sink.data() + sink.size()};
}

std::vector<std::uint8_t> unscramble(const std::vector<std::uint8_t>& stored, std::uint32_t key) {
    MemoryInputStream source(stored.data(), stored.data() + stored.size());
    EasyDecryptStream in(source, key);
    // The buffer is larger than the data, so the count that read returns, not the buffer size,
    // decides the result's length.
    std::vector<std::uint8_t> plain(stored.size() + 10);
    plain.resize(in.read(plain.data(), plain.size()));
    return plain;
}

TEST(ScrambleStreamTest, RoundTripsWithTheSameKeyAndDiffersWithAnother) {
    std::mt19937 rng(99);
    // 1023, 1024 and 1025 sit around the 1024-byte piece size, and 2500 and 5000 span several
    // pieces.
    for (const std::size_t n : {1u, 2u, 1023u, 1024u, 1025u, 2500u, 5000u}) {
        const auto plain = randomBytes(rng, n);
        for (const std::uint32_t key : {0u, 1u, 0x7Fu, 0xFFu, 0x12345678u}) {
            const auto stored = scrambleThroughStream(plain, key);
            ASSERT_EQ(stored, velmarin::test::scrambledBody(plain, key)) << n << " " << key;
            EXPECT_EQ(unscramble(stored, key), plain) << n << " " << key;
            // The checks that the output differs from the plain data and that the next key fails
            // to decode are made only for 16 bytes or more.
            if (n >= 16) {
                EXPECT_NE(stored, plain);
                EXPECT_NE(unscramble(stored, key + 1), plain);
            }
        }
    }
}

TEST(ScrambleStreamTest, OnlyTheLowByteOfTheKeyCounts) {
    const std::vector<std::uint8_t> plain(64, 0x41);
    // 0x1234AB and 0xAB share the low byte 0xAB, so they scramble alike.
    EXPECT_EQ(scrambleThroughStream(plain, 0x1234AB), scrambleThroughStream(plain, 0xAB));
}

TEST(ScrambleStreamTest, KeyZeroStillScrambles) {
    const std::vector<std::uint8_t> plain(32, 0);
    const auto stored = scrambleThroughStream(plain, 0);
    EXPECT_NE(stored, plain);
    // The first stored byte of 32 zeros matches the first byte of a one-byte body, so it depends
    // only on the key and its position.
    EXPECT_EQ(stored[0], velmarin::test::scrambledBody({0}, 0)[0]);
}

TEST(ScrambleStreamTest, BodyIsWrittenInPiecesOfTheBufferSize) {
    std::mt19937 rng(5);
    const auto plain = randomBytes(rng, 2500);
    PieceRecorder sink;
    EasyEncryptStream out(sink, 0x42);
    // A zero-length write sends nothing; the 2500 bytes then go out as 1024 + 1024 + 452.
    out.write(plain.data(), 0);
    out.write(plain.data(), plain.size());
    EXPECT_EQ(sink.pieces, (std::vector<std::size_t>{1024, 1024, 452}));
    EXPECT_EQ(sink.singles, 0);

    // A single byte goes straight through, continuing the same key sequence.
    out.write(0x99);
    EXPECT_EQ(sink.singles, 1);
    auto all = plain;
    all.push_back(0x99);
    EXPECT_EQ(sink.bytes, velmarin::test::scrambledBody(all, 0x42));

    out.flush();
    out.close();
    EXPECT_EQ(sink.flushes, 1);
    // flush reaches the sink once, but close leaves the wrapped stream open.
    EXPECT_FALSE(sink.closed);

    // Decrypts only the first 2500 bytes, leaving out the 0x99; a 3000-byte read returns the 2500
    // available, and a zero-byte read returns 0.
    MemoryInputStream source(sink.bytes.data(), sink.bytes.data() + 2500);
    EasyDecryptStream in(source, 0x42);
    std::vector<std::uint8_t> back(3000);
    EXPECT_EQ(in.read(back.data(), 3000), 2500u);
    back.resize(2500);
    EXPECT_EQ(back, plain);
    EXPECT_EQ(in.read(back.data(), 0), 0u);
}

TEST(ScrambleStreamTest, SingleByteReadsSkipsAndTheEndKeepTheKeyInStep) {
    const std::vector<std::uint8_t> plain = {10, 20, 30, 40, 50};
    const auto stored = velmarin::test::scrambledBody(plain, 7);
    MemoryInputStream source(stored.data(), stored.data() + stored.size());
    EasyDecryptStream in(source, 7);
    EXPECT_EQ(in.read(), 10);
    // Skipping 20 and 30 moves the key past them, so the next byte decodes to 40.
    EXPECT_EQ(in.skip(2), 2);  // the key advances over skipped bytes
    EXPECT_EQ(in.read(), 40);
    std::uint8_t last = 0;
    // A bulk read after single-byte calls continues the same key sequence.
    EXPECT_EQ(in.read(&last, 1), 1u);
    EXPECT_EQ(last, 50);
    EXPECT_EQ(in.read(), -1);
    in.close();
}

TEST(ScrambleStreamTest, EndOfDataLeavesTheKeyUntouched) {
    // After -1 from the wrapped stream, the next byte still decodes with the
    // key of its own position.
    class Flaky : public InputStream {
    public:
        explicit Flaky(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
        using InputStream::read;
        // Returns -1 before each real byte, and always returns -1 once its bytes run out.
        int read() override {
            if (hiccup_) {
                hiccup_ = false;
                return -1;
            }
            hiccup_ = true;
            return at_ < bytes_.size() ? bytes_[at_++] : -1;
        }

    private:
        std::vector<std::uint8_t> bytes_;
        std::size_t at_ = 0;
        bool hiccup_ = false;
    };
    const std::vector<std::uint8_t> plain = {1, 2, 3};
    Flaky source(velmarin::test::scrambledBody(plain, 200));
    EasyDecryptStream in(source, 200);
    // Each -1 between bytes must leave the key where it was, so 2 and 3 decode with the keys of
    // their own positions.
    EXPECT_EQ(in.read(), 1);
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(), 2);
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(), 3);
}

TEST(ScrambleStreamTest, ErrorsOfTheWrappedStreamPassThrough) {
    class Failing : public OutputStream {
    public:
        using OutputStream::write;
        // Only the single-byte write is overridden, and it always throws; the test expects both
        // the bulk and single-byte writes of the encrypt stream to pass the IOException on.
        void write(int) override { throw IOException(); }
    };
    Failing sink;
    EasyEncryptStream out(sink, 1);
    const std::uint8_t bytes[4] = {};
    EXPECT_THROW(out.write(bytes, 4), IOException);
    EXPECT_THROW(out.write(1), IOException);
}

}  // namespace
