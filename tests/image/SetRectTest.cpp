/*
 * Checks setRect, which fills a rectangle of an image with one ARGB value, for 24-bit, 32-bit and
 * 8-bit bitmaps. GuardedImage lays a 20 x 20 view over a vector of guard bytes, top-down or
 * bottom-up, so any write outside the rows or into row padding shows. The first test crops and
 * then widens the clip, and expects writes only inside the crop. The second sets an offset, a clip
 * and a negative width, and checks each format's stored bytes pixel by pixel. Indexed images are
 * left untouched.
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

using namespace lumo::image;
using lumo::Rect;

namespace {

// The guard byte, which must differ from 0 and from every byte the fills store.
constexpr std::uint8_t kGuard = 0xA5;
// Guard bytes placed before and after the pixel rows.
constexpr std::size_t kGuardBytes = 256;

// A 20 x 20 bitmap in the middle of a larger block whose other bytes are
// guards, so any write outside the image's own rows shows.
struct GuardedImage {
    std::vector<std::uint8_t> block;
    std::unique_ptr<ImageBitmap> image;

    GuardedImage(std::int32_t type, bool bottomUp) {
        const std::int32_t bpp = type == kImageTypeBRGB ? 3 : type == kImageTypeBARGB ? 4 : 1;
        // For 24-bit, the pitch is 20 * 3 + 4 = 64: 60 pixel bytes and 4 guarded padding bytes per
        // row.
        const std::int32_t pitch = 20 * bpp + 4;  // padded rows: the padding is guarded too
        block.assign(kGuardBytes * 2 + static_cast<std::size_t>(pitch) * 20, kGuard);
        std::uint8_t* first = block.data() + kGuardBytes;
        // Bottom-up rows start at the last row with a negative pitch, so row 0 has the highest
        // address.
        std::uint8_t* origin = bottomUp ? first + 19 * pitch : first;
        const std::int32_t signedPitch = bottomUp ? -pitch : pitch;
        // The pixels belong to the vector: the image is a view without a block.
        if (type == kImageTypeBRGB) {
            image = std::make_unique<ImageBRGB>(ImageMemoryPtr(), origin, 20, 20, 0, 0, signedPitch, 3);
        } else if (type == kImageTypeBARGB) {
            image = std::make_unique<ImageBARGB>(ImageMemoryPtr(), origin, 20, 20, 0, 0, signedPitch, 4);
        } else {
            image = std::make_unique<ImageBS>(ImageMemoryPtr(), origin, 20, 20, 0, 0, signedPitch, 1);
        }
        // Only the pixel bytes are zeroed, which leaves the padding and margins as guards.
        // changedBytes then counts bytes that are neither guard nor zero.
        for (std::int32_t y = 0; y < 20; ++y) std::memset(image->getPixelAddress(0, y), 0, 20 * bpp);
    }

    std::size_t changedBytes() const {
        std::size_t changed = 0;
        for (std::uint8_t b : block) changed += b != kGuard && b != 0;
        return changed;
    }
    std::size_t guardBytes() const {
        std::size_t guards = 0;
        for (std::uint8_t b : block) guards += b == kGuard;
        return guards;
    }
};

}  // namespace

TEST(SetRectTest, CroppedImageIsWrittenOnlyInsideItsRectangle) {
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB, kImageTypeBS}) {
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (bottomUp ? " bottom-up" : ""));
            GuardedImage g(type, bottomUp);
            const std::size_t guards = g.guardBytes();
            const std::int32_t bpp = g.image->getBytesPerPixel();
            // After cropping to 5 x 5 at (10, 10), even a fill far past every side must touch
            // exactly those 25 pixels.
            g.image->crop(Rect{10, 10, 5, 5});
            g.image->setRect(-100, -100, 1000, 1000, 0xFFFFFFFFu);
            // For 24-bit this is 75 bytes, each written as 0xFF.
            EXPECT_EQ(g.changedBytes(), 25u * bpp);
            // An unchanged guard count shows that neither the margins nor the row padding were
            // written.
            EXPECT_EQ(g.guardBytes(), guards);
            // A clip rectangle set larger than the image afterwards changes nothing.
            g.image->setClipRect(Rect{-50, -50, 500, 500});
            // Extents at INT_MIN and INT_MAX must not wrap into the image.
            g.image->setRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFFFFu);
            g.image->setRect(-3, -3, 100, 100, 0xFFFFFFFFu);
            EXPECT_EQ(g.changedBytes(), 25u * bpp);
            EXPECT_EQ(g.guardBytes(), guards);
        }
    }
}

TEST(SetRectTest, StoresTheValueInTheFormat) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ImageBitmap>()> make;
        ColorARGB value;
        std::vector<std::uint8_t> pixel;
    };
    const std::vector<Case> cases = {
        {"24-bit", [] { return ImageBRGB::create(6, 5, 4, true); }, 0x80112233u, {0x33, 0x22, 0x11}},
        {"32-bit", [] { return ImageBARGB::create(6, 5, true); }, 0x80112233u, {0x33, 0x22, 0x11, 0x80}},
        // (2 * 0x11 + 4 * 0x22 + 0x33) / 7 = 221 / 7 = 31
        {"8-bit coverage", [] { return ImageBS::create(6, 5); }, 0x80112233u, {31}},
        {"8-bit coverage, white", [] { return ImageBS::create(6, 5); }, 0x00FFFFFFu, {255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ImageBitmap> image = c.make();
        // The offset shifts drawing coordinates by one column, so drawing column 1 is raw column
        // 2.
        image->setOffset(1, 0);
        image->setClipRect(Rect{0, 0, 5, 5});
        // Width -3 at 4 covers drawing columns 1..3, raw 2..4; rows 1..2.
        image->setRect(4, 1, -3, 2, c.value);
        const std::size_t bpp = c.pixel.size();
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < 6; ++x) {
                // Raw columns 2..4 of rows 1..2 hold the stored form, and every other pixel must
                // still read zero as created.
                const bool inside = x >= 2 && x <= 4 && y >= 1 && y <= 2;
                const std::uint8_t* p = image->getPixelAddress(x, y);
                const std::vector<std::uint8_t> got(p, p + bpp);
                EXPECT_EQ(got, inside ? c.pixel : std::vector<std::uint8_t>(bpp, 0)) << x << "," << y;
            }
        }
    }
    // Formats without a stored form are left alone.
    const auto indexed = ImageBI::create(4, 4);
    // An indexed image has no stored form for a colour, so its pixels stay zero.
    indexed->setRect(0, 0, 4, 4, 0xFFFFFFFFu);
    EXPECT_EQ(*indexed->getPixelAddress(1, 1), 0);
}
