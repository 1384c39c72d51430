// Code pointers written against one build of the code and read against the
// same or a rebuilt one.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/CodePointer.h"
#include "tests/support/ByteWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::ByteWriter;

// A fixed seed makes every run see the same bytes.
Bytes randomCode(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes code(size);
    for (auto& b : code) b = static_cast<std::uint8_t>(byte(rng));
    return code;
}

tov::CodeZone zone(std::string name, std::uint32_t position, std::vector<tov::ZoneAnchorBlock> blocks = {}) {
    return tov::CodeZone{std::move(name), position, std::move(blocks)};
}

tov::ZoneAnchorBlock block(std::uint32_t base, std::uint32_t firstKey, std::vector<std::uint32_t> offsets) {
    tov::ZoneAnchorBlock b;
    b.base = base;
    b.firstKey = firstKey;
    b.offsets = std::move(offsets);
    return b;
}

// Encodes one pointer to position against code and zones, then returns the written bytes.
Bytes write(const Bytes& code, const std::vector<tov::CodeZone>& zones, std::int32_t position,
            const tov::CodePointerOptions& options = {}) {
    lumo::io::ByteArrayOutputStream out;
    tov::writeCodePointer(out, tov::CodeSpace{code, zones}, options, position);
    return Bytes(out.data(), out.data() + out.size());
}

// The position read back, or nothing when the pointer is refused.
std::optional<std::int32_t> read(const Bytes& saved, const Bytes& code, const std::vector<tov::CodeZone>& zones,
                                 const tov::CodePointerOptions& options = {}) {
    // A format exception from the reader becomes nullopt, so refused pointers can sit in the
    // expectations.
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    try {
        return tov::readCodePointer(in, tov::CodeSpace{code, zones}, options);
    } catch (const lumo::io::IOFormatException&) {
        return std::nullopt;
    }
}

// Writes a zone name as it appears inside a pointer: a u32 length followed by the ASCII bytes.
Bytes name(std::string_view text) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(text.size())).ascii(text);
    return w.data();
}

// There are three forms: kind 0 is a raw position, kind 1 a zone with an offset and context bytes,
// kind 2 a zone with an anchor key and a distance.
TEST(CodePointerTest, WrittenForms) {
    const Bytes code = randomCode(1000, 1);
    const std::vector<tov::CodeZone> anchored = {zone("main", 300, {block(0, 40, {0, 100, 200})})};

    EXPECT_EQ(write(code, {}, 123), ByteWriter().u8(0).u32(123).data()) << "no zones: raw";
    EXPECT_EQ(write(code, {}, -1), ByteWriter().u8(0).i32(-1).data());
    // Position 450 is 150 into "main". The nearest anchor at or before it is offset 100, the
    // second key of the block (40 + 1 = 41), and the distance from it is 50.
    EXPECT_EQ(write(code, anchored, 450), ByteWriter().u8(2).bytes(name("main")).u32(41).u32(50).data())
        << "anchor of offset 100, distance 50";
    EXPECT_EQ(write(code, anchored, 299), ByteWriter().u8(0).u32(299).data()) << "before the first zone";

    // No anchor at or before: the zone, the offset and the bytes around.
    const std::vector<tov::CodeZone> plain = {zone("a", 100), zone("b", 400)};
    // The options are 3 bytes back, 5 forward, then the matching lengths 2 and 4.
    const tov::CodePointerOptions small{3, 5, 2, 4};
    ByteWriter expected;
    // Position 250 is 150 into "a"; its context runs from 250 - 3 = 247 for 3 + 5 = 8 bytes.
    expected.u8(1).bytes(name("a")).u32(150).u32(3).u32(5).bytes(&code[247], 8);
    EXPECT_EQ(write(code, plain, 250, small), expected.data());
    // Context clipped at the zone's start and end.
    ByteWriter clipped;
    // Position 101 sits in "a", which spans 100 to 103. The back length drops to 1 and the forward
    // length to 3, so 4 bytes are taken from 100.
    clipped.u8(1).bytes(name("a")).u32(1).u32(1).u32(3).bytes(&code[100], 4);
    EXPECT_EQ(write(code, {zone("a", 100), zone("b", 104)}, 101, small), clipped.data());
    // An unnamed zone takes its context from the whole code.
    ByteWriter unnamed;
    // Here the offset is 250 from the code's start, and the forward bytes run past zone b's start
    // at 252 without being cut.
    unnamed.u8(1).bytes(name("")).u32(250).u32(3).u32(5).bytes(&code[247], 8);
    EXPECT_EQ(write(code, {zone("", 100), zone("b", 252)}, 250, small), unnamed.data());
}

TEST(CodePointerTest, RoundTripsOnUnchangedCode) {
    const Bytes code = randomCode(2000, 2);
    const std::vector<tov::CodeZone> zones = {zone("a", 0), zone("b", 700, {block(50, 0, {0, 10})}), zone("", 1500)};
    // The positions cover -1, each zone's edges, and 2000, the end of the code.
    for (std::int32_t position : {-1, 0, 1, 255, 256, 699, 700, 749, 750, 1000, 1499, 1500, 1999, 2000}) {
        EXPECT_EQ(read(write(code, zones, position), code, zones), position) << position;
    }
}

TEST(CodePointerTest, ReadCases) {
    const Bytes code = randomCode(1000, 3);
    const std::vector<tov::CodeZone> zones = {zone("a", 100), zone("b", 400)};
    // These are 20 bytes around 250, which fits offset 150 in "a" with 10 back and 10 forward.
    const Bytes context(code.begin() + 240, code.begin() + 260);
    struct Case {
        const char* what;
        Bytes saved;
        std::optional<std::int32_t> expected;
    };
    // Raw positions must lie from -1 up to the code size. Kinds above 2, empty input, unknown zone
    // names and context lengths over 65536 are refused. A context one byte short of its lengths is
    // refused, and so is an anchor key that zone "a" lacks. Without context, the offset counts
    // from the named zone's start, or from the code's start for an unnamed one: 400 + 7 = 407.
    const Case cases[] = {
        {"raw -1", ByteWriter().u8(0).i32(-1).data(), -1},
        {"raw at the end of the code", ByteWriter().u8(0).u32(1000).data(), 1000},
        {"raw beyond the code", ByteWriter().u8(0).u32(1001).data(), std::nullopt},
        {"raw negative", ByteWriter().u8(0).i32(-2).data(), std::nullopt},
        {"kind 3", ByteWriter().u8(3).u32(0).data(), std::nullopt},
        {"no kind byte", Bytes{}, std::nullopt},
        {"no context: zone + offset", ByteWriter().u8(1).bytes(name("b")).u32(7).u32(0).u32(0).data(), 407},
        {"no context, no zone", ByteWriter().u8(1).bytes(name("")).u32(7).u32(0).u32(0).data(), 7},
        {"missing zone", ByteWriter().u8(1).bytes(name("gone")).u32(7).u32(0).u32(0).data(), std::nullopt},
        {"context too long", ByteWriter().u8(1).bytes(name("a")).u32(7).u32(65537).u32(0).data(), std::nullopt},
        {"short context", ByteWriter().u8(1).bytes(name("a")).u32(150).u32(10).u32(10).zeros(19).data(),
         std::nullopt},
        {"unchanged context", ByteWriter().u8(1).bytes(name("a")).u32(150).u32(10).u32(10).bytes(context).data(), 250},
        {"anchor key missing", ByteWriter().u8(2).bytes(name("a")).u32(5).u32(0).data(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.saved, code, zones), c.expected) << c.what;
}

TEST(CodePointerTest, AnchorsMapKeysOntoTheirNewPositions) {
    const Bytes code = randomCode(1000, 4);
    const std::vector<tov::CodeZone> before = {zone("z", 100, {block(0, 7, {0, 100, 200})})};
    const std::vector<tov::CodeZone> after = {zone("z", 160, {block(0, 7, {0, 130, 260})})};
    // Position 250 is 150 into "z", so it is saved as key 8 plus 50.
    const Bytes saved = write(code, before, 250);
    // In the new layout key 8 sits at offset 130 in a zone starting at 160, which gives 160 + 130
    // + 50.
    EXPECT_EQ(read(saved, code, after), 160 + 130 + 50);
}

TEST(CodePointerTest, InsertedBytesMoveThePosition) {
    const Bytes code = randomCode(1000, 5);
    const std::vector<tov::CodeZone> zones = {zone("a", 100), zone("b", 600)};
    const Bytes saved = write(code, zones, 400);

    Bytes rebuilt = code;
    // Ten bytes inserted at 300, inside "a" and before 400, push both the position and zone b's
    // start by 10.
    rebuilt.insert(rebuilt.begin() + 300, 10, 0xEE);
    const std::vector<tov::CodeZone> moved = {zone("a", 100), zone("b", 610)};
    EXPECT_EQ(read(saved, rebuilt, moved), 410);

    // Deleted bytes move it back; a changed byte far from it does not matter.
    Bytes shortened = code;
    shortened.erase(shortened.begin() + 200, shortened.begin() + 205);
    // Index 380 of the shortened code is byte 385 of the original, and 395 is still found.
    shortened[380] ^= 0xFF;
    EXPECT_EQ(read(saved, shortened, {zone("a", 100), zone("b", 595)}), 395);
}

TEST(CodePointerTest, APositionThatStartsAMatchingRunIsNotMapped) {
    const Bytes code = randomCode(1000, 6);
    const std::vector<tov::CodeZone> zones = {zone("a", 100), zone("b", 600)};
    const Bytes saved = write(code, zones, 400);

    // Everything before the position changed: its byte starts the only run.
    Bytes rebuilt = code;
    // Every byte of "a" before 400 is altered, and three bytes are then inserted at 300.
    for (std::size_t i = 100; i < 400; ++i) rebuilt[i] ^= 0x5A;
    rebuilt.insert(rebuilt.begin() + 300, 3, 0);
    // The read refuses the pointer instead of guessing 403.
    EXPECT_EQ(read(saved, rebuilt, {zone("a", 100), zone("b", 603)}), std::nullopt);
}

TEST(CodePointerTest, WithoutMatchingLengthsTheOffsetIsTrusted) {
    const Bytes code = randomCode(1000, 7);
    const std::vector<tov::CodeZone> zones = {zone("a", 100)};
    const Bytes saved = write(code, zones, 400);
    Bytes rebuilt = code;
    rebuilt.insert(rebuilt.begin() + 300, 10, 0);
    // With both matching lengths at 0, the saved offset 300 is used unchanged, giving 400. The
    // default options follow the inserted bytes to 410.
    EXPECT_EQ(read(saved, rebuilt, zones, tov::CodePointerOptions{256, 256, 0, 0}), 400);
    EXPECT_EQ(read(saved, rebuilt, zones), 410);
}

TEST(CodePointerTest, ContextOptionsBeyondWhatReadersAcceptAreClipped) {
    const Bytes code = randomCode(200000, 8);
    const std::vector<tov::CodeZone> zones = {zone("a", 0)};
    const Bytes saved = write(code, zones, 100000, tov::CodePointerOptions{1 << 20, -5, 2, 4});
    // The size is 1 kind byte, 5 for the name "a", 12 for the offset and two lengths, and 65536
    // bytes of context. That total holds even though the back length asked for is 1 << 20 and the
    // forward length is negative.
    EXPECT_EQ(saved.size(), 1 + 4 + 1 + 12 + 65536u);
    EXPECT_EQ(read(saved, code, zones), 100000);
}

TEST(CodePointerTest, ZoneLookups) {
    const Bytes code(500);
    const std::vector<tov::CodeZone> zones = {zone("a", 100), zone("b", 200), zone("a", 300)};
    const tov::CodeSpace space{code, zones};
    struct Case {
        std::int64_t position;
        std::uint32_t zone;
    };
    // Positions before the first zone, at -1, or at the end of the code give 3, the zone count. A
    // zone reaches up to the next zone's start.
    for (const Case& c : {Case{-1, 3}, Case{0, 3}, Case{99, 3}, Case{100, 0}, Case{199, 0}, Case{200, 1},
                          Case{300, 2}, Case{499, 2}, Case{500, 3}}) {
        EXPECT_EQ(space.zoneIndexAt(c.position), c.zone) << c.position;
    }
    EXPECT_EQ((tov::CodeSpace{code, {}}.zoneIndexAt(10)), 0u);
    // With the name "a" used twice, the first zone with that name is found. Unknown or empty names
    // give the count.
    EXPECT_EQ(space.zoneIndexByName("a"), 0u);
    EXPECT_EQ(space.zoneIndexByName("b"), 1u);
    EXPECT_EQ(space.zoneIndexByName("ab"), 3u);
    EXPECT_EQ(space.zoneIndexByName(""), 3u);
}

TEST(CodePointerTest, AnchorLookups) {
    // Block one puts keys 100, 101 and 102 at 10, 15 and 30. Block two puts keys 200 and 201 at 52
    // and 54.
    const tov::CodeZone z = zone("z", 0, {block(10, 100, {0, 5, 20}), block(50, 200, {2, 4})});
    struct Case {
        std::int64_t relative;
        std::optional<std::pair<std::int64_t, std::uint32_t>> anchor;
    };
    const Case cases[] = {
        {9, std::nullopt}, {10, std::pair{10, 100}}, {14, std::pair{10, 100}}, {15, std::pair{15, 101}},
        {49, std::pair{30, 102}}, {51, std::nullopt}, {52, std::pair{52, 200}}, {1000, std::pair{54, 201}},
    };
    for (const Case& c : cases) {
        const auto found = z.findAnchorAtOrBefore(c.relative);
        ASSERT_EQ(found.has_value(), c.anchor.has_value()) << c.relative;
        if (found) {
            EXPECT_EQ(found->position, c.anchor->first) << c.relative;
            EXPECT_EQ(found->key, c.anchor->second) << c.relative;
        }
    }
    EXPECT_EQ(z.findAnchorByKey(102)->position, 30);
    EXPECT_EQ(z.findAnchorByKey(201)->position, 54);
    // Key 103 lies past block one's three keys, and key 99 comes before its first key.
    EXPECT_FALSE(z.findAnchorByKey(103).has_value());
    EXPECT_FALSE(z.findAnchorByKey(99).has_value());
}

}  // namespace
