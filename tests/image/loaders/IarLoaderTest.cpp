/*
 * Checks the archive reader against archives built in memory by IarWriter. Each test assembles
 * records, builds the bytes and loads them in one of three ways: through loadIar from a temporary
 * file, loadIarFromMemory from the vector, or loadIarFromResource through a registered table.
 * makeRecord produces a record together with the bytes the loaded image must hold, and
 * expectSameImage compares type, size, offsets, pixels or code block, and palette against them.
 * Further tests cover resolution ratios taken from the extra values, image numbers outside the
 * archive, short palettes, padded headers, records placed before the offset table and lookup by
 * resource name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/ImageBI.h"
#include "image/loaders/IarLoader.h"
#include "platform/core/ResourceTable.h"
#include "platform/text/Utf8.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/IarWriter.h"
#include "tests/support/RunCodeWriter.h"
#include "tests/support/TempDir.h"

using lumo::image::Image;
using lumo::image::ImageBI;
using lumo::image::loadIar;
using lumo::image::loadIarFromMemory;
using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

// One archive version and which groups of extra values it stores. The round-trip test expects
// zeros for the groups a version lacks, so 1.x reads all eight values as 0, and 2.x and 3.x read
// only values 0 to 3.
struct Version {
    std::uint16_t major;
    std::uint16_t minor;
    bool hasExtra;       // values 0 to 3
    bool hasShortExtra;  // values 4 to 7
};

// Covers both 1.x minors, the first version of each later major, and several 4.x minors, since
// values 4 to 7 appear only from major 4 on.
constexpr Version kVersions[] = {
    {1, 0, false, false}, {1, 9, false, false}, {2, 0, true, false}, {3, 0, true, false}, {4, 0, true, true},
    {4, 1, true, true},   {4, 2, true, true},   {4, 3, true, true},  {4, 7, true, true},
};

enum class Kind { kIndexedPalette, kIndexed, kSingle, kRgb, kArgb, kRunRgb, kRunArgb };

// Pairs a kind with the record type written to the archive, the image type getType must report,
// and the bytes per pixel used to build its pixels.
struct KindCase {
    Kind kind;
    std::uint16_t type;
    std::int32_t imageType;
    std::uint32_t bytesPerPixel;
};

constexpr KindCase kKinds[] = {
    {Kind::kIndexedPalette, 0x0201, 2, 1}, {Kind::kIndexed, 0x0001, 2, 1}, {Kind::kSingle, 0x0002, 3, 1},
    {Kind::kRgb, 0x001C, 0, 3},            {Kind::kArgb, 0x003C, 1, 4},    {Kind::kRunRgb, 0x011C, 4, 3},
    {Kind::kRunArgb, 0x013C, 5, 4},
};

// Keeps the record and the expected bytes together, so a test can change the record's offsets,
// packing and extra values without losing what the loader must reproduce.
struct Made {
    IarRecord record;
    std::vector<std::uint8_t> pixels;  // bitmaps: tight rows; run-coded: the code block
};

// Builds a width by height record of kind k; bottomUp only affects the bitmap kinds, since
// run-coded records are written from the code block alone.
Made makeRecord(const KindCase& k, std::uint32_t width, std::uint32_t height, bool bottomUp) {
    Made m;
    if (k.kind == Kind::kRunRgb || k.kind == Kind::kRunArgb) {
        std::vector<std::uint8_t> pixels = patternPixels(width, height, k.bytesPerPixel, 7);
        if (k.kind == Kind::kRunRgb) {
            std::vector<std::uint8_t> opaque(std::size_t{width} * height);
            // Opacity mask for the RGB codes: every fifth pixel from pixel 2 on (2, 7, 12, ...) is
            // transparent and the rest are opaque.
            for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = (i % 5) != 2;
            m.record.data = encodeRunCodesRgb(width, height, pixels, opaque);
        } else {
            // Alpha bytes get three values, so the codes hold transparent, opaque and partial
            // pixels. Pixel 0 (i=0) gets 0, pixel 1 (i=4, 4%7=4) gets 255, and pixel 7 (i=28) gets
            // 90 because 7%3 is 1 and 28%7 is 0.
            for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = (i / 4) % 3 == 0 ? 0 : i % 7 ? 255 : 90;
            m.record.data = encodeRunCodesArgb(width, height, pixels);
        }
        m.record.type = k.type;
        m.record.width = width;
        m.record.height = height;
        // For run-coded kinds the expected bytes are the code block itself, compared later through
        // blockBytes rather than row by row.
        m.pixels = m.record.data;
        return m;
    }
    // Expected rows are kept top-down and tight; the loaded image must yield them through rawRows
    // whether or not the record was written bottom-up.
    m.pixels = patternPixels(width, height, k.bytesPerPixel, 3);
    m.record = makeIarBitmap(k.type, width, height, k.bytesPerPixel, m.pixels, bottomUp);
    if (k.kind == Kind::kIndexedPalette) {
        // Three entries of four bytes each; the fourth byte of each entry (0, 0, 99) must not
        // reach the loaded palette, as expectSameImage checks.
        m.record.paletteCount = 3;
        m.record.palette = {10, 20, 30, 0, 40, 50, 60, 0, 255, 0, 128, 99};
    }
    return m;
}

void expectSameImage(const Image& image, const KindCase& k, const Made& m, std::int32_t offsetX,
                     std::int32_t offsetY) {
    EXPECT_EQ(image.getType(), k.imageType);
    EXPECT_EQ(image.getWidth(), static_cast<std::int32_t>(m.record.width));
    EXPECT_EQ(image.getHeight(), static_cast<std::int32_t>(m.record.height));
    EXPECT_EQ(image.getOffsetX(), offsetX);
    EXPECT_EQ(image.getOffsetY(), offsetY);
    // Bitmaps compare row by row through getPixelAddress; other images compare only the first
    // m.pixels.size() bytes of their memory, so any bytes past the code block are not checked.
    if (image.isBitmap()) {
        EXPECT_EQ(rawRows(image), m.pixels);
    } else {
        EXPECT_EQ(blockBytes(image, m.pixels.size()), m.pixels);
    }
    if (k.kind == Kind::kIndexedPalette || k.kind == Kind::kIndexed) {
        // Both indexed kinds load as ImageBI, so the downcast is taken only for them.
        const auto& palette = static_cast<const ImageBI&>(image).getPalette();
        const bool withPalette = k.kind == Kind::kIndexedPalette;
        // Each written entry b0,b1,b2 becomes 0xFF followed by b0,b1,b2 from the high byte down:
        // {10,20,30} gives 0xFF0A141E. Without a palette every entry stays 0.
        EXPECT_EQ(palette[0], withPalette ? 0xFF0A141Eu : 0u);
        EXPECT_EQ(palette[1], withPalette ? 0xFF28323Cu : 0u);
        EXPECT_EQ(palette[2], withPalette ? 0xFFFF0080u : 0u);
        // Only three entries were written, so entry 3 is zero in both kinds.
        EXPECT_EQ(palette[3], 0u);
    }
}

}  // namespace

// Every version, every kind that a record builds directly, stored and packed,
// top-down and bottom-up: read back from a file and from memory, the pixels
// and the extra values are as written.
TEST(IarLoaderTest, RoundTripEveryVersionKindAndPacking) {
    // One file path is reused by every combination; each pass overwrites it before loading.
    TempDir dir;
    const std::string path = dir.file("round.iar");
    for (const Version& v : kVersions) {
        for (const KindCase& k : kKinds) {
            for (int packing = 0; packing < 2; ++packing) {
                for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
                    // Run-coded records have no row order, so a bottom-up pass would only repeat
                    // the top-down one.
                    if (bottomUp && (k.kind == Kind::kRunRgb || k.kind == Kind::kRunArgb)) continue;
                    SCOPED_TRACE(testing::Message() << "version " << v.major << "." << v.minor << " type 0x"
                                                    << std::hex << k.type << std::dec << " packed " << packing
                                                    << " bottom-up " << bottomUp);
                    IarWriter writer(v.major, v.minor);
                    // A 1x1 filler takes image number 0, so the record under test is number 1 and
                    // the loader must follow the offset table past the first entry.
                    writer.add(makeIarBitmap(0x0002, 1, 1, 1, {0}));
                    Made m = makeRecord(k, 7, 5, bottomUp != 0);
                    // The offsets are a negative X and a Y above 16 bits, and every version must
                    // hand both back whole.
                    m.record.offsetX = -3;
                    m.record.offsetY = 0x40000;
                    m.record.packData = packing != 0;
                    m.record.packPalette = packing != 0;
                    // The extra values include 32-bit and 16-bit extremes, so the sign and width
                    // of each stored field show up in the read-back.
                    m.record.extra = {1, -2, 0x12345678, -0x7FFFFFFF, 5, -6, 0x7FFF, -0x8000};
                    writer.add(m.record);
                    const auto bytes = writer.build();
                    writeBytes(path, bytes);

                    const auto fromFile = loadIar(utf8ToUtf16(path), 1, true);
                    const auto fromMemory = loadIarFromMemory(bytes, 1, true);
                    ASSERT_TRUE(fromFile);
                    ASSERT_TRUE(fromMemory);
                    expectSameImage(*fromFile, k, m, -3, 0x40000);
                    expectSameImage(*fromMemory, k, m, -3, 0x40000);

                    // Groups a version does not store read back as zeros, following Version's
                    // flags.
                    const std::array<std::int32_t, 8> expected{
                        v.hasExtra ? 1 : 0,           v.hasExtra ? -2 : 0,
                        v.hasExtra ? 0x12345678 : 0,  v.hasExtra ? -0x7FFFFFFF : 0,
                        v.hasShortExtra ? 5 : 0,      v.hasShortExtra ? -6 : 0,
                        v.hasShortExtra ? 0x7FFF : 0, v.hasShortExtra ? -0x8000 : 0};
                    ASSERT_NE(fromFile->getExtraInfo(), nullptr);
                    EXPECT_EQ(fromFile->getExtraInfo()->values, expected);
                    EXPECT_EQ(fromMemory->getExtraInfo()->values, expected);
                    // With the last argument false the loader attaches no extra record.
                    EXPECT_EQ(loadIar(utf8ToUtf16(path), 1, false)->getExtraInfo(), nullptr);
                    // The count includes both the filler and the record under test.
                    EXPECT_EQ(lumo::image::getIarImageCount(utf8ToUtf16(path)), 2);
                }
            }
        }
    }
}

// Extra values 4 to 7 become the image's resolution ratios, whether or not
// the extra record is attached; an axis with a value below 1 stays 1/1.
TEST(IarLoaderTest, ResolutionRatiosFromTheExtraValues) {
    using lumo::image::ResolutionRatio;
    // Values 4 to 7 of the extra record, and the ratio they must produce.
    struct Case {
        std::array<std::int32_t, 4> values;
        ResolutionRatio expected;
    };
    // {2, 0, 3, 4} gives 1/1 for the first axis because its second value is 0, while the second
    // axis keeps 3/4. In {-2, 1, 3, -4} both axes hold a negative value, so both become 1/1.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 1, 1, 1}},     {{2, 1, 3, 4}, {2, 1, 3, 4}},   {{2, 0, 3, 4}, {1, 1, 3, 4}},
        {{-2, 1, 3, -4}, {1, 1, 1, 1}},   {{1, 2, 0, 5}, {1, 2, 1, 1}},   {{0x7FFF, 1, 1, 0x7FFF}, {0x7FFF, 1, 1, 0x7FFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values[0] << " " << c.values[1] << " " << c.values[2] << " "
                                        << c.values[3]);
        IarWriter writer(4, 3);
        auto record = makeIarBitmap(0x0002, 2, 2, 1, patternPixels(2, 2, 1));
        record.extra = {0, 0, 0, 0, c.values[0], c.values[1], c.values[2], c.values[3]};
        writer.add(record);
        const auto bytes = writer.build();
        // The ratios must not depend on whether the extra record is kept.
        for (bool withExtra : {false, true}) {
            const auto image = loadIarFromMemory(bytes, 0, withExtra);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->getResolution(), c.expected);
        }
    }
    // Older versions carry no such values.
    IarWriter old(3, 0);
    auto record = makeIarBitmap(0x0002, 2, 2, 1, patternPixels(2, 2, 1));
    record.extra = {0, 0, 0, 0, 2, 1, 2, 1};
    old.add(record);
    const auto image = loadIarFromMemory(old.build(), 0, false);
    ASSERT_TRUE(image);
    // Version 3.0 drops values 4 to 7 even though they were set, so the ratio stays unit.
    EXPECT_TRUE(image->getResolution().isUnit());
}

// Image numbers are checked against the record count: with two records only 0 and 1 exist, and an
// archive with no records loads nothing for any number.
TEST(IarLoaderTest, ImageNumbersOutsideTheArchive) {
    IarWriter writer;
    writer.add(makeIarBitmap(0x0002, 2, 2, 1, patternPixels(2, 2, 1)));
    writer.add(makeIarBitmap(0x0002, 2, 2, 1, patternPixels(2, 2, 1)));
    const auto bytes = writer.build();
    EXPECT_TRUE(loadIarFromMemory(bytes, 1, false));
    EXPECT_FALSE(loadIarFromMemory(bytes, -1, false));
    EXPECT_FALSE(loadIarFromMemory(bytes, 2, false));

    IarWriter empty;
    const auto none = empty.build();
    for (std::int32_t number : {0, 1, -1}) EXPECT_FALSE(loadIarFromMemory(none, number, false));

    TempDir dir;
    writeBytes(dir.file("empty.iar"), none);
    EXPECT_EQ(lumo::image::getIarImageCount(utf8ToUtf16(dir.file("empty.iar"))), 0);
    // A missing file gives -1, which keeps it apart from an archive that exists but holds no
    // images.
    EXPECT_EQ(lumo::image::getIarImageCount(utf8ToUtf16(dir.file("missing.iar"))), -1);
    EXPECT_FALSE(loadIar(utf8ToUtf16(dir.file("missing.iar")), 0, false));
}

// A palette count of 2 means only the first eight palette bytes are read. The fourth byte of each
// entry (0 and 7) is dropped, and every later entry stays 0.
TEST(IarLoaderTest, PaletteOfTwoEntries) {
    IarWriter writer(4, 3);
    IarRecord r = makeIarBitmap(0x0201, 3, 1, 1, {0, 1, 2});
    r.paletteCount = 2;
    r.palette = {1, 2, 3, 0, 250, 251, 252, 7};
    writer.add(r);
    const auto image = loadIarFromMemory(writer.build(), 0, false);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getType(), 2);
    const auto& palette = static_cast<const ImageBI&>(*image).getPalette();
    EXPECT_EQ(palette[0], 0xFF010203u);
    EXPECT_EQ(palette[1], 0xFFFAFBFCu);
    for (std::size_t i = 2; i < palette.size(); ++i) EXPECT_EQ(palette[i], 0u) << i;
}

// Extra bytes after the header and after the information block must be stepped over; the pixels
// still read back unchanged.
TEST(IarLoaderTest, PaddedHeaderAndInformationBlock) {
    IarWriter writer(3, 0);
    writer.setHeaderPadding(13);
    writer.setInfoPadding(7);
    const auto pixels = patternPixels(3, 2, 3);
    writer.add(makeIarBitmap(0x001C, 3, 2, 3, pixels));
    const auto image = loadIarFromMemory(writer.build(), 0, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(rawRows(*image), pixels);
}

// A record that lies before its offset table can be reached in a file (which
// can move back) but not in memory, where every move goes forward.
TEST(IarLoaderTest, FileAndMemoryFormsAgreeExceptForRecordsBeforeTheTable) {
    TempDir dir;
    const auto pixels = patternPixels(4, 3, 4);
    for (bool before : {false, true}) {
        IarWriter writer(4, 0);
        writer.setRecordsBeforeTable(before);
        writer.add(makeIarBitmap(0x003C, 4, 3, 4, pixels));
        const auto bytes = writer.build();
        writeBytes(dir.file("a.iar"), bytes);
        const auto fromFile = loadIar(utf8ToUtf16(dir.file("a.iar")), 0, false);
        ASSERT_TRUE(fromFile);
        EXPECT_EQ(rawRows(*fromFile), pixels);
        const auto fromMemory = loadIarFromMemory(bytes, 0, false);
        // The memory form refuses a record placed before the table rather than reading it, while
        // the file form reads it.
        EXPECT_EQ(static_cast<bool>(fromMemory), !before);
    }
}

// Registers two named resources and loads through loadIarFromResource. The table and the bytes it
// points at have static storage, so they stay valid for the rest of the run.
TEST(IarLoaderTest, ResourceFormReadsTheSameImages) {
    static std::vector<std::uint8_t> archive;
    // A resource of 31 zero bytes that do not form a loadable archive; loading it must fail.
    static std::vector<std::uint8_t> tiny(31, 0);
    const auto pixels = patternPixels(5, 4, 3);
    IarWriter writer(4, 3);
    writer.add(makeIarBitmap(0x001C, 5, 4, 3, pixels));
    archive = writer.build();
    static const lumo::core::EmbeddedResource table[] = {
        {"IAR", "IarLoaderTestArchive", archive.data(), archive.data() + archive.size()},
        {"IAR", "IarLoaderTestTiny", tiny.data(), tiny.data() + tiny.size()},
        {nullptr, nullptr, nullptr, nullptr},
    };
    // Static initialization runs the registration once per process, even when the test is
    // repeated.
    static const bool registered = (lumo::core::registerResourceTable(table), true);
    ASSERT_TRUE(registered);

    // The name is given in lower case yet finds IarLoaderTestArchive, so lookup ignores case.
    const auto image = lumo::image::loadIarFromResource("iarloadertestarchive", 0, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(rawRows(*image), pixels);
    EXPECT_FALSE(lumo::image::loadIarFromResource("IarLoaderTestArchive", -1, false));
    EXPECT_FALSE(lumo::image::loadIarFromResource("IarLoaderTestMissing", 0, false));
    EXPECT_FALSE(lumo::image::loadIarFromResource("IarLoaderTestTiny", 0, false));
}
