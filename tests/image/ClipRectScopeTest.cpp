/*
 * Checks that a ClipRectScope narrows an image's clip to its intersection with a given rect while
 * the scope lives, and restores the previous clip when it ends, nested scopes included. It also
 * checks that setRect paints only inside the clip in force.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/ClipRectScope.h"
#include "image/ImageBARGB.h"

namespace lumo::image {
namespace {

// Reads the 4-byte pixel through memcpy, so the pixel address needs no uint32 alignment.
std::uint32_t at(const ImageBARGB& image, std::int32_t x, std::int32_t y) {
    std::uint32_t v;
    std::memcpy(&v, image.getPixelAddress(x, y), 4);
    return v;
}

TEST(ClipRectScope, NarrowsWhileItLivesAndNests) {
    auto image = ImageBARGB::create(10, 10, true);
    image->setClipRect(Rect{1, 1, 8, 8});
    {
        const ClipRectScope outer(*image, Rect{-5, 4, 100, 3});
        // {1,1,8,8} with {-5,4,100,3} keeps x 1..9 and y 4..7, giving {1,4,8,3}.
        EXPECT_EQ(image->getClipRect(), (Rect{1, 4, 8, 3}));
        {
            const ClipRectScope inner(*image, Rect{6, 0, 2, 10});
            EXPECT_EQ(image->getClipRect(), (Rect{6, 4, 2, 3}));
            image->setRect(0, 0, 10, 10, 0xFF0000FFu);
        }
        EXPECT_EQ(image->getClipRect(), (Rect{1, 4, 8, 3}));
        {
            // Nothing in common: nothing is drawn.
            const ClipRectScope apart(*image, Rect{50, 50, 5, 5});
            EXPECT_TRUE(image->getClipRect().isEmpty());
            image->setRect(0, 0, 10, 10, 0xFF00FF00u);
        }
    }
    EXPECT_EQ(image->getClipRect(), (Rect{1, 1, 8, 8}));
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            // Only the inner scope's 2x3 window takes the blue fill; the green fill under the
            // empty clip writes nothing, and the image was created cleared.
            const bool inside = x >= 6 && x < 8 && y >= 4 && y < 7;
            EXPECT_EQ(at(*image, x, y), inside ? 0xFF0000FFu : 0u) << x << " " << y;
        }
    }
}

}  // namespace
}  // namespace lumo::image
