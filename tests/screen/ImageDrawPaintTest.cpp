/*
 * Checks how ImageDrawComponent paints an image into a 32x32 24-bit target through a Canvas, as
 * set by its transform and by the canvas state. Source images come from patternImage, whose pixels
 * encode their own position, so pixelAt on the target shows which source pixel landed where.
 * PaintFixture adds the component under a RecordingRoot, and show sets image and transform and
 * then calls applyPendingChanges before any draw. The cases cover translation, the canvas offset
 * and clip, scaling by two, the area passed to prepareSource, and depth testing between two
 * components.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/ImageDrawComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::ImageBARGB;
using lumo::image::ImageBRGB;
using lumo::imagecompo::ImageDrawComponent;
using lumo::screen2d::Canvas;
using namespace velmarin::test;

namespace {

// A 24-bit image whose pixel (x, y) has blue x + 1, green y + 1, red 200.
std::shared_ptr<ImageBRGB> patternImage(std::int32_t w, std::int32_t h) {
    std::shared_ptr<ImageBRGB> image(ImageBRGB::create(w, h, 1, true));
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            // The +1 keeps blue and green above zero while w and h stay below 255, so a written
            // pixel never reads as 0 like an untouched one.
            p[0] = static_cast<std::uint8_t>(x + 1);
            p[1] = static_cast<std::uint8_t>(y + 1);
            p[2] = 200;
        }
    }
    return image;
}

std::uint32_t pixelAt(const lumo::image::ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    // Packs bytes 0, 1, 2 low to high, so pattern pixel (2, 1) reads 3 | 2 << 8 | 200 << 16.
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

struct PaintFixture : testing::Test {
    PaintFixture()
        : target(std::shared_ptr<ImageBRGB>(ImageBRGB::create(32, 32, 1, true))), canvas(target) {
        component = addNew<ImageDrawComponent>(root, 0, 0, Rect{});
    }
    // Every test draws only after this helper, or its own applyPendingChanges call, has run.
    void show(const std::shared_ptr<lumo::image::Image>& image, const Matrix4& transform) {
        component->setImage(image);
        component->setTransform(transform);
        component->applyPendingChanges();
    }
    RecordingRoot root;
    std::shared_ptr<ImageBRGB> target;
    Canvas canvas;
    ImageDrawComponent* component = nullptr;
};

}  // namespace

TEST_F(PaintFixture, TranslatedImageLandsPixelForPixel) {
    // The 4x3 image moves by (3, 5), covering target columns 3 to 6 and rows 5 to 7.
    show(patternImage(4, 3), Matrix4::makeTranslation(3, 5, 0));
    component->draw(canvas);
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 5 && y < 8;
            // Target (4, 6) shows source (1, 1), so it reads 2 | 2 << 8 | 200 << 16; any pixel
            // outside stays 0.
            const std::uint32_t expected = inside ? (x - 3 + 1) | ((y - 5 + 1) << 8) | (200 << 16) : 0;
            ASSERT_EQ(pixelAt(*target, x, y), expected) << x << "," << y;
        }
    }
}

// The canvas's drawing offset places the component; its clip rectangle limits
// what is written.
TEST_F(PaintFixture, OffsetAndClipOfTheCanvas) {
    // The offset puts the 8x8 image at target 10 to 17 each way, and the clip is given in target
    // coordinates.
    show(patternImage(8, 8), Matrix4::identity());
    target->setOffset(10, 10);
    target->setClipRect(Rect{12, 12, 3, 2});
    component->draw(canvas);
    std::int32_t written = 0;
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            if (pixelAt(*target, x, y) == 0) continue;
            ++written;
            EXPECT_EQ(pixelAt(*target, x, y), (x - 10 + 1) | ((y - 10 + 1) << 8) | (200 << 16));
        }
    }
    // The clip allows 3 x 2 = 6 pixels, for example (12, 12), which shows source (2, 2) = 3 | 3 <<
    // 8 | 200 << 16.
    EXPECT_EQ(written, 6);
}

TEST_F(PaintFixture, ScaledByTwoRepeatsEachPixel) {
    // Each source pixel covers 2x2 target pixels, so target (5, 3) shows source (2, 1).
    show(patternImage(4, 4), Matrix4::makeScale(2, 2, 1, 1));
    component->draw(canvas);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(pixelAt(*target, x, y), (x / 2 + 1) | ((y / 2 + 1) << 8) | (200 << 16)) << x << "," << y;
        }
    }
    // Column 8 and row 8 lie just past the scaled 8x8 area and stay unwritten.
    EXPECT_EQ(pixelAt(*target, 8, 0), 0u);
    EXPECT_EQ(pixelAt(*target, 0, 8), 0u);
}

// A source owner is asked for the area about to be sampled, with a margin.
TEST_F(PaintFixture, PrepareSourceGetsTheSampledArea) {
    struct Spy : ImageDrawComponent {
        void prepareSource(const Rect& area) override { areas.push_back(area); }
        std::vector<Rect> areas;
    };
    auto* spy = addNew<Spy>(root, 0, 0, Rect{});
    spy->setImage(patternImage(100, 100));
    spy->applyPendingChanges();
    // The 100x100 image covers the whole target, so the area asked for follows the clip rather
    // than the image.
    target->setClipRect(Rect{4, 6, 2, 3});
    spy->draw(canvas);
    ASSERT_EQ(spy->areas.size(), 1u);
    // The clip {4, 6, 2, 3} grows by 16 on each side, giving {-12, -10, 34, 35}.
    EXPECT_EQ(spy->areas[0], (Rect{4 - 16, 6 - 16, 2 + 32, 3 + 32}));
}

// Two overlapping quads with the depth test: the nearer one wins whichever
// is drawn last, and the buffer is cleared once per frame.
TEST_F(PaintFixture, DepthTestKeepsTheNearerQuad) {
    // The names run against the data: back holds red at the nearer depth 0.25, front holds blue at
    // 0.75 and is drawn second.
    auto* back = component;
    auto* front = addNew<ImageDrawComponent>(root, 0, 0, Rect{});
    std::shared_ptr<ImageBRGB> red(ImageBRGB::create(10, 10, 1, true));
    std::shared_ptr<ImageBRGB> blue(ImageBRGB::create(10, 10, 1, true));
    red->setRect(0, 0, 10, 10, 0xFFFF0000u);
    blue->setRect(0, 0, 10, 10, 0xFF0000FFu);
    Matrix4 far = Matrix4::makeTranslation(0, 0, 0.75f);
    // Red covers 5 to 14 each way and blue covers 0 to 9, so they overlap over 5 to 9.
    Matrix4 nearer = Matrix4::makeTranslation(5, 5, 0.25f);
    back->setImage(red);
    back->setTransform(nearer);
    back->setDepthTest(true);
    back->applyPendingChanges();
    front->setImage(blue);
    front->setTransform(far);
    front->setDepthTest(true);
    front->applyPendingChanges();
    back->draw(canvas);
    front->draw(canvas);
    EXPECT_TRUE(canvas.isDepthCleared());
    EXPECT_EQ(pixelAt(*target, 7, 7), 0xFF0000u);  // the nearer red quad stays
    // Only blue lies at (2, 2), and only red at (12, 12).
    EXPECT_EQ(pixelAt(*target, 2, 2), 0x0000FFu);
    EXPECT_EQ(pixelAt(*target, 12, 12), 0xFF0000u);
}
