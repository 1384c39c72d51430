#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/util/LzDecompressor.h"
#include "tests/support/LzWriter.h"

using lumo::util::decompressLz;
using velmarin::test::compressLz;
using velmarin::test::LzWriter;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    Bytes out;
    std::size_t written = 0;
    std::size_t consumed = 0;
    bool ended = false;
};

// The source is copied to a buffer of its exact size and the output has exactly
// the capacity given, so ASan sees any access past either end.
Decoded decodeLz(const Bytes& packed, std::size_t capacity) {
    Decoded d;
    auto source = std::make_unique<std::uint8_t[]>(packed.size());
    std::copy(packed.begin(), packed.end(), source.get());
    auto out = std::make_unique<std::uint8_t[]>(capacity);
    d.ended = decompressLz({source.get(), packed.size()}, {out.get(), capacity}, &d.written, &d.consumed);
    d.out.assign(out.get(), out.get() + d.written);
    return d;
}

Bytes lzRandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(LzDecompressorTest, EndMarkerAloneDecodesToNothing) {
    const Decoded d = decodeLz({0x00, 0x00, 0xFF}, 0);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.written, 0u);
    EXPECT_EQ(d.consumed, 3u);
    // Bytes after the marker are not read.
    EXPECT_EQ(decodeLz({0x00, 0x00, 0xFF, 0x12, 0x34}, 0).consumed, 3u);
}

TEST(LzDecompressorTest, HandBuiltStreams) {
    // Literal 'A' (bit 1), short match 0 0 0 with byte 0 (distance 1), end 0 0 0 0xFF.
    // Flag bits, least significant first: 1 000 000 -> 0x0001.
    Decoded d = decodeLz({0x01, 0x00, 'A', 0x00, 0xFF}, 3);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.out, (Bytes{'A', 'A', 'A'}));
    EXPECT_EQ(d.consumed, 5u);

    // Sixteen literals use up the first flag word; the seventeenth bit comes from a
    // second word that sits right after the sixteenth literal byte.
    Bytes packed{0xFF, 0xFF};
    for (int i = 0; i < 16; ++i) packed.push_back(static_cast<std::uint8_t>(i));
    packed.insert(packed.end(), {0x00, 0x00, 0xFF});
    d = decodeLz(packed, 16);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.written, 16u);
    EXPECT_EQ(d.consumed, packed.size());

    // Long match 0 1, a0 = 0, base-1 bit 1, byte 4 -> distance 5; length bit 1 -> 3.
    LzWriter w;
    for (std::uint8_t c : {'a', 'b', 'c', 'd', 'e'}) w.literal(c);
    for (unsigned b : {0u, 1u, 0u, 1u}) w.bit(b);
    w.byte(4);
    w.bit(1);
    w.end();
    EXPECT_EQ(w.bytes()[0], 0x5F);  // bits 0-7, lowest first: 1 1 1 1 1 0 1 0
    EXPECT_EQ(decodeLz(w.bytes(), 8).out, (Bytes{'a', 'b', 'c', 'd', 'e', 'a', 'b', 'c'}));
}

// Each distance base and length class, written as raw flag bits and data bytes
// exactly as the format lays them out, against a random 8,192-byte history.
TEST(LzDecompressorTest, EveryMatchCode) {
    struct Case {
        std::vector<unsigned> bits;
        std::vector<std::uint8_t> bytesAfterBits;  // distance byte
        std::vector<unsigned> lengthBits;
        std::vector<std::uint8_t> lengthBytes;
        std::size_t distance, length;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0xFE}, {}, {}, 255, 2},
        {{0, 0, 0}, {0x00}, {}, {}, 1, 2},
        {{0, 0, 1, 0, 0, 0}, {0x00}, {}, {}, 256, 2},
        {{0, 0, 1, 1, 1, 1}, {0xFF}, {}, {}, 2303, 2},
        {{0, 0, 1, 1, 0, 0}, {0x05}, {}, {}, 256 + 0x405, 2},
        {{0, 1, 0, 1}, {0x00}, {1}, {}, 1, 3},
        {{0, 1, 1, 1}, {0xFF}, {0, 1}, {}, 512, 4},
        {{0, 1, 0, 0, 1}, {0x00}, {0, 0, 1}, {}, 513, 5},
        {{0, 1, 1, 0, 1}, {0xFF}, {0, 0, 0, 1}, {}, 1024, 6},
        {{0, 1, 0, 0, 0, 0, 1}, {0x00}, {0, 0, 0, 0, 1, 0}, {}, 1025, 7},
        {{0, 1, 1, 0, 0, 1, 1}, {0xFF}, {0, 0, 0, 0, 1, 1}, {}, 2048, 8},
        {{0, 1, 0, 0, 0, 0, 0, 0, 1}, {0x00}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 2049, 9},
        {{0, 1, 1, 0, 0, 1, 0, 1, 1}, {0xFF}, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {}, 4096, 16},
        {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00}, {0, 0, 0, 0, 0, 1}, {0x00}, 4097, 17},
        {{0, 1, 1, 0, 0, 1, 0, 1, 0, 1}, {0xFF}, {0, 0, 0, 0, 0, 1}, {0xFF}, 8192, 272},
        {{0, 1, 1, 0, 0, 0, 0, 0, 0, 1}, {0x34}, {0, 0, 0, 0, 0, 0, 1, 0, 1}, {}, 4097 + 0x934, 14},
    };
    const Bytes history = lzRandomBytes(8192, 7);
    for (const Case& c : cases) {
        LzWriter w;
        for (std::uint8_t b : history) w.literal(b);
        for (unsigned b : c.bits) w.bit(b);
        for (std::uint8_t b : c.bytesAfterBits) w.byte(b);
        for (unsigned b : c.lengthBits) w.bit(b);
        for (std::uint8_t b : c.lengthBytes) w.byte(b);
        w.end();

        Bytes expected = history;
        for (std::size_t i = 0; i < c.length; ++i) expected.push_back(expected[expected.size() - c.distance]);
        const Decoded d = decodeLz(w.bytes(), expected.size());
        EXPECT_TRUE(d.ended) << c.distance << "/" << c.length;
        EXPECT_EQ(d.out, expected) << c.distance << "/" << c.length;
        EXPECT_EQ(d.consumed, w.bytes().size());

        // The writer's own token for the same match is the same bit sequence.
        LzWriter byToken;
        for (std::uint8_t b : history) byToken.literal(b);
        byToken.match(c.distance, c.length);
        byToken.end();
        EXPECT_EQ(byToken.bytes(), w.bytes()) << c.distance << "/" << c.length;
    }
}

TEST(LzDecompressorTest, OverlappingMatchRepeatsTheLastBytes) {
    LzWriter w;
    w.literal('x');
    w.literal('y');
    w.match(2, 9);
    w.end();
    EXPECT_EQ(decodeLz(w.bytes(), 11).out, (Bytes{'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'x'}));

    // Distances around the width of a wide copy, with and without room behind the output.
    const Bytes seed = lzRandomBytes(9, 5);
    for (std::size_t distance : {7u, 8u, 9u}) {
        LzWriter v;
        for (std::size_t i = 0; i < distance; ++i) v.literal(seed[i]);
        v.match(distance, 30);
        v.end();
        Bytes expected(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(distance));
        for (int i = 0; i < 30; ++i) expected.push_back(expected[expected.size() - distance]);
        EXPECT_EQ(decodeLz(v.bytes(), expected.size()).out, expected) << distance;
        EXPECT_EQ(decodeLz(v.bytes(), expected.size() + 100).out, expected) << distance;
    }
}

TEST(LzDecompressorTest, RoundTrips) {
    Bytes text;
    for (const char* name : {"/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/GPL-2",
                             "/usr/share/common-licenses/Apache-2.0"}) {
        const Bytes part = readFile(name);
        text.insert(text.end(), part.begin(), part.end());
    }
    ASSERT_GT(text.size(), 50000u) << "the licence texts Debian ships are missing";

    Bytes repetitive(300000);
    for (std::size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = static_cast<std::uint8_t>((i / 7) % 13);

    const std::vector<Bytes> inputs{text, lzRandomBytes(1 << 20, 1), repetitive, Bytes(70000, 0), Bytes{},
                                    Bytes{42}};
    for (const Bytes& input : inputs) {
        const Bytes packed = compressLz(input);
        const Decoded d = decodeLz(packed, input.size());
        EXPECT_TRUE(d.ended) << input.size();
        EXPECT_EQ(d.consumed, packed.size());
        EXPECT_TRUE(d.out == input) << "input of " << input.size() << " bytes differs after decoding";
    }
    EXPECT_LT(compressLz(text).size(), text.size() / 2);
}

TEST(LzDecompressorTest, StopsAtEveryBound) {
    // A reference before the start of the output: 'A', then distance 2.
    LzWriter early;
    early.literal('A');
    early.match(2, 2);
    early.end();
    Decoded d = decodeLz(early.bytes(), 10);
    EXPECT_FALSE(d.ended);
    EXPECT_EQ(d.out, Bytes{'A'});

    // A match that does not fit the capacity writes nothing of itself.
    LzWriter big;
    big.literal('B');
    big.match(1, 20);
    big.end();
    d = decodeLz(big.bytes(), 10);
    EXPECT_FALSE(d.ended);
    EXPECT_EQ(d.written, 1u);
    d = decodeLz(big.bytes(), 21);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.written, 21u);

    // Literals past the capacity.
    const Bytes packed = compressLz(lzRandomBytes(100, 3));
    d = decodeLz(packed, 99);
    EXPECT_FALSE(d.ended);
    EXPECT_EQ(d.written, 99u);

    // Every cut of a stream stops inside the source and never claims the end.
    for (std::size_t cut = 0; cut < packed.size(); ++cut) {
        d = decodeLz(Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut)), 100);
        EXPECT_FALSE(d.ended) << cut;
        EXPECT_LE(d.consumed, cut);
    }
    EXPECT_FALSE(decodeLz({}, 0).ended);
}

TEST(LzDecompressorTest, DamagedStreamsStayInBounds) {
    const Bytes original = readFile("/usr/share/common-licenses/GPL-2");
    ASSERT_FALSE(original.empty());
    const Bytes packed = compressLz(original);
    std::mt19937 rng(11);
    constexpr std::uint8_t kGuard = 0xA5;
    for (int round = 0; round < 2000; ++round) {
        Bytes damaged = packed;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        if (rng() % 4 == 0) damaged.resize(rng() % damaged.size());
        const std::size_t capacity = rng() % 2 ? original.size() : rng() % (original.size() + 1);

        // Guard bytes behind the capacity must survive.
        Bytes out(capacity + 64, kGuard);
        std::size_t written = 0, consumed = 0;
        auto source = std::make_unique<std::uint8_t[]>(damaged.size());
        std::copy(damaged.begin(), damaged.end(), source.get());
        decompressLz({source.get(), damaged.size()}, {out.data(), capacity}, &written, &consumed);
        ASSERT_LE(written, capacity);
        ASSERT_LE(consumed, damaged.size());
        ASSERT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(capacity), out.end(),
                                [](std::uint8_t b) { return b == kGuard; }))
            << "round " << round;
    }
}

TEST(LzDecompressorTest, GetFlagLoadsWordsAsNeeded) {
    const std::uint8_t words[] = {0x05, 0x80, 0x01};
    const std::uint8_t* cursor = words;
    std::uint32_t flags = 0;
    std::vector<int> bits;
    for (int i = 0; i < 16; ++i) bits.push_back(lumo::util::decompressLzGetFlag(cursor, words + 3, flags));
    EXPECT_EQ(cursor, words + 2);
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // One byte left is not a word.
    EXPECT_EQ(lumo::util::decompressLzGetFlag(cursor, words + 3, flags), -1);
    EXPECT_EQ(cursor, words + 2);
}
