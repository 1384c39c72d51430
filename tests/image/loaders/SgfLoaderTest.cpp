/*
 * Checks the container reader against containers built by SgfWriter, loaded from a temporary file
 * with loadSgf, from memory with loadSgfFromMemory and by name with loadSgfFromResource. The round
 * trip pairs each kind with the image type and bytes expected through makeRecord. Other tests
 * check which image numbers and kind/bytes-per-pixel pairs load, and that damaged or truncated
 * containers load to null in both file and memory form. HostileRecords finds fields through
 * SgfWriter's record offsets and field constants and overwrites them in the built bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/ImageBI.h"
#include "image/loaders/SgfLoader.h"
#include "platform/core/ResourceTable.h"
#include "platform/text/Utf8.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/RunCodeWriter.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"

using lumo::image::loadSgf;
using lumo::image::loadSgfFromMemory;
using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

// The kind and bytes per pixel written to the record, its indexed flag, and the image type the
// loader must report. {2, 1, 0} and {2, 1, 1} differ only in the flag and give types 3 and 2.
struct SgfKindCase {
    std::uint16_t kind;
    std::uint16_t bytesPerPixel;
    std::uint32_t indexed;
    std::int32_t imageType;
};

constexpr SgfKindCase kSgfKinds[] = {
    {2, 3, 0, 0}, {6, 4, 0, 1}, {2, 1, 0, 3}, {2, 1, 1, 2}, {1, 3, 0, 4}, {5, 4, 0, 5},
};

// Kinds 1 and 5 are written as run codes, and their code block becomes expected; the others are
// bitmaps whose tight rows become expected.
SgfRecord makeRecord(const SgfKindCase& k, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t>& expected) {
    SgfRecord r;
    if (k.kind == 1 || k.kind == 5) {
        auto pixels = patternPixels(width, height, k.bytesPerPixel, 5);
        if (k.kind == 1) {
            std::vector<std::uint8_t> opaque(std::size_t{width} * height);
            // Every fourth pixel from pixel 1 on (1, 5, 9, ...) is transparent.
            for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = i % 4 != 1;
            r.data = encodeRunCodesRgb(width, height, pixels, opaque);
        } else {
            // Alpha bytes sit at 3, 7, 11, ...; those at an index divisible by 3 take the index's
            // low byte (3, 15, 27, ...), and the others take 255.
            for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = static_cast<std::uint8_t>(i % 3 ? 255 : i);
            r.data = encodeRunCodesArgb(width, height, pixels);
        }
        r.kind = k.kind;
        r.bytesPerPixel = k.bytesPerPixel;
        r.width = width;
        r.height = height;
        expected = r.data;
    } else {
        expected = patternPixels(width, height, k.bytesPerPixel, 9);
        r = makeSgfBitmap(k.kind, width, height, k.bytesPerPixel, expected);
    }
    // Applied after both branches, so the run-coded records carry the flag too.
    r.indexed = k.indexed;
    return r;
}

}  // namespace

TEST(SgfLoaderTest, RoundTripEveryKind) {
    TempDir dir;
    const std::string path = dir.file("round.sgf");
    for (const SgfKindCase& k : kSgfKinds) {
        for (bool pack : {false, true}) {
            for (std::size_t skipped : {0u, 16u}) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind << " bpp " << k.bytesPerPixel << " indexed "
                                                << k.indexed << " packed " << pack << " skipped " << skipped);
                SgfWriter writer;
                // A 1x1 filler occupies number 0, so the record under test is number 1.
                writer.add(makeSgfBitmap(2, 1, 1, 3, {1, 2, 3}));
                std::vector<std::uint8_t> expected;
                SgfRecord r = makeRecord(k, 7, 3, expected);
                r.pack = pack;
                // An X offset below zero and outside 16 bits must come back whole.
                r.offsetX = -70000;
                r.offsetY = 12;
                // The skipped bytes look like pixels; none of them may reach the image.
                r.skipped.assign(skipped, 0xEE);
                writer.add(r);
                const auto bytes = writer.build();
                writeBytes(path, bytes);
                // The same checks run on the file form and the memory form.
                for (const auto& image : {loadSgf(utf8ToUtf16(path), 1), loadSgfFromMemory(bytes, 1)}) {
                    ASSERT_TRUE(image);
                    EXPECT_EQ(image->getType(), k.imageType);
                    EXPECT_EQ(image->getWidth(), 7);
                    EXPECT_EQ(image->getHeight(), 3);
                    EXPECT_EQ(image->getOffsetX(), -70000);
                    EXPECT_EQ(image->getOffsetY(), 12);
                    if (image->isBitmap()) {
                        EXPECT_EQ(rawRows(*image), expected);
                    } else {
                        EXPECT_EQ(blockBytes(*image, expected.size()), expected);
                    }
                    // Indexed images get no palette from the container, so every entry is 0.
                    if (k.imageType == 2) {
                        for (auto entry : static_cast<const lumo::image::ImageBI&>(*image).getPalette()) {
                            EXPECT_EQ(entry, 0u);
                        }
                    }
                }
            }
        }
    }
}

// Only number 0 exists in a one-record container; the largest unsigned number is refused as well.
TEST(SgfLoaderTest, ImageNumbersAndKinds) {
    SgfWriter writer;
    writer.add(makeSgfBitmap(2, 2, 2, 3, patternPixels(2, 2, 3)));
    const auto bytes = writer.build();
    EXPECT_TRUE(loadSgfFromMemory(bytes, 0));
    EXPECT_FALSE(loadSgfFromMemory(bytes, 1));
    EXPECT_FALSE(loadSgfFromMemory(bytes, 0xFFFFFFFF));
    SgfWriter empty;
    EXPECT_FALSE(loadSgfFromMemory(empty.build(), 0));

    struct Case {
        std::uint16_t kind, bytesPerPixel;
        bool loads;
    };
    // The pixels are three bytes wide. Of these pairs only {2, 3} appears in kSgfKinds, and every
    // other pair must be refused.
    const Case cases[] = {{2, 3, true}, {2, 2, false}, {2, 4, false}, {6, 3, false}, {3, 3, false},
                          {0, 1, false}, {1, 4, false}, {5, 3, false}};
    for (const Case& c : cases) {
        SgfWriter w;
        SgfRecord r = makeSgfBitmap(2, 4, 2, 3, patternPixels(4, 2, 3));
        r.kind = c.kind;
        r.bytesPerPixel = c.bytesPerPixel;
        w.add(r);
        EXPECT_EQ(static_cast<bool>(loadSgfFromMemory(w.build(), 0)), c.loads) << c.kind << "/" << c.bytesPerPixel;
    }
}

// Each case damages a fresh container that was first shown to load, so a null result comes from
// the damage; both forms must then refuse it.
TEST(SgfLoaderTest, HostileRecords) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&, const SgfWriter&)> damage;
    };
    // The data is 4x2 pixels of 3 bytes, 24 bytes with a 12-byte pitch. So 25 bytes passes the
    // data, pitch 11 is short of one row, and height 3 needs 36 bytes.
    const Case cases[] = {
        {"bad magic", [](auto& b, auto&) { b[3] = '1'; }},
        {"count huge", [](auto& b, auto&) { putU32(b, 4, 0xFFFFFFFF); }},
        {"record offset past the end", [](auto& b, auto&) { putU32(b, 8, 0x7FFFFFFF); }},
        {"record offset wrapping", [](auto& b, auto&) { putU32(b, 8, 0xFFFFFFF8); }},
        {"unpacked 0", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kDataUnpacked, 0); }},
        {"unpacked more than stored", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kDataUnpacked, 25); }},
        {"stored past the end", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kDataStored, 25); }},
        {"skipped block past the end",
         [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kSkippedSize, 0xFFFFFFF0); }},
        {"pitch too small", [](auto& b, auto& w) { b[w.recordOffset(0) + SgfWriter::kPitch] = 11; }},
        {"height too large", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kHeight, 3); }},
        {"rows past the data without columns",
         [](auto& b, auto& w) {
             putU32(b, w.recordOffset(0) + SgfWriter::kWidth, 0);
             putU32(b, w.recordOffset(0) + SgfWriter::kHeight, 0x2A000045);
         }},
        {"width past int32", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kWidth, 0x80000000); }},
        {"huge unpacked size for a stream",
         [](auto& b, auto& w) {
             // Flags value 2 makes the reader treat the data as a stream, which here claims an
             // unpacked size of 0xFFFFFFFF.
             putU32(b, w.recordOffset(0) + SgfWriter::kFlags, 2);
             putU32(b, w.recordOffset(0) + SgfWriter::kDataUnpacked, 0xFFFFFFFF);
         }},
        {"plain data read as a stream", [](auto& b, auto& w) { putU32(b, w.recordOffset(0) + SgfWriter::kFlags, 2); }},
    };
    for (const Case& c : cases) {
        SgfWriter writer;
        writer.add(makeSgfBitmap(2, 4, 2, 3, patternPixels(4, 2, 3)));
        auto bytes = writer.build();
        ASSERT_TRUE(loadSgfFromMemory(bytes, 0)) << c.what;
        c.damage(bytes, writer);
        EXPECT_FALSE(loadSgfFromMemory(bytes, 0)) << c.what;
        TempDir dir;
        writeBytes(dir.file("damaged.sgf"), bytes);
        EXPECT_FALSE(loadSgf(utf8ToUtf16(dir.file("damaged.sgf")), 0)) << c.what;
    }
}

// A packed four-byte record with 5 skipped bytes; every strict prefix of the container, down to
// the empty one, must be refused in both forms.
TEST(SgfLoaderTest, EveryTruncation) {
    SgfWriter writer;
    SgfRecord r = makeSgfBitmap(6, 3, 3, 4, patternPixels(3, 3, 4));
    r.pack = true;
    r.skipped.assign(5, 1);
    writer.add(r);
    const auto bytes = writer.build();
    ASSERT_TRUE(loadSgfFromMemory(bytes, 0));
    TempDir dir;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(loadSgfFromMemory(cut, 0)) << n;
        writeBytes(dir.file("cut.sgf"), cut);
        EXPECT_FALSE(loadSgf(utf8ToUtf16(dir.file("cut.sgf")), 0)) << n;
    }
    // A file that does not exist is refused as well.
    EXPECT_FALSE(loadSgf(utf8ToUtf16(dir.file("missing.sgf")), 0));
}

// The container and the table have static storage and are registered once per process, so the
// table's pointers stay valid.
TEST(SgfLoaderTest, ResourceForm) {
    static std::vector<std::uint8_t> container;
    const auto pixels = patternPixels(3, 2, 1);
    SgfWriter writer;
    writer.add(makeSgfBitmap(2, 3, 2, 1, pixels));
    container = writer.build();
    static const lumo::core::EmbeddedResource table[] = {
        {"SGF", "SgfLoaderTestContainer", container.data(), container.data() + container.size()},
        {nullptr, nullptr, nullptr, nullptr},
    };
    static const bool registered = (lumo::core::registerResourceTable(table), true);
    ASSERT_TRUE(registered);
    // Upper-case lookup finds the mixed-case name, so matching ignores case. Kind 2 with one byte
    // per pixel and no indexed flag loads as type 3, as in kSgfKinds.
    const auto image = lumo::image::loadSgfFromResource("SGFLOADERTESTCONTAINER", 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getType(), 3);
    EXPECT_EQ(rawRows(*image), pixels);
    // Number 1 is past the single record.
    EXPECT_FALSE(lumo::image::loadSgfFromResource("SgfLoaderTestContainer", 1));
    EXPECT_FALSE(lumo::image::loadSgfFromResource("SgfLoaderTestMissing", 0));
}
