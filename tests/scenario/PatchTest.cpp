/*
 * Checks the patch machinery from the bottom up: applyDifference builds a new body from control
 * entries that add difference bytes onto old bytes, copy extra bytes and seek in the old body;
 * applyDifferenceRecord unpacks and checks whole difference records; and readPatchChunk with
 * rebuildPatchedBody turns a base chunk stream and a patch into new chunk bodies. The helpers
 * build raw input by hand: controlBlock lays out entries, chunks lays out a tag-length-body stream
 * closed by ENDS, and rebuild reads the base name first and then one chunk from each stream per
 * step until the end chunk. Every refusal must surface as false or as IOFormatException.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/file/PatchChunkReader.h"
#include "scenario/file/PatchDifference.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/LzWriter.h"
#include "tests/support/PatchWriter.h"

using velmarin::test::ByteWriter;
using velmarin::test::PatchWriter;
using Bytes = std::vector<std::uint8_t>;
using Entry = PatchWriter::ControlEntry;

namespace {

Bytes randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng() % 7);  // few values, so packing pays
    return b;
}

// Each entry becomes 12 little-endian bytes in field order: u32 bytes to add, u32 bytes to copy,
// then the signed seek.
Bytes controlBlock(const std::vector<Entry>& entries) {
    ByteWriter w;
    for (const Entry& e : entries) w.u32(e.add).u32(e.copy).i32(e.seek);
    return w.take();
}

// The body, or nullopt when the difference is refused.
std::optional<Bytes> apply(const Bytes& old, std::size_t newSize, const std::vector<Entry>& entries,
                           const Bytes& difference, const Bytes& extra) {
    // The output is sized to the new body before applying, so applyDifference can refuse entries
    // that would overrun it or leave part of it unwritten.
    Bytes out(newSize);
    const Bytes control = controlBlock(entries);
    if (!tov::applyDifference(old, out, entries.size(), control, difference, extra)) return std::nullopt;
    return out;
}

// Chunks after a scenario or patch header: tag, length, body; then "ENDS".
Bytes chunks(const std::vector<std::pair<std::string, Bytes>>& list) {
    ByteWriter w;
    for (const auto& [tag, body] : list) w.tag(tag).u32(static_cast<std::uint32_t>(body.size())).bytes(body);
    w.tag("ENDS").u32(0);
    return w.take();
}

// A stand-in for the code chunk's scrambling: any reversible change shows that
// the reader's caller gets the stored bytes and the writer scrambles the record.
void flip(Bytes& b) {
    // XOR with one constant undoes itself, so flipping stored bytes a second time gives back the
    // plain bytes.
    for (auto& v : b) v ^= 0x5A;
}

std::uint32_t tagOf(const char (&s)[5]) {
    // Packs the four characters little-endian, first character in the low byte, so the result can
    // be compared with the chunk.tag the reader reports.
    return static_cast<std::uint32_t>(s[0]) | (s[1] << 8) | (s[2] << 16) | (static_cast<std::uint32_t>(s[3]) << 24);
}

// Reads a patch (the bytes after its header) against a base (the bytes after
// its header) the way the scenario reader does, unscrambling "CODE" with flip.
std::vector<std::pair<std::uint32_t, Bytes>> rebuild(const Bytes& base, const Bytes& patch,
                                                     std::string* baseName = nullptr) {
    lumo::io::MemoryInputStream b(base.data(), base.data() + base.size());
    lumo::io::MemoryInputStream p(patch.data(), patch.data() + patch.size());
    // The patch opens with its base's name, which has to be read before any chunk.
    const std::string name = tov::readPatchBaseName(p);
    if (baseName) *baseName = name;
    std::vector<std::pair<std::uint32_t, Bytes>> out;
    for (;;) {
        // Each call takes one chunk from the base stream and its counterpart from the patch
        // stream, so the two streams advance in step.
        tov::PatchChunk chunk = tov::readPatchChunk(b, p);
        if (chunk.isEnd()) return out;
        const std::uint32_t tag = chunk.tag;
        // CODE is stored scrambled in both files, so both halves are unscrambled before
        // rebuilding, since the writer differenced plain code.
        if (tag == tagOf("CODE")) {
            flip(chunk.base);
            flip(chunk.patch);
        }
        out.emplace_back(tag, tov::rebuildPatchedBody(std::move(chunk)));
    }
}

// Drops the 8-byte file header, a 4-byte magic and a u32, leaving only the chunk stream.
Bytes afterHeader(const Bytes& file) { return Bytes(file.begin() + 8, file.end()); }

}  // namespace

TEST(PatchDifferenceTest, ControlEntries) {
    // All cases share this 3-byte old body, so an add that starts at position 3 or later has
    // nothing to read.
    const Bytes old{10, 20, 30};
    struct Case {
        const char* what;
        std::size_t newSize;
        std::vector<Entry> entries;
        Bytes difference, extra;
        std::optional<Bytes> expected;
    };
    // Add sums old and difference bytes modulo 256, so 10 + 0xF7 gives 1 and 20 + 0xEC gives 0;
    // copy appends extra bytes. After each entry the old position moves past the added bytes and
    // then by the seek: {2,0,-2} returns to 0 for reuse, {1,0,1} skips 20, and {2,0,2} leaves 4,
    // past the end. A negative position is harmless in the last entry but fails the entry after
    // it. Unused difference, extra or new-body bytes are refused.
    const Case cases[] = {
        {"add 3, copy 2", 5, {{3, 2, 0}}, {1, 1, 1}, {0xAA, 0xBB}, Bytes{11, 21, 31, 0xAA, 0xBB}},
        {"no entries, nothing to build", 0, {}, {}, {}, Bytes{}},
        {"no entries, one byte to build", 1, {}, {}, {}, std::nullopt},
        {"additions wrap around", 2, {{2, 0, 0}}, {0xF7, 0xEC}, {}, Bytes{1, 0}},
        {"seek back and reuse", 4, {{2, 0, -2}, {2, 0, 0}}, {0, 0, 1, 1}, {}, Bytes{10, 20, 11, 21}},
        {"seek forward", 2, {{1, 0, 1}, {1, 0, 0}}, {0, 0}, {}, Bytes{10, 30}},
        {"a negative position as the last entry does no harm", 1, {{1, 0, -5}}, {0}, {}, Bytes{10}},
        {"a negative position fails the next entry", 1, {{0, 0, -1}, {0, 1, 0}}, {}, {7}, std::nullopt},
        {"add beyond the difference", 3, {{3, 0, 0}}, {1, 1}, {}, std::nullopt},
        {"add beyond the old body", 4, {{4, 0, 0}}, {1, 1, 1, 1}, {}, std::nullopt},
        {"add from a late old position", 3, {{2, 0, 2}, {1, 0, 0}}, {0, 0, 0}, {}, std::nullopt},
        {"add beyond the new body", 2, {{3, 0, 0}}, {0, 0, 0}, {}, std::nullopt},
        {"copy beyond the extra", 2, {{0, 2, 0}}, {}, {1}, std::nullopt},
        {"copy beyond the new body", 1, {{0, 2, 0}}, {}, {1, 2}, std::nullopt},
        {"difference left over", 1, {{1, 0, 0}}, {0, 0}, {}, std::nullopt},
        {"extra left over", 1, {{0, 1, 0}}, {}, {1, 2}, std::nullopt},
        {"new body left over", 3, {{1, 1, 0}}, {0}, {5}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(old, c.newSize, c.entries, c.difference, c.extra), c.expected) << c.what;

    // A count of entries larger than the control block holds is refused.
    Bytes out(5);
    const Bytes control = controlBlock({{3, 2, 0}});
    const Bytes diff{1, 1, 1}, extra{0xAA, 0xBB};
    // The control block holds one 12-byte entry but the count says 2, so the second entry would
    // have to be read past the block's end.
    EXPECT_FALSE(tov::applyDifference(old, out, 2, control, diff, extra));
}

TEST(PatchDifferenceTest, RecordsWithEveryPacking) {
    const Bytes old = randomBytes(20000, 1);
    Bytes changed = old;
    // Flips low bits in every 97th byte and then grows the body to 23,456 bytes of 9. Together
    // with a 5,000-byte prefix and an empty body, this covers changed, grown, shrunk and emptied
    // bodies.
    for (std::size_t i = 0; i < changed.size(); i += 97) changed[i] ^= 3;
    changed.resize(23456, 9);
    const Bytes shorter(old.begin(), old.begin() + 5000);
    for (const Bytes& next : {changed, shorter, Bytes{}}) {
        // All eight flag values are tried, and each record must give back exactly the new body.
        for (std::uint8_t flags = 0; flags < 8; ++flags) {
            const Bytes record = PatchWriter::makeDifferenceRecord(old, next, flags);
            EXPECT_EQ(tov::applyDifferenceRecord(record, old), next) << int(flags) << " " << next.size();
        }
    }
}

TEST(PatchDifferenceTest, MalformedRecords) {
    const Bytes old{10, 20, 30};
    // Entries, difference, extra and a new size of 5, stored unpacked with flags 0; the next
    // record is the same content with flags 7.
    const Bytes good = PatchWriter::makeDifferenceRecord({{3, 2, 0}}, {1, 1, 1}, {0xAA, 0xBB}, 5, 0);
    ASSERT_EQ(tov::applyDifferenceRecord(good, old), (Bytes{11, 21, 31, 0xAA, 0xBB}));
    const Bytes packed = PatchWriter::makeDifferenceRecord({{3, 2, 0}}, {1, 1, 1}, {0xAA, 0xBB}, 5, 7);
    ASSERT_EQ(tov::applyDifferenceRecord(packed, old), (Bytes{11, 21, 31, 0xAA, 0xBB}));

    // Overwrites a little-endian u32 at a byte offset in a copy of the record.
    auto withU32 = [](Bytes r, std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return r;
    };
    auto withByte = [](Bytes r, std::size_t offset, std::uint8_t v) {
        r[offset] = v;
        return r;
    };
    Bytes trailing = packed;
    // The first block starts after the 29-byte header, and the u32 at offset 1 gives its stored
    // size. Inserting a zero at its end and raising that size by one leaves a packed block
    // followed by one extra byte. Only packed[1], the size's low byte, is read, which is enough
    // while the block is under 256 bytes.
    trailing.insert(trailing.begin() + 29 + static_cast<std::ptrdiff_t>(packed[1]), 0x00);  // into the control block
    trailing = withU32(trailing, 1, packed[1] + 1u);

    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"a short header", Bytes(good.begin(), good.begin() + 28)},
        {"a block past the record", withU32(good, 9, 3)},
        {"an unpacked block stored at another size", withU32(good, 13, 24)},
        {"a packed block decoding short", withU32(packed, 13, 13)},
        {"a packed block decoding long", withU32(packed, 13, 11)},
        {"a packed block with bytes after its end", trailing},
        {"a packed block claiming 4 GiB", withU32(packed, 17, 0xFFFFFFFF)},
        {"a new size of 4 GiB", withU32(good, 25, 0xFFFFFFFF)},
        {"plain bytes taken as packed", withByte(good, 0, 1)},
        {"a failing difference", withU32(good, 25, 6)},
        // Refused by what the record holds before the new body is made.
        {"a new size of 100,000,000 from empty blocks",
         withU32(PatchWriter::makeDifferenceRecord({}, {}, {}, 0, 0), 25, 100000000)},
        {"a new size beyond the difference and extra bytes", withU32(good, 25, 100000000)},
    };
    // Each record is a good one with one field changed. A 28-byte prefix is one byte short of the
    // header. A new size of 6 gives a well-formed record whose difference leaves a byte unwritten,
    // and that must also throw IOFormatException.
    for (const Case& c : cases) {
        EXPECT_THROW(tov::applyDifferenceRecord(c.record, old), lumo::io::IOFormatException) << c.what;
    }
    // The same three bytes are rejected when one output byte is expected, but give an empty block
    // when zero bytes are expected.
    EXPECT_THROW(tov::unpackPatchBlock(Bytes{0, 0, 0xFF}, 1), lumo::io::IOFormatException);
    EXPECT_EQ(tov::unpackPatchBlock(Bytes{0, 0, 0xFF}, 0), Bytes{});
}

TEST(PatchFileTest, RebuildsEveryChunkKind) {
    const Bytes chars = ByteWriter().u32(932).u32(932).u32(932).u32(0).take();
    const Bytes code = randomBytes(3000, 5);
    Bytes newCode = code;
    // One byte is edited and three are appended, so the difference has to cover both a change and
    // growth.
    newCode[10] += 1;
    newCode.insert(newCode.end(), {1, 2, 3});
    const Bytes options{0, 1, 2, 3};
    const Bytes newOptions{9, 9};
    const Bytes named = randomBytes(100, 6);
    Bytes newNamed = named;
    newNamed[0] = 0xEE;

    Bytes storedCode = code;
    // The base stores CODE scrambled, as a built scenario does, and rebuild unscrambles it.
    flip(storedCode);
    const Bytes base = chunks({{"CHAR", chars}, {"CODE", storedCode}, {"OPTN", options}, {"EXPL", named}});

    PatchWriter writer("base.sec5");
    // The writer scrambles the CODE halves of the patch with flip, which matches what rebuild
    // undoes.
    writer.setCodeScrambler(flip);
    writer.keep("CHAR");
    // CODE is written with flag value 3 and EXPL with the writer's default, so both records go
    // through the reader.
    writer.difference("CODE", code, newCode, 3);
    writer.replace("OPTN", newOptions);
    writer.difference("EXPL", named, newNamed);
    const Bytes patch = writer.build();
    ASSERT_EQ(Bytes(patch.begin(), patch.begin() + 4), (Bytes{'S', 'E', 'P', '5'}));

    std::string baseName;
    // The base gets a full file header only so that afterHeader strips it the same way as the
    // patch's header.
    const auto rebuilt = rebuild(afterHeader(ByteWriter().ascii("SEC5").u32(110000).bytes(base).take()),
                                 afterHeader(patch), &baseName);
    EXPECT_EQ(baseName, "base.sec5");
    ASSERT_EQ(rebuilt.size(), 4u);
    EXPECT_EQ(rebuilt[0], std::make_pair(tagOf("CHAR"), chars));
    EXPECT_EQ(rebuilt[1], std::make_pair(tagOf("CODE"), newCode));
    EXPECT_EQ(rebuilt[2], std::make_pair(tagOf("OPTN"), newOptions));
    EXPECT_EQ(rebuilt[3], std::make_pair(tagOf("EXPL"), newNamed));
}

TEST(PatchFileTest, RefusedPatches) {
    const Bytes base = chunks({{"CODE", {1, 2, 3}}});
    auto patchOf = [](const std::function<void(PatchWriter&)>& fill, std::string name = "b.sec5") {
        PatchWriter w(std::move(name));
        fill(w);
        return afterHeader(w.build());
    };
    const Bytes longName =
        ByteWriter().tag("OLDF").u32(4 + 16 + 4 + 1025).u32(0).zeros(16).u32(1025).zeros(1025).take();
    // The chunk length of 24 covers only the fields before the name, so the 1-byte name it
    // announces lies outside the chunk.
    const Bytes nameOutsideBody = ByteWriter().tag("OLDF").u32(24).u32(0).zeros(16).u32(1).take();

    struct Case {
        const char* what;
        Bytes base, patch;
        bool refused;
    };
    const Case cases[] = {
        {"a good patch", base, patchOf([](PatchWriter& w) { w.keep("CODE"); }), false},
        {"a name of 1,024 bytes", base, patchOf([](PatchWriter& w) { w.keep("CODE"); }, std::string(1024, 'n')),
         false},
        {"a name of 1,025 bytes", base, longName, true},
        {"a name past the chunk", base, nameOutsideBody, true},
        {"no OLDF first", base, chunks({{"CODE", {0}}}), true},
        {"tags differ", base, patchOf([](PatchWriter& w) { w.keep("OPTN"); }), true},
        {"a kind-0 chunk of length 2", base, patchOf([](PatchWriter& w) { w.rawChunk("CODE", {0, 0}); }), true},
        {"a chunk of length 0", base, patchOf([](PatchWriter& w) { w.rawChunk("CODE", {}); }), true},
        {"kind 3", base, patchOf([](PatchWriter& w) { w.rawChunk("CODE", {3, 1, 2, 3}); }), true},
        {"a damaged record", base, patchOf([](PatchWriter& w) { w.rawChunk("CODE", {2, 0, 0}); }), true},
        {"a patch chunk past the limit", base,
         [&] {
             Bytes p = patchOf([](PatchWriter&) {});
             // With ENDS removed, a raw CODE header declaring 100,000,001 bytes can follow, with
             // one body byte behind it.
             p.resize(p.size() - 8);  // "ENDS" off
             return ByteWriter().bytes(p).tag("CODE").u32(100000001).u8(1).take();
         }(),
         true},
        {"the patch ends early", base,
         [&] {
             Bytes p = patchOf([](PatchWriter& w) { w.replace("CODE", {4, 5, 6}); });
             // Removing 10 bytes drops the 8-byte ENDS chunk and the last 2 bytes of the CODE
             // chunk.
             p.resize(p.size() - 10);
             return p;
         }(),
         true},
        {"the base ends early", Bytes(base.begin(), base.end() - 9),
         patchOf([](PatchWriter& w) { w.keep("CODE"); }), true},
        {"a base chunk past the limit", ByteWriter().tag("CODE").u32(100000001).take(),
         patchOf([](PatchWriter& w) { w.keep("CODE"); }), true},
    };
    // Only IOFormatException counts as a refusal; any other exception escapes and fails the test.
    // The short base is 19 bytes less 9, which leaves the CODE header and two of its three body
    // bytes.
    for (const Case& c : cases) {
        bool refused = false;
        try {
            rebuild(c.base, c.patch);
        } catch (const lumo::io::IOFormatException&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}
