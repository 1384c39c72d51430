/*
 * Tests the depth buffer's clearing and sizing and the canvas's handling of it. clear and
 * clearRect set cells to INT_MAX only inside the width and the buffer, leaving row padding up to
 * the pitch alone. Sizes the buffer cannot hold throw bad_alloc. A Canvas makes its buffer on
 * first request and clears it once per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "image/ImageBRGB.h"
#include "screen/gl/DepthBuffer.h"
#include "screen/screen2d/Canvas.h"

using lumo::Rect;
using lumo::gl::DepthBuffer;

namespace {

// Fills the padding as well; the size_t cast keeps pitch * height from overflowing int.
void fillAll(DepthBuffer& buffer, std::int32_t value) {
    std::fill_n(buffer.origin, static_cast<std::size_t>(buffer.pitch) * buffer.height, value);
}

TEST(DepthBufferTest, ClearLeavesTheCellsPastTheWidth) {
    // Width 5, height 3, pitch 8: eight four-byte cells, 32 bytes per row.
    DepthBuffer buffer(5, 3, 8);
    EXPECT_EQ(buffer.pitchBytes(), 32);
    fillAll(buffer, 7);
    buffer.clear();
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(buffer.row(y)[x], x < 5 ? INT_MAX : 7) << x << "," << y;
    }
}

TEST(DepthBufferTest, ClearRectIsCutToTheBuffer) {
    struct Case {
        Rect rect;
        Rect cleared;  // what must come out, inside the 6 x 4 cells
    };
    // {3, 1, 100, 100} is cut to x 3..6 and y 1..4. A start near INT_MAX makes x + width overflow
    // and must clear nothing, and the INT_MIN rect ends at -1.
    const Case cases[] = {
        {{1, 1, 2, 2}, {1, 1, 2, 2}},
        {{-2, -2, 4, 4}, {0, 0, 2, 2}},
        {{3, 1, 100, 100}, {3, 1, 3, 3}},
        {{-10, -10, 100, 100}, {0, 0, 6, 4}},
        {{INT_MAX - 1, 0, 10, 10}, {}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}},
        {{0, 0, 0, 4}, {}},
        {{2, 2, -3, 5}, {}},
        {{6, 0, 1, 4}, {}},
    };
    for (const Case& c : cases) {
        DepthBuffer buffer(6, 4, 9);
        fillAll(buffer, 1);
        buffer.clearRect(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 9; ++x) {
                // Columns 6 to 8 are pitch padding and lie outside every cleared rect, so they
                // must keep their 1.
                EXPECT_EQ(buffer.row(y)[x], c.cleared.containsPoint(x, y) ? INT_MAX : 1)
                    << "rect " << c.rect.x << "," << c.rect.y << " cell " << x << "," << y;
            }
        }
    }
}

// A negative size, a pitch smaller than the width, or a cell count too large to allocate must
// throw rather than allocate; an empty buffer accepts both clears.
TEST(DepthBufferTest, SizesThatCannotBeHeldAreRefused) {
    EXPECT_THROW(DepthBuffer(-1, 4), std::bad_alloc);
    EXPECT_THROW(DepthBuffer(4, -1), std::bad_alloc);
    EXPECT_THROW(DepthBuffer(5, 3, 4), std::bad_alloc);
    EXPECT_THROW(DepthBuffer(INT_MAX, 1), std::bad_alloc);
    EXPECT_THROW(DepthBuffer(1 << 30, 2), std::bad_alloc);
    DepthBuffer empty(0, 0);
    empty.clear();
    empty.clearRect(0, 0, 10, 10);
    EXPECT_EQ(empty.width, 0);
}

// The buffer matches the image's 7 x 5. Cell (6, 4) is the last one inside it, so it shows whether
// a clear reached the end.
TEST(CanvasTest, TheDepthBufferIsMadeOnceAndClearedOncePerFrame) {
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(7, 5, 4, false);
    lumo::screen2d::Canvas canvas(image);
    EXPECT_EQ(canvas.getImage(), image.get());
    EXPECT_FALSE(canvas.hasDepthBuffer());
    const std::shared_ptr<DepthBuffer> buffer = canvas.getDepthBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(canvas.getDepthBuffer(), buffer);
    EXPECT_EQ(buffer->width, 7);
    EXPECT_EQ(buffer->height, 5);
    EXPECT_GE(buffer->pitch, 7);

    fillAll(*buffer, 3);
    EXPECT_FALSE(canvas.isDepthCleared());
    // The first request of the frame clears and marks the buffer cleared; later requests in that
    // frame keep what was drawn.
    EXPECT_EQ(&canvas.getDepthBufferForFrame(), buffer.get());
    EXPECT_TRUE(canvas.isDepthCleared());
    EXPECT_EQ(buffer->row(4)[6], INT_MAX);

    fillAll(*buffer, 3);  // drawn into during the frame: a second user keeps it
    canvas.getDepthBufferForFrame();
    EXPECT_EQ(buffer->row(4)[6], 3);

    canvas.setDepthCleared(false);  // the end of the frame
    canvas.getDepthBufferForFrame();
    EXPECT_EQ(buffer->row(4)[6], INT_MAX);
}

}  // namespace
