#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "render3d/raster/SpanFillers.h"
#include "tests/render3d/raster/SpanTestSupport.h"

namespace lumo::gl {
namespace {

using testing::SpanCanvas;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Span ends a clipper should never hand over but a damaged model can: q at or
// next to 0 (points at the eye), NaN, infinities and coordinates far beyond 32
// bits, depths outside 0 .. 1.
std::vector<RasterVertex> hostileEnds() {
    const float qs[] = {0.0f, -0.0f, kTiny, -kTiny, 1e-30f, 1e-6f, 1.0f, -1.0f, kNaN, kInf};
    const float coordinates[] = {0.0f, 3.5f, -1e12f, 1e12f, 3e9f, -3e9f, kNaN, kInf, -kInf, 65535.9f};
    std::vector<RasterVertex> ends;
    for (float q : qs)
        for (float c : coordinates) ends.push_back(RasterVertex{0.0f, 0.0f, c, q, c * q, c});
    ends.push_back(RasterVertex{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN});
    ends.push_back(RasterVertex{8.0f, 0.0f, 1e20f, 1e-30f, 1e30f, -1e30f});
    return ends;
}

// Every written pixel of the copy positions is one of the texels: whatever the
// coordinates, they clamp into the texture.
void expectOnlyTexels(const SpanCanvas& c, std::int32_t x0, std::int32_t x1) {
    std::set<std::vector<std::uint8_t>> texels;
    for (std::size_t i = 0; i < c.texture.size(); i += 3)
        texels.insert({c.texture[i], c.texture[i + 1], c.texture[i + 2]});
    for (std::int32_t x = x0; x < x1; ++x) {
        const std::uint8_t* px = c.target.data() + x * 3;
        EXPECT_TRUE(texels.count({px[0], px[1], px[2]})) << "pixel " << x;
    }
}

TEST(SpanFillerHostile, ExtremeEndsClampIntoTheTexture) {
    const auto ends = hostileEnds();
    const SpanForm forms[] = {SpanForm::kPerspective, SpanForm::kAffine, SpanForm::kFixedRow};
    std::mt19937 random(77);
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        // 3 x 2 texels, so the last texel ends the texture's allocation.
        SpanCanvas c(p, 3, 2, 8, 1);
        c.randomise(random);
        for (std::size_t a = 0; a < ends.size(); a += 3)
            for (std::size_t b = 1; b < ends.size(); b += 5) {
                RasterVertex left = ends[a];
                RasterVertex right = ends[b];
                if (left.x == left.x) left.x = -0.25f;
                if (right.x == right.x) right.x = 8.25f;
                for (bool tested : {false, true}) {
                    c.depth.assign(c.depth.size(), std::numeric_limits<std::int32_t>::max());
                    const SpanParams params = c.params(p & 8 ? 100 : 255, p & 16 ? 5 : 0);
                    (tested ? genericSpanFillerDepth(p) : genericSpanFiller(p))(params, 0, 0, 8, left, right);
                    for (SpanForm f : forms)
                        (tested ? genericSpanFormDepth(p, f) : genericSpanForm(p, f))(params, 0, 0, 8, left, right);
                    if (p == 0 && !tested) expectOnlyTexels(c, 0, 8);
                }
            }
    }
}

TEST(SpanFillerHostile, LongFixedRowStepsNeverOverflow) {
    // Steps of nearly 2^31 in 16.16 over a span as wide as a large target:
    // c + k * d leaves 32 bits after the first pixel. The runs still give every
    // pixel its own clamped column.
    constexpr std::int32_t kWidth = 4096;
    for (std::int32_t p : {0, 4}) {
        SpanCanvas c(p, 4, 1, kWidth, 1);
        c.texture = {1, 0, 0, 11, 0, 0, 21, 0, 0, 31, 0, 0};
        for (float du : {30000.0f, -30000.0f}) {
            const float u0 = du > 0 ? -1.0f : 5.0f;
            const auto left = testing::spanEnd(0, u0 - du * 0.5f, 0.5f);
            const auto right = testing::spanEnd(kWidth, u0 + du * (kWidth - 0.5f), 0.5f);
            EXPECT_EQ(genericSpanFiller(p)(c.params(), 0, 0, kWidth, left, right), SpanForm::kFixedRow);
            // The first pixel lies off one edge, every later one off the other.
            EXPECT_EQ(c.pixel(0, 0)[0], du > 0 ? 1 : 31) << p;
            for (std::int32_t x = 1; x < kWidth; ++x) ASSERT_EQ(c.pixel(x, 0)[0], du > 0 ? 31 : 1) << p << " " << x;
        }
    }
}

TEST(SpanFillerHostile, TargetRowsAtTheEndOfTheirAllocation) {
    // Bottom-up target (negative pitch) and a span on its last pixel: nothing
    // past either end of either buffer is touched.
    std::mt19937 random(3);
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        SpanCanvas c(p, 1, 1, 5, 3);
        c.randomise(random);
        const std::int32_t rowBytes = 5 * c.targetBytes;
        SpanParams params = c.params(p & 8 ? 9 : 255, p & 16 ? 3 : 0);
        params.targetPixels = c.target.data() + 2 * rowBytes;
        params.targetPitch = -rowBytes;
        params.depthPixels = c.depth.data() + 2 * 5;
        params.depthPitch = -5 * 4;
        const std::vector<std::uint8_t> before = c.target;
        for (std::int32_t y = 0; y < 3; ++y)
            genericSpanFillerDepth(p)(params, y, 4, 5, testing::spanEnd(4.0f, 0, 0, 1, 0.5f),
                                      testing::spanEnd(5.0f, 0, 0, 1, 0.5f));
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool lastPixelOfARow = static_cast<std::int32_t>(i) % rowBytes >= 4 * c.targetBytes;
            if (!lastPixelOfARow) {
                ASSERT_EQ(c.target[i], before[i]) << p << " byte " << i;
            }
        }
        for (std::int32_t y = 0; y < 3; ++y) EXPECT_EQ(c.depth[static_cast<std::size_t>(y * 5 + 4)], 1 << 29);
    }
}

}  // namespace
}  // namespace lumo::gl
