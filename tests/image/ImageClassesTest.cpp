/*
 * Tests the image classes as a family: row layout per factory, bottom-up origins, drawing bounds
 * under offsets, refused sizes, the shared virtual calls, palettes, crop, clone, extra info and
 * liesInMemory. The helpers work on raw row bytes through getPixelAddress, so images whose pitch
 * or row direction differ can still be compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/ImageRunCoded.h"

using namespace lumo::image;
using lumo::Rect;

namespace {

// Writes a distinct byte pattern over every raw pixel, so copies can be compared.
void paint(ImageBitmap& image, std::uint8_t seed) {
    // Only the pixel bytes of each row are written, leaving padding as it was; the value wraps
    // modulo 256 and changes with row and column, so a shifted or swapped row shows up.
    const std::int32_t rowBytes = image.getWidth() * image.getBytesPerPixel();
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        std::uint8_t* p = image.getPixelAddress(0, y);
        for (std::int32_t i = 0; i < rowBytes; ++i) p[i] = static_cast<std::uint8_t>(seed + y * 31 + i * 7);
    }
}

// Compares row by row rather than whole blocks, so a packed top-down copy can match a padded or
// bottom-up source; padding is not compared.
bool samePixels(const Image& a, const Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(a.getWidth()) * a.getBytesPerPixel();
    for (std::int32_t y = 0; y < a.getHeight(); ++y) {
        if (std::memcmp(a.getPixelAddress(0, y), b.getPixelAddress(0, y), rowBytes) != 0) return false;
    }
    return true;
}

// Scans every byte of the block, padding included.
bool allZero(const ImageMemoryPtr& memory) {
    for (std::size_t i = 0; i < memory.size(); ++i) {
        if (memory.get()[i] != 0) return false;
    }
    return true;
}

}  // namespace

TEST(ImageClassesTest, FactoriesLayOutRows) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ImageBitmap>()> make;
        std::int32_t type, bytesPerPixel, pitch;
        std::size_t bytes;
        bool zeroed;
    };
    // Bytes is the absolute pitch times the height: a 5-wide one-byte row pads to 8, a 5-wide
    // three-byte row pads from 15 to 16 under alignment 4, and bottom-up reports pitch -16 over
    // the same 48 bytes.
    const std::vector<Case> cases = {
        {"BS 5x2", [] { return ImageBS::create(5, 2); }, kImageTypeBS, 1, 8, 16, true},
        {"BS 8x1", [] { return ImageBS::create(8, 1); }, kImageTypeBS, 1, 8, 8, true},
        {"BI 5x2", [] { return ImageBI::create(5, 2); }, kImageTypeBI, 1, 8, 16, true},
        {"BARGB 5x2", [] { return ImageBARGB::create(5, 2, true); }, kImageTypeBARGB, 4, 20, 40, true},
        {"BARGB 5x2 uncleared", [] { return ImageBARGB::create(5, 2, false); }, kImageTypeBARGB, 4, 20, 40, false},
        {"BRGB 5x3 align 4", [] { return ImageBRGB::create(5, 3, 4, false); }, kImageTypeBRGB, 3, 16, 48, true},
        {"BRGB 5x3 align 1", [] { return ImageBRGB::create(5, 3, 1, false); }, kImageTypeBRGB, 3, 15, 45, true},
        {"BRGB 4x3 align 4", [] { return ImageBRGB::create(4, 3, 4, false); }, kImageTypeBRGB, 3, 12, 36, true},
        {"BRGB 5x3 align 4 bottom-up", [] { return ImageBRGB::create(5, 3, 4, true); }, kImageTypeBRGB, 3, -16, 48,
         true},
        {"BRGB 0x0", [] { return ImageBRGB::create(0, 0, 4, true); }, kImageTypeBRGB, 3, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ImageBitmap> image = c.make();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getType(), c.type);
        EXPECT_EQ(image->getBytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(image->getPitch(), c.pitch);
        EXPECT_EQ(image->getMemory().size(), c.bytes);
        EXPECT_TRUE(image->liesInMemory());
        if (c.zeroed) {
            EXPECT_TRUE(allZero(image->getMemory()));
        }
        EXPECT_EQ(image->getOffsetX(), 0);
        EXPECT_EQ(image->getOffsetY(), 0);
        EXPECT_EQ(image->getClipRect(), (Rect{0, 0, image->getWidth(), image->getHeight()}));
        EXPECT_EQ(image->getExtraInfo(), nullptr);
    }
}

TEST(ImageClassesTest, BottomUpOriginIsTheLastRowOfTheBlock) {
    const auto image = ImageBRGB::create(5, 3, 4, true);
    std::uint8_t* block = image->getMemory().get();
    // With pitch -16, row 0 is the last in the block: origin is block + 2 * 16 = 32, row 2 is at
    // 32 - 2 * 16 = 0, and pixel (4, 1) is at 32 - 16 + 4 * 3 = 28.
    EXPECT_EQ(image->getOrigin(), block + 32);
    EXPECT_EQ(image->getPixelAddress(0, 2), block);
    EXPECT_EQ(image->getPixelAddress(4, 1), block + 16 + 12);
    // Without rows there is no last row to point at: the origin stays on the block.
    const auto empty = ImageBRGB::create(5, 0, 4, true);
    EXPECT_EQ(empty->getOrigin(), empty->getMemory().get());
}

TEST(ImageClassesTest, DrawingBoundsAreThePixelsAtMinusTheOffset) {
    struct Case {
        std::int32_t offsetX, offsetY;
        Rect expected;
    } cases[] = {
        {0, 0, {0, 0, 5, 3}},
        {-10, -5, {10, 5, 5, 3}},
        {3, 7, {-3, -7, 5, 3}},
        // The one offset whose negation int32 cannot hold stops at its end.
        {INT_MIN, INT_MAX, {INT_MAX, -INT_MAX, 5, 3}},
    };
    const auto image = ImageBS::create(5, 3);
    for (const Case& c : cases) {
        image->setOffset(c.offsetX, c.offsetY);
        // Drawing bounds are {-offsetX, -offsetY, width, height}; offset (-10, -5) gives {10, 5,
        // 5, 3}.
        EXPECT_EQ(image->getDrawingBounds(), c.expected) << c.offsetX << ", " << c.offsetY;
        // getBounds stays {0, 0, 5, 3} whatever the offset.
        EXPECT_EQ(image->getBounds(), (Rect{0, 0, 5, 3}));
    }
}

TEST(ImageClassesTest, SizesThatCannotBeHeldAreRefused) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Image>()> make;
    };
    const std::vector<Case> cases = {
        {"negative width", [] { return ImageBS::create(-1, 4); }},
        {"negative height", [] { return ImageBARGB::create(4, -1, true); }},
        {"24-bit pitch past int32", [] { return ImageBRGB::create(INT_MAX / 3 + 1, 1, 1, false); }},
        {"32-bit pitch past int32", [] { return ImageBARGB::create(0x20000000, 1, false); }},
        {"8-bit pitch past int32 by padding", [] { return ImageBS::create(INT_MAX, 1); }},
        {"most negative width", [] { return ImageBI::create(INT_MIN, 1); }},
        {"alignment not a power of two", [] { return ImageBRGB::create(5, 1, 3, false); }},
        {"alignment 0", [] { return ImageBRGB::create(5, 1, 0, false); }},
    };
    // Each of these yields null rather than a partial image: (INT_MAX / 3 + 1) * 3 is 2147483649
    // and 0x20000000 * 4 is 2^31, both past INT_MAX, and an INT_MAX-wide one-byte row passes it
    // only once padded.
    for (const Case& c : cases) EXPECT_EQ(c.make(), nullptr) << c.name;
    // The widest row allowed computes its pitch exactly, padding included.
    EXPECT_EQ(ImageBitmap::computeLayout(kMaxImageSide - 1, 0, 3, 4)->pitch, 49152);
    // One past kMaxImageSide has no layout although its pitch would fit int32, so the side limit
    // is checked by itself, not only through overflow.
    EXPECT_FALSE(ImageBitmap::computeLayout(kMaxImageSide + 1, 0, 3, 1).has_value());
}

TEST(ImageClassesTest, VirtualOperationsOfEveryClass) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Image>()> make;
        std::int32_t type, channelMask;
        bool bitmap;
        std::int32_t bytesPerPixel;
        bool hasClone;
    };
    const auto block = [] { return ImageMemoryPtr::allocate(64); };
    const std::vector<Case> cases = {
        {"Image",
         [&] {
             auto m = block();
             // The origin is read before std::move hands the block to the image, since m no longer
             // owns it afterwards.
             auto* o = m.get();
             return std::make_unique<Image>(std::move(m), o, 4, 4, 0, 0);
         },
         -1, 0, false, 0, false},
        {"ImageBitmap",
         [&] {
             auto m = block();
             auto* o = m.get();
             // Pitch 16 and 4 bytes per pixel make 4 rows of 16 bytes, filling the 64-byte block
             // exactly.
             return std::make_unique<ImageBitmap>(std::move(m), o, 4, 4, 0, 0, 16, 4);
         },
         -1, 0, true, 4, false},
        {"ImageBRGB", [] { return ImageBRGB::create(4, 4, 4, false); }, 0, 1, true, 3, true},
        {"ImageBARGB", [] { return ImageBARGB::create(4, 4, true); }, 1, 3, true, 4, true},
        {"ImageBI", [] { return ImageBI::create(4, 4); }, 2, 0, true, 1, false},
        {"ImageBS", [] { return ImageBS::create(4, 4); }, 3, 0, true, 1, true},
        {"ImageCRGB",
         [&] {
             auto m = block();
             auto* o = m.get();
             return std::make_unique<ImageCRGB>(std::move(m), o, 4, 4, 0, 0);
         },
         4, 0, false, 0, false},
        {"ImageCARGB",
         [&] {
             auto m = block();
             auto* o = m.get();
             return std::make_unique<ImageCARGB>(std::move(m), o, 4, 4, 0, 0);
         },
         5, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Image> image = c.make();
        EXPECT_EQ(image->getType(), c.type);
        EXPECT_EQ(image->getChannelMask(), c.channelMask);
        EXPECT_EQ(image->isBitmap(), c.bitmap);
        EXPECT_EQ(image->getBytesPerPixel(), c.bytesPerPixel);
        // Only BRGB, BARGB and BS return a copy from clone; the others return null.
        EXPECT_EQ(image->clone() != nullptr, c.hasClone);
        if (c.bitmap) {
            // Pixel (3, 2) lies at origin + 2 * pitch + 3 * bytes per pixel, e.g. 2 * 16 + 3 * 4 =
            // 44 bytes in for the 4x4 ImageBitmap.
            EXPECT_EQ(image->getPixelAddress(3, 2), image->getOrigin() + 2 * image->getPitch() + 3 * c.bytesPerPixel);
        } else {
            EXPECT_EQ(image->getPixelAddress(0, 0), nullptr);
            EXPECT_EQ(image->getPitch(), 0);
            // crop leaves images without pixel access alone.
            image->crop(Rect{1, 1, 2, 2});
            EXPECT_EQ(image->getWidth(), 4);
            EXPECT_EQ(image->getOrigin(), image->getMemory().get());
        }
    }
}

TEST(ImageClassesTest, PaletteTakesAtMost256OpaqueEntries) {
    std::vector<std::uint8_t> entries(300 * 4);
    // Byte i is i * 13 + 1 modulo 256, so entry 0 holds 1, 14, 27 and loads as 0xFF010E1B.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint8_t>(i * 13 + 1);
    struct Case {
        const char* name;
        const std::uint8_t* palette;
        std::int32_t count, taken;
    };
    const Case cases[] = {
        {"three entries", entries.data(), 3, 3},
        {"300 entries", entries.data(), 300, 256},
        {"null palette", nullptr, 5, 0},
        {"negative count", entries.data(), -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 2x2 one-byte image with pitch 2 over a 4-byte block; the origin is null since only the
        // palette is read.
        ImageBI image(ImageMemoryPtr::allocate(4), nullptr, 2, 2, 0, 0, 2, 1, c.palette, c.count);
        for (std::int32_t i = 0; i < 256; ++i) {
            // Each 4-byte entry gives red, green and blue from its first three bytes, alpha forced
            // to 0xFF and the fourth byte ignored; slots past the count, or all of them for a null
            // palette or negative count, stay 0.
            const ColorARGB expected =
                i < c.taken ? 0xFF000000u | (ColorARGB{entries[4 * i]} << 16) | (ColorARGB{entries[4 * i + 1]} << 8) |
                                  entries[4 * i + 2]
                            : 0u;
            ASSERT_EQ(image.getPalette()[i], expected) << "entry " << i;
        }
    }
}

TEST(ImageClassesTest, CropNarrowsTheViewInPlace) {
    struct Case {
        const char* name;
        Rect rect;
        std::int32_t x0, y0, width, height;  // x0/y0: the old pixel the origin moves to
        bool unchanged;
    };
    const Case cases[] = {
        {"inside", {3, 4, 5, 6}, 3, 4, 5, 6, false},
        {"across the top-left", {-5, -5, 10, 10}, 0, 0, 5, 5, false},
        {"across the bottom-right", {15, 12, 10, 10}, 15, 12, 5, 8, false},
        {"outside", {25, 0, 5, 5}, 0, 0, 0, 0, false},
        {"negative size", {5, 5, -3, 4}, 0, 0, 0, 0, false},
        {"whole image", {0, 0, 20, 20}, 0, 0, 20, 20, true},
        {"larger than the image", {-1, -1, 30, 30}, 0, 0, 20, 20, true},
        {"int32 extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 0, 0, false},
        {"int32 far end", {10, 10, INT_MAX, INT_MAX}, 10, 10, 10, 10, false},
    };
    // Both row directions run, since with pitch -60 moving the origin to a lower row moves it
    // backwards in the block.
    for (bool bottomUp : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bottomUp ? " bottom-up" : ""));
            const auto image = ImageBRGB::create(20, 20, 4, bottomUp);
            image->setOffset(-3, 7);
            image->setExtraInfo(std::make_unique<ImageExtraInfo>());
            const Rect clip{2, 2, 16, 16};
            image->setClipRect(clip);
            // The expected origin comes from the layout before crop; an empty result leaves the
            // origin where it was.
            std::uint8_t* expectedOrigin = c.width > 0 ? image->getPixelAddress(c.x0, c.y0) : image->getOrigin();
            // {INT_MIN, INT_MIN, INT_MAX, INT_MAX} ends at INT_MIN + INT_MAX = -1 and misses the
            // image, while {10, 10, INT_MAX, INT_MAX} is cut to 10 by 10 without its far edge
            // overflowing.
            image->crop(c.rect);
            EXPECT_EQ(image->getOrigin(), expectedOrigin);
            EXPECT_EQ(image->getWidth(), c.width);
            EXPECT_EQ(image->getHeight(), c.height);
            // Crop keeps the source pitch, 20 * 3 = 60 bytes, so the narrower view still steps
            // over whole source rows.
            EXPECT_EQ(image->getPitch(), bottomUp ? -60 : 60);
            EXPECT_EQ(image->getOffsetX(), -3);
            EXPECT_EQ(image->getOffsetY(), 7);
            EXPECT_NE(image->getExtraInfo(), nullptr);
            EXPECT_TRUE(image->liesInMemory());
            Rect expectedClip;
            // The old clip is intersected, unshifted, with {0, 0, width, height} of the result:
            // the inside case gives {2, 2, 3, 4}; crops that keep the whole image leave the clip
            // untouched.
            if (!c.unchanged) lumo::intersectRects(expectedClip, clip, Rect{0, 0, c.width, c.height});
            EXPECT_EQ(image->getClipRect(), c.unchanged ? clip : expectedClip);
        }
    }
}

TEST(ImageClassesTest, CloneKeepsPixelsOffsetAndClipButNotExtraInfo) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ImageBitmap>()> make;
        std::int32_t clonePitch;
    };
    const std::vector<Case> cases = {
        {"BRGB padded", [] { return ImageBRGB::create(7, 5, 4, false); }, 21},
        {"BRGB bottom-up", [] { return ImageBRGB::create(7, 5, 4, true); }, 21},
        {"BARGB", [] { return ImageBARGB::create(7, 5, false); }, 28},
        {"BS", [] { return ImageBS::create(7, 5); }, 8},
        {"BRGB cropped",
         [] {
             auto image = ImageBRGB::create(12, 9, 4, true);
             paint(*image, 1);
             // Cropping first leaves a view whose origin sits inside a larger bottom-up block with
             // pitch -36, so the clone has to follow the view, not the block.
             image->crop(Rect{3, 2, 7, 5});
             return image;
         },
         21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ImageBitmap> image = c.make();
        paint(*image, 40);
        image->setOffset(7, -3);
        image->setClipRect(Rect{1, 1, 4, 4});
        image->setExtraInfo(std::make_unique<ImageExtraInfo>(ImageExtraInfo{{1, 2, 3, 4, 5, 6, 7, 8}}));
        const std::unique_ptr<Image> copy = image->clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getType(), image->getType());
        EXPECT_TRUE(samePixels(*copy, *image));
        // Clones are packed top-down: 7 three-byte pixels take 21 bytes even when the source was
        // padded to 24 or bottom-up, while BS rows still come out 8 bytes wide.
        EXPECT_EQ(copy->getPitch(), c.clonePitch);
        EXPECT_EQ(copy->getOffsetX(), 7);
        EXPECT_EQ(copy->getOffsetY(), -3);
        EXPECT_EQ(copy->getClipRect(), (Rect{1, 1, 4, 4}));
        // The copy takes offset and clip but starts without extra info, and owns a block of its
        // own.
        EXPECT_EQ(copy->getExtraInfo(), nullptr);
        EXPECT_NE(copy->getMemory().get(), image->getMemory().get());
    }
}

TEST(ImageClassesTest, ExtraInfoIsOwnedAndReplaced) {
    const auto image = ImageBS::create(2, 2);
    image->setExtraInfo(std::make_unique<ImageExtraInfo>(ImageExtraInfo{{1, 2, 3, 4, -5, -6, -7, -8}}));
    ASSERT_NE(image->getExtraInfo(), nullptr);
    EXPECT_EQ(image->getExtraInfo()->values[4], -5);
    // New info replaces the old, whose values do not carry over; nullptr then removes it.
    image->setExtraInfo(std::make_unique<ImageExtraInfo>());
    EXPECT_EQ(image->getExtraInfo()->values[0], 0);
    image->setExtraInfo(nullptr);
    EXPECT_EQ(image->getExtraInfo(), nullptr);
}

TEST(ImageClassesTest, LiesInMemoryCatchesLayoutsOutsideTheBlock) {
    struct Case {
        const char* name;
        std::ptrdiff_t originAt;
        std::int32_t width, height, pitch;
        bool fits;
    };
    const Case cases[] = {
        {"exact fit", 0, 4, 4, 16, true},
        {"padded rows", 0, 3, 4, 16, true},
        {"one row too many", 0, 4, 5, 16, false},
        {"origin inside, last row past the end", 16, 4, 4, 16, false},
        {"bottom-up exact", 48, 4, 4, -16, true},
        {"bottom-up before the start", 32, 4, 4, -16, false},
        {"rows overlap", 0, 5, 2, 16, false},
        {"empty", 64, 0, 0, 16, true},
    };
    for (const Case& c : cases) {
        ImageMemoryPtr memory = ImageMemoryPtr::allocate(64);
        std::uint8_t* origin = memory.get() + c.originAt;
        const ImageBARGB image(std::move(memory), origin, c.width, c.height, 0, 0, c.pitch, 4);
        // Every row must fit the 64-byte block without overlapping: 5 rows of 16 end at 80, origin
        // 16 with 4 rows ends at 80, bottom-up from 32 reaches -16, and 5 four-byte pixels need 20
        // bytes on a 16-byte pitch.
        EXPECT_EQ(image.liesInMemory(), c.fits) << c.name;
    }
    const ImageBARGB view(ImageMemoryPtr(), nullptr, 1, 1, 0, 0, 4, 4);
    // With no block at all, even a 1x1 view is outside.
    EXPECT_FALSE(view.liesInMemory());
}
