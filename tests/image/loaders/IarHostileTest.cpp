/*
 * Tests that the IAR loader refuses bad input: version codes, each record header limit, pitch
 * matching, the largest image accepted, record types that build nothing, damaged archive fields,
 * run-coded blocks that point outside themselves, every truncation of a valid file, and the byte
 * source's refusal to move backward or past its end. Most cases start from an archive that loads
 * and assert that it does. They then make one change and expect null both from loadIarFromMemory
 * and from loadIar on a temporary file. One test checks that runs reaching past an image's right
 * edge still load and are clipped when drawn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/ImageBRGB.h"
#include "image/loaders/ByteSource.h"
#include "image/loaders/IarLoader.h"
#include "image/loaders/IarRecord.h"
#include "platform/text/Utf8.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/IarWriter.h"
#include "tests/support/LzWriter.h"
#include "tests/support/RunCodeWriter.h"
#include "tests/support/TempDir.h"

using lumo::image::IarRecordHeader;
using lumo::image::loadIarFromMemory;
using namespace velmarin::test;

namespace {

// A header that passes at version 4003: 24-bit, 5 x 2, each row of 5 * 3 = 15 bytes padded to a
// pitch of 16, giving 16 * 2 = 32 bytes of data, with stored and unpacked sizes equal.
IarRecordHeader validHeader() {
    IarRecordHeader h;
    h.type = 0x001C;
    h.width = 5;
    h.height = 2;
    h.pitch = 16;
    h.dataUnpacked = 32;
    h.dataStored = 32;
    return h;
}

}  // namespace

TEST(IarHostileTest, VersionCodes) {
    struct Case {
        std::uint16_t major, minor;
        std::int32_t code;
    };
    // The code is major * 1000 + minor only for major 4, with the minor capped at 3 (4.7 gives
    // 4003). Majors 1 to 3 ignore the minor, and 0 or any major above 4 gives 0.
    const Case cases[] = {{0, 0, 0},       {1, 0, 1000},    {1, 7, 1000},    {2, 3, 2000}, {3, 0, 3000},
                          {4, 0, 4000},    {4, 1, 4001},    {4, 2, 4002},    {4, 3, 4003}, {4, 7, 4003},
                          {4, 0xFFFF, 4003}, {5, 0, 0}, {0xFFFF, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(lumo::image::iarVersionCode(c.major, c.minor), c.code) << c.major;
}

// The record header checks, one changed field at a time.
TEST(IarHostileTest, RecordHeaderChecks) {
    struct Case {
        const char* what;
        std::function<void(IarRecordHeader&)> change;
        std::int32_t version;
        bool accepted;
    };
    // Limits are probed on both sides: width and height each below 0x20000, and an area limit
    // between 4095 * 4096 = 16,773,120 and 4096 * 4096 = 16,777,216. Offset x may go down to
    // -0x20000 and offset y up to 0x40000. Data sizes must stay below 2^26 and palette sizes below
    // 2^20.
    const Case cases[] = {
        {"valid", [](IarRecordHeader&) {}, 4003, true},
        {"width 0x1FFFF", [](IarRecordHeader& h) { h.width = 0x1FFFF; h.height = 1; }, 4003, true},
        {"width 0x20000", [](IarRecordHeader& h) { h.width = 0x20000; h.height = 1; }, 4003, false},
        {"height 0x20000", [](IarRecordHeader& h) { h.width = 1; h.height = 0x20000; }, 4003, false},
        {"4096 x 4096", [](IarRecordHeader& h) { h.width = 4096; h.height = 4096; }, 4003, false},
        {"4095 x 4096", [](IarRecordHeader& h) { h.width = 4095; h.height = 4096; }, 4003, true},
        {"offset x -0x20000", [](IarRecordHeader& h) { h.offsetX = -0x20000; }, 4003, true},
        {"offset x -0x20001", [](IarRecordHeader& h) { h.offsetX = -0x20001; }, 4003, false},
        {"offset y 0x40000", [](IarRecordHeader& h) { h.offsetY = 0x40000; }, 4003, true},
        {"offset y 0x40001", [](IarRecordHeader& h) { h.offsetY = 0x40001; }, 4003, false},
        {"data unpacked 2^26", [](IarRecordHeader& h) { h.dataUnpacked = 1u << 26; }, 4003, false},
        {"data stored 2^26", [](IarRecordHeader& h) { h.dataStored = 1u << 26; }, 4003, false},
        {"data stored 2^26-1", [](IarRecordHeader& h) { h.dataStored = (1u << 26) - 1; }, 4003, true},
        {"palette unpacked 2^20", [](IarRecordHeader& h) { h.paletteUnpacked = 1u << 20; }, 4003, false},
        {"palette stored 2^20", [](IarRecordHeader& h) { h.paletteStored = 1u << 20; }, 4003, false},
        {"data compression 2", [](IarRecordHeader& h) { h.dataCompression = 2; }, 4003, false},
        {"type without low bits", [](IarRecordHeader& h) { h.type = 0x0100; }, 4003, false},
        {"palette compression 2", [](IarRecordHeader& h) { h.type = 0x201; h.paletteCompression = 2; }, 4003, false},
        {"palette of 1024", [](IarRecordHeader& h) { h.type = 0x201; h.paletteCount = 1024; h.paletteUnpacked = 4096; },
         4003, true},
        {"palette of 1025", [](IarRecordHeader& h) { h.type = 0x201; h.paletteCount = 1025; h.paletteUnpacked = 4100; },
         4003, false},
        {"palette size not 4 x count",
         [](IarRecordHeader& h) { h.type = 0x201; h.paletteCount = 2; h.paletteUnpacked = 12; }, 4003, false},
        {"palette count wrapping 32 bits",
         [](IarRecordHeader& h) { h.type = 0x201; h.paletteCount = 0x40000001; h.paletteUnpacked = 4; }, 4003, false},
        {"delta in 1000", [](IarRecordHeader& h) { h.type = 0x081C; }, 1000, false},
        {"delta in 2000", [](IarRecordHeader& h) { h.type = 0x081C; }, 2000, true},
        {"composed in 4000", [](IarRecordHeader& h) { h.type = 0x101C; }, 4000, false},
        {"composed in 4001", [](IarRecordHeader& h) { h.type = 0x101C; }, 4001, true},
        {"0x4000 in 4001", [](IarRecordHeader& h) { h.type = 0x4002; }, 4001, false},
        {"0x4000 in 4002", [](IarRecordHeader& h) { h.type = 0x4002; }, 4002, true},
        {"0x2002 with 4 bytes in 4003", [](IarRecordHeader& h) { h.type = 0x2002; h.dataUnpacked = 4; }, 4003, true},
        {"0x2002 with 8 bytes in 4003", [](IarRecordHeader& h) { h.type = 0x2002; h.dataUnpacked = 8; }, 4003, false},
        {"0x2002 with 0 bytes in 4002", [](IarRecordHeader& h) { h.type = 0x2002; h.dataUnpacked = 0; }, 4002, true},
    };
    // In the palette cases the unpacked size must be 4 bytes per entry, with at most 1024 entries.
    // 0x40000001 * 4 is 0x100000004, which is 4 in 32 bits, so that case is refused only if the
    // product is not wrapped to 32 bits.
    for (const Case& c : cases) {
        IarRecordHeader h = validHeader();
        // Delta types need version 2000, composed types 4001 and 0x4002 needs 4002. At 4003 a
        // 0x2002 record must carry exactly 4 bytes, while at 4002 zero bytes pass.
        c.change(h);
        EXPECT_EQ(lumo::image::checkIarRecordHeader(h, c.version), c.accepted) << c.what;
    }
}

TEST(IarHostileTest, PitchMustMatchTheWidth) {
    // A 5-pixel 24-bit row needs 15 bytes, padded to 16. Only 16 and -16 may load; 0x80000000 is
    // the most negative 32-bit value and has no positive int32 of the same size.
    for (std::int32_t pitch : {16, -16, 15, 17, 20, -15, static_cast<std::int32_t>(0x80000000u)}) {
        IarWriter writer;
        IarRecord r = makeIarBitmap(0x001C, 5, 3, 3, patternPixels(5, 3, 3));
        r.pitch = pitch;
        writer.add(r);
        const bool matches = pitch == 16 || pitch == -16;
        EXPECT_EQ(static_cast<bool>(loadIarFromMemory(writer.build(), 0, false)), matches) << pitch;
    }
}

TEST(IarHostileTest, LargestImageAndOneTooLarge) {
    for (std::uint32_t width : {4095u, 4096u}) {
        IarWriter writer;
        IarRecord r;
        r.type = 0x0002;
        r.width = width;
        r.height = 4096;
        r.pitch = iarPitch(width, 1);
        // The data fills pitch * 4096 bytes of one-byte pixels, so only the area decides: 4095 x
        // 4096 loads, 4096 x 4096 does not.
        r.data.assign(static_cast<std::size_t>(r.pitch) * 4096, 0x5A);
        writer.add(std::move(r));
        const auto image = loadIarFromMemory(writer.build(), 0, false);
        EXPECT_EQ(static_cast<bool>(image), width == 4095) << width;
    }
}

// Kinds that are read but not loaded, and kinds outside the table.
TEST(IarHostileTest, TypesThatBuildNothing) {
    for (std::uint16_t type : {0x2002, 0x4002, 0x0003, 0x003F, 0x0102, 0x081D}) {
        IarWriter writer(4, 3);
        IarRecord r = makeIarBitmap(0x0002, 2, 2, 1, patternPixels(2, 2, 1));
        r.type = type;
        // 0x2002 gets 4 bytes of data so its header passes the check; it must still build no
        // image.
        if (type == 0x2002) r.data.assign(4, 1);
        writer.add(r);
        EXPECT_FALSE(loadIarFromMemory(writer.build(), 0, false)) << std::hex << type;
    }
}

// Damaged archives, each made from a valid one by one change; every one gives
// null without touching memory outside what the reader owns.
TEST(IarHostileTest, HostileCorpus) {
    const auto pixels = patternPixels(6, 4, 4);
    // The undamaged archive holds one 6 x 4 image of 4-byte pixels, 6 * 4 = 24 bytes a row and 96
    // bytes in all, stored packed when pack is set.
    auto base = [&](std::uint16_t major, bool pack) {
        IarWriter writer(major, 0);
        IarRecord r = makeIarBitmap(0x003C, 6, 4, 4, pixels);
        r.packData = pack;
        writer.add(r);
        return writer;
    };
    struct Case {
        const char* what;
        std::uint16_t major;
        bool pack;
        std::function<void(std::vector<std::uint8_t>&, const IarWriter&)> damage;
    };
    // Header fields are patched at fixed byte positions and record fields through IarWriter's
    // offsets. Against 96 bytes of data, a stored size of 95 or an unpacked size of 95 or 97 each
    // misses by one. "offset wrapping 32 bits" uses version 1 and writes 4 bytes at the table
    // entry; the 64-bit case also fills the next 4 bytes.
    const Case cases[] = {
        {"bad magic", 4, false, [](auto& b, auto&) { b[3] = 'x'; }},
        {"version 0", 4, false, [](auto& b, auto&) { putU16(b, 4, 0); }},
        {"version 5", 4, false, [](auto& b, auto&) { putU16(b, 4, 5); }},
        {"header size 11", 4, false, [](auto& b, auto&) { putU32(b, 8, 11); }},
        {"header size huge", 4, false, [](auto& b, auto&) { putU32(b, 8, 0xFFFFFFFF); }},
        {"block size 19", 4, false, [](auto& b, auto&) { putU32(b, 12, 19); }},
        {"block size huge", 4, false, [](auto& b, auto&) { putU32(b, 12, 0xFFFFFFFF); }},
        {"capacity over 2^30", 4, false, [](auto& b, auto&) { putU32(b, 24, (1u << 30) + 1); putU32(b, 28, 1); }},
        {"count over capacity", 4, false, [](auto& b, auto&) { putU32(b, 24, 0); }},
        {"offset past the end", 4, false, [](auto& b, auto& w) { putU32(b, w.tableOffset(), 0x7FFFFFF0); }},
        {"offset wrapping 32 bits", 1, false, [](auto& b, auto& w) { putU32(b, w.tableOffset(), 0xFFFFFFF8); }},
        {"offset wrapping 64 bits", 4, false,
         [](auto& b, auto& w) { putU32(b, w.tableOffset(), 0xFFFFFFF8); putU32(b, w.tableOffset() + 4, 0xFFFFFFFF); }},
        {"offset into the table", 4, false, [](auto& b, auto& w) { putU32(b, w.tableOffset(), 0); }},
        {"stored smaller than unpacked", 4, false,
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kDataStored, 95); }},
        {"stored larger than the file", 4, false,
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kDataStored, (1u << 26) - 1); }},
        {"unpacked larger than the stream", 4, true,
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kDataUnpacked, 97); }},
        {"unpacked smaller than the stream", 4, true,
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kDataUnpacked, 95); }},
        {"unpacked huge for its stream", 4, true,
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kDataUnpacked, (1u << 26) - 1); }},
        {"stream cut short", 4, true,
         [](auto& b, auto& w) {
             const std::size_t at = w.recordOffset(0) + IarWriter::kDataStored;
             // Reads the stored size from its three low bytes, in the byte order putU32 writes,
             // and lowers it by 2 so the packed stream ends early.
             const std::uint32_t stored = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
             putU32(b, at, stored - 2);
         }},
        {"pitch too small", 4, false, [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kPitch, 20); }},
        {"height too large", 4, false, [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kHeight, 5); }},
        {"width too large", 4, false, [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + IarWriter::kWidth, 7); }},
        {"palette past the file", 4, false,
         [](auto& b, auto& w) {
             const std::size_t r = w.recordOffset(0);
             // Turns the record into type 0x023C claiming 256 palette entries of 1024 bytes that
             // the file never holds.
             putU16(b, r, 0x023C);
             putU32(b, r + IarWriter::kPaletteCount, 256);
             putU32(b, r + IarWriter::kPaletteUnpacked, 1024);
             putU32(b, r + IarWriter::kPaletteStored, 1024);
         }},
    };
    for (const Case& c : cases) {
        IarWriter writer = base(c.major, c.pack);
        auto bytes = writer.build();
        // The unchanged archive must load first, so each failure below comes from the one change.
        ASSERT_TRUE(loadIarFromMemory(bytes, 0, false)) << c.what;
        c.damage(bytes, writer);
        EXPECT_FALSE(loadIarFromMemory(bytes, 0, false)) << c.what;
        TempDir dir;
        writeBytes(dir.file("damaged.iar"), bytes);
        // The same damaged bytes read through loadIar from a file must also be refused.
        EXPECT_FALSE(lumo::image::loadIar(lumo::text::utf8ToUtf16(dir.file("damaged.iar")), 0, false)) << c.what;
    }
}

TEST(IarHostileTest, RunCodesLeavingTheImage) {
    const std::uint32_t width = 4;
    const std::uint32_t height = 2;
    auto record = [&](std::vector<std::uint8_t> block, std::uint16_t type) {
        IarRecord r;
        r.type = type;
        r.width = width;
        r.height = height;
        r.data = std::move(block);
        return r;
    };
    // A 4 x 2 image run-coded both ways; the ARGB copy sets every alpha to 128.
    const auto rgb = encodeRunCodesRgb(width, height, patternPixels(width, height, 3), std::vector<std::uint8_t>(8, 1));
    auto argbPixels = patternPixels(width, height, 4);
    for (std::size_t i = 3; i < argbPixels.size(); i += 4) argbPixels[i] = 128;
    const auto argb = encodeRunCodesArgb(width, height, argbPixels);

    struct Case {
        const char* what;
        std::uint16_t type;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // As the damages show, the block starts with a 4-byte row offset per row, 8 bytes for 2 rows.
    // Byte 4 is pointed at the block's end, byte 0 at 0xFFFFFFFC (-4 when signed), and resize(7)
    // cuts into that table. The 16 bits at byte 8 are set to 0xFFFF, named as the run count.
    const Case cases[] = {
        {"rgb row offset past the block", 0x011C, [](auto& b) { putU32(b, 4, static_cast<std::uint32_t>(b.size())); }},
        {"rgb negative row offset", 0x011C, [](auto& b) { putU32(b, 0, 0xFFFFFFFC); }},
        {"rgb pixels past the block", 0x011C, [](auto& b) { b.pop_back(); }},
        {"rgb run count past the block", 0x011C, [](auto& b) { putU16(b, 8, 0xFFFF); }},
        {"rgb row table longer than the block", 0x011C, [](auto& b) { b.resize(7); }},
        {"argb pixels past the block", 0x013C, [](auto& b) { b.pop_back(); }},
    };
    for (const Case& c : cases) {
        auto block = c.type == 0x011C ? rgb : argb;
        {
            IarWriter writer;
            writer.add(record(block, c.type));
            ASSERT_TRUE(loadIarFromMemory(writer.build(), 0, false)) << c.what;
        }
        c.damage(block);
        IarWriter writer;
        writer.add(record(block, c.type));
        EXPECT_FALSE(loadIarFromMemory(writer.build(), 0, false)) << c.what;
    }
}

// Runs may reach past the right edge of their image: the image loads, and
// drawing cuts each run there, leaving the target to the right unchanged.
TEST(IarHostileTest, RunsPastTheRightEdgeAreCut) {
    const std::vector<std::uint8_t> px = patternPixels(6, 1, 4, 9);
    // three takes the first three bytes of pixel i of px, so the expected rows come from the same
    // pattern as the runs.
    const auto three = [&](std::size_t i) {
        return std::vector<std::uint8_t>{px[4 * i], px[4 * i + 1], px[4 * i + 2]};
    };
    std::vector<std::uint8_t> rgbRun;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = three(i);
        rgbRun.insert(rgbRun.end(), p.begin(), p.end());
    }
    struct Case {
        const char* what;
        std::uint16_t type;
        std::vector<std::uint8_t> block;
        std::vector<std::uint8_t> shown;  // the 3 x 1 image's row, blue, green, red
    };
    const std::vector<std::uint8_t> none(3, 0);
    const auto row = [&](std::initializer_list<std::vector<std::uint8_t>> pixels) {
        std::vector<std::uint8_t> r;
        for (const auto& p : pixels) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // In a row 3 wide, skipping 1 and then writing four pixels covers x 1 to 4: x 1 and 2 show
    // three(0) and three(1), and x 3 and 4 are cut. The ARGB case skips 2 transparent pixels, so
    // only three(0) at x 2 shows.
    const Case cases[] = {
        // One transparent pixel, then four opaque ones in a row three wide.
        {"rgb", 0x011C, writeRunCodedCrgb({{CrgbRun{1, rgbRun}}}), row({none, three(0), three(1)})},
        // Two transparent pixels, then three opaque ones.
        {"argb", 0x013C,
         writeRunCodedCargb(
             {{CargbRun{CargbRun::Transparent, 2, {}},
               CargbRun{CargbRun::Opaque, 3, std::vector<std::uint8_t>(rgbRun.begin(), rgbRun.begin() + 9)}}}),
         row({none, none, three(0)})},
        // A transparent run alone reaching past the edge.
        {"argb transparent", 0x013C, writeRunCodedCargb({{CargbRun{CargbRun::Transparent, 9, {}}}}),
         row({none, none, none})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IarRecord r;
        r.type = c.type;
        r.width = 3;
        r.height = 1;
        r.data = c.block;
        IarWriter writer;
        writer.add(r);
        const auto image = loadIarFromMemory(writer.build(), 0, false);
        ASSERT_NE(image, nullptr);
        // The 6 x 1 target is three pixels wider than the image; padding expected with zeros to 18
        // bytes requires target bytes 9 to 17 to stay 0.
        auto target = lumo::image::ImageBRGB::create(6, 1, 1, false);
        target->drawImage(image.get(), 0, 0, 0, 0, 3, 1);
        std::vector<std::uint8_t> expected = c.shown;
        expected.resize(18, 0);
        EXPECT_EQ(rawRows(*target), expected);
    }
}

// Every truncation of a valid archive gives null, in memory and as a file.
TEST(IarHostileTest, EveryTruncation) {
    IarWriter writer(4, 3);
    // A packed one-byte palette image with 4 entries, so the truncations fall in the header, the
    // palette and the packed data.
    IarRecord r = makeIarBitmap(0x0201, 5, 3, 1, patternPixels(5, 3, 1));
    r.paletteCount = 4;
    r.palette = patternPixels(4, 1, 4);
    r.packData = true;
    writer.add(r);
    const auto bytes = writer.build();
    ASSERT_TRUE(loadIarFromMemory(bytes, 0, false));
    TempDir dir;
    const std::string path = dir.file("cut.iar");
    // n runs from 0 to one byte short of the whole archive; the one path is overwritten for each
    // length.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(loadIarFromMemory(cut, 0, false)) << n;
        writeBytes(path, cut);
        EXPECT_FALSE(lumo::image::loadIar(lumo::text::utf8ToUtf16(path), 0, false)) << n;
    }
}

TEST(IarHostileTest, SpanSourceRefusesBackwardAndPastTheEnd) {
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::function<void(lumo::image::SpanByteSource&)> steps;
        bool failed;
    };
    // Reading or skipping exactly to the end succeeds. One byte more, any backward skip, or a seek
    // to an earlier position sets failed, while a seek to the current position is allowed.
    const Case cases[] = {
        {"read all", [](auto& s) { std::uint8_t b[8]; s.read(b, 8); }, false},
        {"read one too many", [](auto& s) { std::uint8_t b[9]; s.read(b, 9); }, true},
        {"skip to the end", [](auto& s) { s.skip(8); }, false},
        {"skip past the end", [](auto& s) { s.skip(9); }, true},
        {"skip back", [](auto& s) { s.skip(4); s.skip(-1); }, true},
        {"seek forward", [](auto& s) { s.skip(2); s.seekTo(2); s.seekTo(8); }, false},
        {"seek back", [](auto& s) { s.skip(3); s.seekTo(2); }, true},
        {"seek past the end", [](auto& s) { s.seekTo(9); }, true},
    };
    for (const Case& c : cases) {
        lumo::image::SpanByteSource source({bytes, 8});
        c.steps(source);
        EXPECT_EQ(source.failed(), c.failed) << c.what;
    }
}
