// The routes of drawTransformedImage that leave the span fillers: whole-pixel
// moves through the image engine's scaled drawing must give exactly the pixels
// of the polygon path under the generic fillers (the SSE2 fillers round their
// own way), and 8-bit sources draw as their 24-bit colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/TransformedImageDrawing.h"
#include "tests/support/SimdSwitch.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::Image;
using lumo::image::ImageBARGB;
using lumo::image::ImageBI;
using lumo::image::ImageBitmap;
using lumo::image::ImageBRGB;
using lumo::image::ImageBS;
using lumo::imagecompo::drawProjectedQuad;
using lumo::imagecompo::drawTransformedImage;

namespace {

std::unique_ptr<ImageBitmap> makeImage(bool alpha, std::int32_t w, std::int32_t h) {
    if (alpha) return ImageBARGB::create(w, h, true);
    return ImageBRGB::create(w, h, 4, false);
}

// Random bytes; alpha bytes favour 0 and 255, the values with shortcuts.
void fillRandom(ImageBitmap& image, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const std::int32_t bytes = image.getType() == lumo::image::kImageTypeBARGB ? 4 : 3;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        std::uint8_t* p = image.getPixelAddress(0, y);
        for (std::int32_t i = 0; i < image.getWidth() * bytes; ++i) {
            const std::uint32_t r = rng();
            p[i] = static_cast<std::uint8_t>(r);
            if (bytes == 4 && i % 4 == 3 && (r >> 8) % 3 != 0) p[i] = (r >> 10) % 2 ? 255 : 0;
        }
    }
}

// The largest difference of a channel between the two images, colour channels
// of pixels transparent in both not counted.
std::int32_t largestDifference(const ImageBitmap& a, const ImageBitmap& b) {
    const std::int32_t bytes = a.getType() == lumo::image::kImageTypeBARGB ? 4 : 3;
    std::int32_t largest = 0;
    for (std::int32_t y = 0; y < a.getHeight(); ++y) {
        for (std::int32_t x = 0; x < a.getWidth(); ++x) {
            const std::uint8_t* p = a.getPixelAddress(x, y);
            const std::uint8_t* q = b.getPixelAddress(x, y);
            const bool transparent = bytes == 4 && p[3] == 0 && q[3] == 0;
            for (std::int32_t c = transparent ? 3 : 0; c < bytes; ++c) largest = std::max(largest, std::abs(p[c] - q[c]));
        }
    }
    return largest;
}

// One whole-pixel move of a random source onto a random target, by both
// routes; the largest channel difference between the results.
std::int32_t moveBothWays(bool targetAlpha, bool sourceAlpha, std::int32_t opacity, bool smoothing,
                          std::uint32_t seed) {
    auto source = makeImage(sourceAlpha, 37, 29);
    fillRandom(*source, seed);
    source->setOffset(4, -3);
    auto fast = makeImage(targetAlpha, 64, 48);
    fillRandom(*fast, seed + 1);
    auto slow = makeImage(targetAlpha, 64, 48);
    fillRandom(*slow, seed + 1);
    for (ImageBitmap* t : {fast.get(), slow.get()}) {
        t->setOffset(-2, 5);
        t->setClipRect(Rect{3, 2, 50, 40});
    }
    const Rect sourceRect{-3, 4, 30, 22};
    const Matrix4 move = Matrix4::makeTranslation(17, -6, 0.5f);
    drawTransformedImage(fast.get(), source.get(), move, sourceRect, opacity, 0, smoothing, nullptr);
    Matrix4 full;
    full.multiply(Matrix4::makeTranslation(-4, 3, 0), move);
    full.multiply(full, Matrix4::makeTranslation(-2, 5, 0));
    drawProjectedQuad(*slow, *source, full, sourceRect.translated(4, -3), opacity, 0, smoothing, nullptr);
    return largestDifference(*fast, *slow);
}

}  // namespace

// Every format pair, opacity class and filter setting, with drawing offsets,
// a clip and a source rectangle: the scaled-drawing route gives exactly the
// generic fillers' pixels, and is within a rounding step of the SSE2 ones.
TEST(TransformedImageDrawing, WholePixelMoveMatchesThePolygonPath) {
    for (const bool simd : {false, true}) {
        const velmarin::test::SimdSwitch kernels(simd);
        std::uint32_t seed = 1;
        for (const bool targetAlpha : {false, true}) {
            for (const bool sourceAlpha : {false, true}) {
                for (const std::int32_t opacity : {255, 254, 128, 1}) {
                    for (const bool smoothing : {false, true}) {
                        const std::int32_t difference =
                            moveBothWays(targetAlpha, sourceAlpha, opacity, smoothing, seed += 2);
                        EXPECT_LE(difference, simd ? 1 : 0)
                            << "SIMD " << simd << ", target alpha " << targetAlpha << ", source alpha " << sourceAlpha
                            << ", opacity " << opacity << ", smoothing " << smoothing;
                    }
                }
            }
        }
    }
}

// A move out of the depth range 0..1 is clipped away like any polygon.
TEST(TransformedImageDrawing, WholePixelMoveOutsideTheDepthRangeDrawsNothing) {
    auto source = makeImage(false, 8, 8);
    fillRandom(*source, 7);
    for (const float z : {-0.5f, 1.5f}) {
        auto target = makeImage(false, 16, 16);
        drawTransformedImage(target.get(), source.get(), Matrix4::makeTranslation(2, 3, z), Rect{0, 0, 8, 8}, 255, 0,
                             false, nullptr);
        EXPECT_EQ(largestDifference(*target, *makeImage(false, 16, 16)), 0) << z;
    }
}

// An indexed image shows its palette colours and a single-channel image its
// grey levels, under a rotation with filtering as under a plain move: the
// same pixels as the equivalent 24-bit image.
TEST(TransformedImageDrawing, EightBitSourcesDrawAsTheirColours) {
    std::unique_ptr<ImageBI> indexed = ImageBI::create(20, 16);
    std::unique_ptr<ImageBS> grey = ImageBS::create(20, 16);
    std::unique_ptr<ImageBRGB> indexedColours = ImageBRGB::create(20, 16, 1, false);
    std::unique_ptr<ImageBRGB> greyColours = ImageBRGB::create(20, 16, 1, false);
    for (std::int32_t i = 0; i < 256; ++i)
        indexed->getPalette()[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307 & 0xFFFFFF);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            const auto v = static_cast<std::uint8_t>(x * 13 + y * 7);
            *indexed->getPixelAddress(x, y) = v;
            *grey->getPixelAddress(x, y) = v;
            const std::uint32_t c = indexed->getPalette()[v];
            std::uint8_t* p = indexedColours->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            std::memset(greyColours->getPixelAddress(x, y), v, 3);
        }
    }
    Matrix4 turned;
    turned.multiply(Matrix4::makeRotationZ(0.4f), Matrix4::makeTranslation(12.25f, 3.5f, 0));
    const Rect part{2, 1, 15, 13};
    for (const Matrix4& m : {Matrix4::makeTranslation(5, 6, 0), turned}) {
        for (const bool targetAlpha : {false, true}) {
            const std::pair<const Image*, const Image*> pairs[] = {{indexed.get(), indexedColours.get()},
                                                                   {grey.get(), greyColours.get()}};
            for (const auto& [eightBit, colours] : pairs) {
                auto drawn = makeImage(targetAlpha, 40, 40);
                auto expected = makeImage(targetAlpha, 40, 40);
                drawTransformedImage(drawn.get(), eightBit, m, part, 200, 0, true, nullptr);
                drawTransformedImage(expected.get(), colours, m, part, 200, 0, true, nullptr);
                EXPECT_EQ(largestDifference(*drawn, *expected), 0) << "type " << eightBit->getType();
                std::int32_t written = 0;
                for (std::int32_t y = 0; y < 40; ++y)
                    for (std::int32_t x = 0; x < 40; ++x) written += drawn->getPixelAddress(x, y)[1] != 0;
                EXPECT_GT(written, 150);
            }
        }
    }
}
