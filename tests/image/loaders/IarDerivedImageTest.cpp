/*
 * Tests loading of derived IAR records. Delta records copy a base image and overwrite runs of
 * pixels row by row. Composed records run a code that moves a pen and draws or masks other
 * records. Each archive is built with IarWriter and read through load, which loads it both from
 * memory and from a temporary file and requires the two to agree. The cases cover the resulting
 * pixels and offsets, the malformed codes that must be refused, and the limits on cycles, nesting
 * depth, repeated part loads and total allocation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/loaders/IarLoader.h"
#include "platform/text/Utf8.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/IarWriter.h"
#include "tests/support/TempDir.h"

using lumo::image::Image;
using lumo::image::loadIarFromMemory;
using namespace velmarin::test;

namespace {

// Builds a derived record whose data is the delta or composition code; callers set offsets,
// packing and extra values afterwards where needed.
IarRecord derived(std::uint16_t type, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> code) {
    IarRecord r;
    r.type = type;
    r.width = width;
    r.height = height;
    r.data = std::move(code);
    return r;
}

// Loads number from memory and from a file, which must agree.
std::unique_ptr<Image> load(IarWriter& writer, std::int32_t number) {
    const auto bytes = writer.build();
    auto fromMemory = loadIarFromMemory(bytes, number, true);
    TempDir dir;
    writeBytes(dir.file("derived.iar"), bytes);
    const auto fromFile = lumo::image::loadIar(lumo::text::utf8ToUtf16(dir.file("derived.iar")), number, true);
    // A disagreement fails the test, but the memory result is still returned, so callers always
    // see the memory path's outcome.
    EXPECT_EQ(static_cast<bool>(fromMemory), static_cast<bool>(fromFile));
    if (fromMemory && fromFile) {
        EXPECT_EQ(rawRows(*fromMemory), rawRows(*fromFile));
    }
    return fromMemory;
}

const std::uint8_t* pixel(const std::vector<std::uint8_t>& rows, std::size_t width, std::size_t bpp, std::size_t x,
                          std::size_t y) {
    // Addresses a tightly packed pixel array of width * bpp bytes per row, the layout the expected
    // vectors use.
    return rows.data() + (y * width + x) * bpp;
}

}  // namespace

// The base is copied with both images' drawing offsets applied, then each
// row's runs overwrite their pixels.
TEST(IarDerivedImageTest, DeltaImages) {
    for (std::uint32_t bpp : {3u, 4u}) {
        for (bool packed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "bytes per pixel " << bpp << " packed " << packed);
            const std::uint32_t w = 6, h = 4;
            const auto basePixels = patternPixels(w, h, bpp, 11);
            IarRecord base = makeIarBitmap(bpp == 3 ? 0x001C : 0x003C, w, h, bpp, basePixels);
            base.offsetX = 2;
            base.offsetY = 1;
            const std::vector<std::uint8_t> a(bpp * 2, 0xA1), b(bpp, 0xB2), c(bpp * 2, 0xC3);
            // Runs are (skip, pixels) pairs counted from the current x. Row 1 skips 1 and writes a
            // at x 1 and 2. Row 2 writes b at x 0, then skips 3 from x 1 to put c at x 4 and 5.
            // These are the positions the put calls below expect.
            IarRecord delta = derived(bpp == 3 ? 0x081C : 0x083C, w, h,
                                      makeDeltaCode(0, 1, {{{1, a}}, {{0, b}, {3, c}}}, bpp));
            delta.offsetX = 1;
            delta.packData = packed;
            delta.extra = {9, 8, 7, 6, 5, 4, 3, 2};
            // Version 4.3; the refusal and header cases show that deltas need version 2 or later
            // and composed records need 4.1.
            IarWriter writer(4, 3);
            writer.add(base);
            writer.add(delta);
            const auto image = load(writer, 1);
            ASSERT_TRUE(image);
            // The loaded image takes its type from the pixel size (0 for 3 bytes, 1 for 4), and
            // its offset and extra values from the delta record, not the base.
            EXPECT_EQ(image->getType(), bpp == 3 ? 0 : 1);
            EXPECT_EQ(image->getOffsetX(), 1);
            EXPECT_EQ(image->getExtraInfo()->values, delta.extra);

            // New raw (u, v) shows base raw (u + 1, v + 1): the offsets differ by (1, 1).
            std::vector<std::uint8_t> expected(std::size_t{w} * h * bpp, 0);
            // Only u < 5 and v < 3 have a base pixel at (u + 1, v + 1); the last column and the
            // last row stay 0.
            for (std::uint32_t v = 0; v + 1 < h; ++v) {
                for (std::uint32_t u = 0; u + 1 < w; ++u) {
                    std::copy_n(pixel(basePixels, w, bpp, u + 1, v + 1), bpp, expected.begin() + (v * w + u) * bpp);
                }
            }
            auto put = [&](std::uint32_t x, std::uint32_t y, std::uint8_t value) {
                std::fill_n(expected.begin() + (y * w + x) * bpp, bpp, value);
            };
            put(1, 1, 0xA1);
            put(2, 1, 0xA1);
            put(0, 2, 0xB2);
            put(4, 2, 0xC3);
            put(5, 2, 0xC3);
            EXPECT_EQ(rawRows(*image), expected);
        }
    }
}

TEST(IarDerivedImageTest, DeltaRefusals) {
    const std::vector<std::uint8_t> px(3, 7);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> code;
        std::uint16_t major;
    };
    // Each case changes one thing about a delta of one row holding one pixel at x 0 over a 3 x 3
    // base, and only "valid" may load. "run past the row" skips 3 in a row 3 wide. "rows past the
    // height" starts at row 2 with two rows, reaching row 3 of an image 3 high.
    const Case cases[] = {
        {"valid", makeDeltaCode(0, 0, {{{0, px}}}, 3), 4},
        {"in version 1", makeDeltaCode(0, 0, {{{0, px}}}, 3), 1},
        {"missing base", makeDeltaCode(5, 0, {{{0, px}}}, 3), 4},
        {"itself as base", makeDeltaCode(1, 0, {{{0, px}}}, 3), 4},
        {"negative first row", makeDeltaCode(0, -1, {{{0, px}}}, 3), 4},
        {"rows past the height", makeDeltaCode(0, 2, {{}, {}}, 3), 4},
        {"row count wrapping", [] {
             auto code = makeDeltaCode(0, 1, {}, 3);
             // Bytes 8 to 11 are set to FF FF FF 7F, which the case name treats as a row count
             // large enough to wrap.
             code[8] = code[9] = code[10] = 0xFF;
             code[11] = 0x7F;
             return code;
         }(), 4},
        {"run past the row", makeDeltaCode(0, 0, {{{3, px}}}, 3), 4},
        {"skip past the row", makeDeltaCode(0, 0, {{{0xFFFF, {}}}}, 3), 4},
        {"code cut short", [&] {
             auto code = makeDeltaCode(0, 0, {{{0, px}}}, 3);
             code.pop_back();
             return code;
         }(), 4},
        {"code shorter than its header", {0, 0, 0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        IarWriter writer(c.major, 0);
        writer.add(makeIarBitmap(0x001C, 3, 3, 3, patternPixels(3, 3, 3)));
        writer.add(derived(0x081C, 3, 3, c.code));
        EXPECT_EQ(static_cast<bool>(load(writer, 1)), std::string(c.what) == "valid") << c.what;
    }
}

TEST(IarDerivedImageTest, ComposedImages) {
    // Image 0: 2 x 2 opaque red-ish 32-bit, drawing offset (1, 0).
    std::vector<std::uint8_t> square(16);
    for (std::size_t i = 0; i < 16; i += 4) {
        square[i] = 10, square[i + 1] = 20, square[i + 2] = 200, square[i + 3] = 255;
    }
    IarRecord part = makeIarBitmap(0x003C, 2, 2, 4, square);
    part.offsetX = 1;
    // Image 1: a 2 x 1 mask of values 128 and 0.
    IarRecord mask = makeIarBitmap(0x0002, 2, 1, 1, {128, 0});

    CompositionCode code;
    // Moves are relative: the pen goes to (2, 1), then by (-1, 2) to (1, 3). A part is placed at
    // the pen minus its own offset, so part's offset (1, 0) puts the two draws at (1, 1) and (0,
    // 3).
    code.move(2, 1).draw(0).move(-1, 2).draw(0).mask(1);
    IarWriter writer(4, 3);
    writer.add(part);
    writer.add(mask);
    IarRecord composed = derived(0x103C, 4, 5, code.bytes());
    composed.offsetY = -3;
    writer.add(composed);
    const auto image = load(writer, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getType(), 1);
    EXPECT_EQ(image->getOffsetY(), -3);

    // The pen is in drawing coordinates; drawing (u, v) is raw (u, v - 3).
    // The first draw lands at drawing (2 - 1, 1) = raw (1, -2), outside but
    // for nothing; the second at drawing (0, 3) = raw (0, 0); the mask, placed
    // at drawing (1, 3) = raw (1, 0), halves the alpha there and clears raw
    // (2, 0), which nothing had drawn.
    std::vector<std::uint8_t> expected(4 * 5 * 4, 0);
    auto put = [&](std::size_t x, std::size_t y, std::uint8_t alpha) {
        std::uint8_t* p = expected.data() + (y * 4 + x) * 4;
        p[0] = 10, p[1] = 20, p[2] = 200, p[3] = alpha;
    };
    put(0, 0, 255);
    // The mask value 128 over alpha 255 gives 255 * 128 / 255 = 128; the mask's 0 falls on raw (2,
    // 0), which is already blank.
    put(1, 0, 128);
    put(0, 1, 255);
    put(1, 1, 255);
    EXPECT_EQ(rawRows(*image), expected);
}

TEST(IarDerivedImageTest, MaskMultipliesTheAlpha) {
    std::vector<std::uint8_t> square(16);
    for (std::size_t i = 0; i < 16; i += 4) {
        // The first two pixels have alpha 255 and the last two have 200.
        square[i] = 1, square[i + 1] = 2, square[i + 2] = 3, square[i + 3] = i < 8 ? 255 : 200;
    }
    auto compose = [&](std::uint16_t type, bool withMask) {
        IarWriter writer(4, 3);
        writer.add(makeIarBitmap(0x003C, 2, 2, 4, square));
        writer.add(makeIarBitmap(0x0002, 2, 2, 1, {128, 0, 255, 51}));
        CompositionCode code;
        code.draw(0);
        if (withMask) code.mask(1);
        writer.add(derived(type, 2, 2, code.bytes()));
        return load(writer, 2);
    };
    const auto argb = compose(0x103C, true);
    ASSERT_TRUE(argb);
    // Each alpha is multiplied by the mask value over 255: 255 * 128 / 255 = 128, 255 * 0 = 0, 200
    // * 255 / 255 = 200 and 200 * 51 / 255 = 40.
    EXPECT_EQ(rawRows(*argb), std::vector<std::uint8_t>({1, 2, 3, 128, 1, 2, 3, 0, 1, 2, 3, 200, 1, 2, 3, 40}));
    // A 24-bit image has no alpha to multiply: the mask changes nothing.
    const auto rgb = compose(0x101C, true);
    const auto unmasked = compose(0x101C, false);
    ASSERT_TRUE(rgb);
    ASSERT_TRUE(unmasked);
    EXPECT_EQ(rawRows(*rgb), rawRows(*unmasked));
}

TEST(IarDerivedImageTest, ComposedCodes) {
    const std::vector<std::uint8_t> one = {9, 8, 7};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> code;
        bool loads;
        std::vector<std::uint8_t> pixels;  // 24-bit, 2 x 3
    };
    // Operations are one byte each. 0x00 draws, and 0x20 masks with, the image whose 4-byte number
    // follows; 0x21 moves the pen by two 16-bit values. In the second case the pen moves by (1,
    // 0), then by (-1, 2), to (0, 2). The 9, 8, 7 pixel therefore starts at byte (2 * 2 + 0) * 3 =
    // 12 of the 2 x 3 image. In "far pen" two moves of 0x7FFF put the pen at x 65534, so the draw
    // is clipped away and the record still loads.
    const Case cases[] = {
        {"empty code gives the blank image", {}, true, std::vector<std::uint8_t>(18, 0)},
        {"FF FF 02 00 moves by (-1, 2)", {0x21, 0x01, 0x00, 0x00, 0x00, 0x21, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0, 0, 0, 0},
         true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 0, 0, 0}},
        {"code ending inside an operand", {0x21, 0xFF, 0xFF, 0x02}, false, {}},
        {"code ending inside an image number", {0x00, 0x00, 0x00}, false, {}},
        {"unknown operation", {0x22}, false, {}},
        {"missing part", {0x00, 0x07, 0x00, 0x00, 0x00}, false, {}},
        {"negative part", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, false, {}},
        {"itself as part", {0x00, 0x01, 0x00, 0x00, 0x00}, false, {}},
        {"itself as mask", {0x20, 0x01, 0x00, 0x00, 0x00}, false, {}},
        {"far pen draws nothing", {0x21, 0xFF, 0x7F, 0, 0, 0x21, 0xFF, 0x7F, 0, 0, 0x00, 0, 0, 0, 0}, true,
         std::vector<std::uint8_t>(18, 0)},
    };
    for (const Case& c : cases) {
        // Image 0 is a single 24-bit pixel; image 1 is the 2 x 3 composed record under test.
        IarWriter writer(4, 1);
        writer.add(makeIarBitmap(0x001C, 1, 1, 3, one));
        writer.add(derived(0x101C, 2, 3, c.code));
        const auto image = load(writer, 1);
        ASSERT_EQ(static_cast<bool>(image), c.loads) << c.what;
        if (image) {
            EXPECT_EQ(rawRows(*image), c.pixels) << c.what;
        }
    }
    IarWriter old(4, 0);
    old.add(makeIarBitmap(0x001C, 1, 1, 3, one));
    old.add(derived(0x101C, 2, 3, {}));
    EXPECT_FALSE(load(old, 1)) << "composed records need version 4.1";
}

// Records naming each other in a cycle, nesting deeper than any real archive,
// or multiplying their parts without bound are refused.
TEST(IarDerivedImageTest, CyclesAndRunawayNesting) {
    // chain builds depth composed records, each drawing the next one drawsPerLevel times, with a 1
    // x 1 bitmap at index depth after them; with closeCycle the last record draws record 0
    // instead.
    auto chain = [](std::size_t depth, int drawsPerLevel, bool closeCycle) {
        IarWriter writer(4, 3);
        for (std::size_t k = 0; k < depth; ++k) {
            CompositionCode code;
            const auto next = static_cast<std::int32_t>(closeCycle && k + 1 == depth ? 0 : k + 1);
            for (int i = 0; i < drawsPerLevel; ++i) code.draw(next);
            writer.add(derived(0x101C, 2, 2, code.bytes()));
        }
        writer.add(makeIarBitmap(0x001C, 1, 1, 3, {1, 2, 3}));
        return writer;
    };
    {
        // Eight levels nest down to the bitmap, whose pixel reaches raw (0, 0) of the 2 x 2
        // result.
        auto writer = chain(8, 1, false);
        const auto image = load(writer, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(rawRows(*image), std::vector<std::uint8_t>({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    {
        auto writer = chain(3, 1, true);
        // Entering the cycle at any of its three records must be refused.
        for (std::int32_t n : {0, 1, 2}) EXPECT_FALSE(load(writer, n)) << "cycle entered at " << n;
    }
    {
        // Loading 0 nests 40 records deep and is refused; loading 30 nests only through records 30
        // to 39.
        auto writer = chain(40, 1, false);
        EXPECT_FALSE(load(writer, 0)) << "nesting of 40";
        EXPECT_TRUE(load(writer, 30)) << "nesting of 10";
    }
    {
        // Two draws per level double the part loads at each level: from record 0 that is 2^14
        // loads, from record 6 only 2^8.
        auto writer = chain(14, 2, false);
        EXPECT_FALSE(load(writer, 0)) << "2^14 part loads";
        EXPECT_TRUE(load(writer, 6)) << "2^8 part loads";
    }
}

// A small file whose records repeat a large part many times would make one
// call allocate and clear gigabytes; past half a gigabyte the load is refused.
TEST(IarDerivedImageTest, RepeatedLargePartsAreBounded) {
    auto archive = [](int draws) {
        IarWriter writer(4, 3);
        CompositionCode code;
        for (int i = 0; i < draws; ++i) code.draw(1);
        writer.add(derived(0x103C, 1, 1, code.bytes()));
        // Record 1 is a blank 4000 x 4000 picture of 4-byte pixels with an empty code; record 0
        // draws it draws times.
        writer.add(derived(0x103C, 4000, 4000, {}));  // 64,000,000 bytes of blank picture
        return writer.build();
    };
    // Eight draws reach 8 * 64,000,000 = 512,000,000 bytes and load; nine reach 576,000,000 bytes
    // and are refused.
    EXPECT_TRUE(loadIarFromMemory(archive(2), 0, false));
    EXPECT_TRUE(loadIarFromMemory(archive(8), 0, false));
    EXPECT_FALSE(loadIarFromMemory(archive(9), 0, false));
}
