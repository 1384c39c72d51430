/*
 * Checks that DibSectionImage::create gives zeroed, top-down rows of 3 bytes per pixel, each
 * padded to a multiple of 4. It also checks that zero or unholdable sizes are refused and leave no
 * image.
 */
#include <gtest/gtest.h>

#include "image/DibSectionImage.h"

using lumo::image::DibSectionImage;

TEST(DibSectionImageTest, RowsArePaddedToFourBytesAndZeroed) {
    struct Case {
        std::int32_t width, pitch;
    };
    // Width 5 takes 15 bytes, padded to 16.
    for (const Case& c : {Case{1, 4}, Case{4, 12}, Case{5, 16}, Case{800, 2400}}) {
        DibSectionImage dib;
        ASSERT_TRUE(dib.create(c.width, 3));
        const auto& image = dib.getImage();
        EXPECT_EQ(image->getPitch(), c.pitch) << c.width;
        EXPECT_EQ(image->getPixelAddress(0, 1) - image->getPixelAddress(0, 0), c.pitch);  // top down
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < c.width * 3; ++x) ASSERT_EQ(image->getPixelAddress(0, y)[x], 0);
        }
    }
    DibSectionImage dib;
    EXPECT_FALSE(dib.create(0, 10));
    EXPECT_FALSE(dib.create(0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(dib.getImage(), nullptr);
}
