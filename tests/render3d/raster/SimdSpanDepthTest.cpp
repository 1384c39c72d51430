// The depth-tested SSE2 span fillers next to their untested twins, and the
// textures and rows the SSE2 fillers must not mis-address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanFillers.h"
#include "tests/render3d/raster/SimdSpanModel.h"
#include "tests/render3d/raster/SpanTestSupport.h"

namespace lumo::gl {
namespace {

using testing::RandomSpan;
using testing::SimdSpanModel;
using testing::SpanCanvas;
using testing::spanEnd;

// Marks a cell nothing has written; the depths drawn here lie far below it, so every pixel passes
// against it, and a cell still holding it was never touched.
constexpr std::int32_t kEmpty = std::numeric_limits<std::int32_t>::max();

// Opacity reaches the filler only at positions with bit 8 set, and 255 is passed elsewhere; the
// depth flag picks the depth-tested member of the same position.
SpanForm draw(std::int32_t position, bool depth, SpanCanvas& c, std::int32_t y, std::int32_t x0, std::int32_t x1,
              const RasterVertex& l, const RasterVertex& r, std::int32_t opacity = 200) {
    const SpanParams params = c.params((position & 8) != 0 ? opacity : 255);
    return (depth ? sse2SpanFillerDepth(position) : sse2SpanFiller(position))(params, y, x0, x1, l, r);
}

// Against cleared cells every depth passes, so the depth-tested member must return its twin's
// form, draw its twin's bytes and write exactly the cells of the span.
TEST(SimdSpanDepth, IntoAClearedBufferEveryMemberEqualsItsTwin) {
    std::mt19937 random(11);
    for (std::int32_t p = 0; p < 16; ++p) {
        SpanCanvas tested(p, 9, 6, 40, 3);
        for (int i = 0; i < 2000; ++i) {
            // Texture and target are renewed every 32 spans; the cells are cleared before each
            // span so that an earlier span never hides a later one.
            if (i % 32 == 0) tested.randomise(random);
            std::fill(tested.depth.begin(), tested.depth.end(), kEmpty);
            SpanCanvas untested = tested;
            const RandomSpan s = testing::randomSpan(random, 40, 3, 9.0f, 6.0f);
            ASSERT_EQ(draw(p, true, tested, s.y, s.x0, s.x1, s.left, s.right),
                      draw(p, false, untested, s.y, s.x0, s.x1, s.left, s.right));
            ASSERT_EQ(tested.target, untested.target) << "position " << p << " span " << i;
            for (std::int32_t x = 0; x < 40; ++x) {
                const bool inSpan = x >= s.x0 && x < s.x1;
                ASSERT_EQ(tested.depth[static_cast<std::size_t>(s.y * 40 + x)] != kEmpty, inSpan) << x;
            }
        }
    }
}

TEST(SimdSpanDepth, DepthsStepInIntegersFromTheFirstPixelCentre) {
    for (std::int32_t p : {0, 3, 4, 15}) {
        SpanCanvas c(p, 4, 4, 4, 1);
        // z from 0 to 1 over four pixels: D = trunc(0.125 * 2^30), dD = 2^28.
        draw(p, true, c, 0, 0, 4, spanEnd(0, 0, 1, 1, 0), spanEnd(4, 4, 1, 1, 1));
        EXPECT_EQ(c.depth, (std::vector<std::int32_t>{1 << 27, 3 << 27, 5 << 27, 7 << 27})) << p;
        // Equal z at both ends: one depth; the same span again passes (equal depths pass).
        SpanCanvas flat(p, 4, 4, 4, 1);
        draw(p, true, flat, 0, 0, 4, spanEnd(0, 0, 1, 1, 0.5f), spanEnd(4, 4, 1, 1, 0.5f));
        EXPECT_EQ(flat.depth, std::vector<std::int32_t>(4, 1 << 29)) << p;
    }
}

TEST(SimdSpanDepth, APerspectiveSpanWithHiddenFirstPixelsDrawsTheTwinsTexels) {
    std::mt19937 random(3);
    for (std::int32_t p = 0; p < 16; ++p) {
        SpanCanvas twin(p, 16, 16, 32, 1);
        twin.randomise(random);
        SpanCanvas tested = twin;
        const SpanCanvas before = twin;
        const RasterVertex l = spanEnd(0.3f, -2.0f, 1.0f, 2.0f, 0.5f), r = spanEnd(31.6f, 18.0f, 14.0f, 0.5f, 0.5f);
        // Cells 0 to 12 hold 0, nearer than any drawn depth, so those pixels stay hidden; pixels
        // from 13 on still match the twin only if the perspective stepping advances through the
        // hidden pixels.
        for (std::int32_t x = 0; x < 32; ++x) tested.depth[static_cast<std::size_t>(x)] = x < 13 ? 0 : kEmpty;
        ASSERT_EQ(draw(p, false, twin, 0, 0, 32, l, r), SpanForm::kPerspective);
        draw(p, true, tested, 0, 0, 32, l, r);
        const std::size_t hiddenBytes = static_cast<std::size_t>(13 * tested.targetBytes);
        EXPECT_TRUE(std::equal(tested.target.begin(), tested.target.begin() + hiddenBytes, before.target.begin()))
            << p;
        EXPECT_TRUE(std::equal(tested.target.begin() + hiddenBytes, tested.target.end(), twin.target.begin() + hiddenBytes))
            << p;
        // A hidden cell keeps its value, and the first passing cell takes z 0.5 as 2^29.
        EXPECT_EQ(tested.depth[12], 0);
        EXPECT_EQ(tested.depth[13], 1 << 29);
    }
}

TEST(SimdSpanDepth, AConsecutiveRunWithHiddenPixelsWritesExactlyThePassingOnes) {
    std::mt19937 random(5);
    for (std::int32_t p : {0, 4, 8, 12}) {
        SpanCanvas twin(p, 64, 4, 48, 1);
        twin.randomise(random);
        SpanCanvas tested = twin;
        const SpanCanvas before = twin;
        // v = 2.5 puts bilinear positions (bit 4) on a texel centre, and u climbs one texel per
        // pixel from 3 to 51, so the span becomes a fixed-row run of consecutive texels.
        const float v = (p & 4) != 0 ? 2.5f : 2.2f;
        const RasterVertex l = spanEnd(0, 3.0f, v, 1, 0.25f), r = spanEnd(48, 51.0f, v, 1, 0.25f);
        // Every third cell holds 5, nearer than 2^28, so hidden pixels break the run; they must
        // keep their old bytes while the rest match the twin.
        for (std::int32_t x = 0; x < 48; ++x) tested.depth[static_cast<std::size_t>(x)] = x % 3 == 1 ? 5 : kEmpty;
        ASSERT_EQ(draw(p, false, twin, 0, 0, 48, l, r), SpanForm::kFixedRow);
        draw(p, true, tested, 0, 0, 48, l, r);
        for (std::int32_t x = 0; x < 48; ++x) {
            const bool hidden = x % 3 == 1;
            const SpanCanvas& want = hidden ? before : twin;
            // These positions have bit 2 clear, so the target is 24-bit and pixel x starts at byte
            // 3x.
            EXPECT_EQ(0, std::memcmp(tested.target.data() + x * 3, want.target.data() + x * 3, 3)) << p << " " << x;
            EXPECT_EQ(tested.depth[static_cast<std::size_t>(x)], hidden ? 5 : 1 << 28) << p << " " << x;
        }
    }
}

TEST(SimdSpanDepth, ATransparentTexelLeavesThePixelButSetsTheCell) {
    // Odd positions carry a 32-bit texture; an all-zero texture is fully transparent, so no pixel
    // changes, yet every cell still takes the span's depth 0.25 * 2^30 = 2^28.
    for (std::int32_t p : {1, 3, 5, 7, 9, 11, 13, 15}) {
        SpanCanvas c(p, 2, 2, 6, 1);
        std::fill(c.target.begin(), c.target.end(), std::uint8_t{90});
        std::fill(c.texture.begin(), c.texture.end(), std::uint8_t{0});
        const std::vector<std::uint8_t> before = c.target;
        draw(p, true, c, 0, 0, 6, spanEnd(0, 0, 0, 1, 0.25f), spanEnd(6, 2, 2, 1, 0.25f));
        EXPECT_EQ(c.target, before) << p;
        EXPECT_EQ(c.depth, std::vector<std::int32_t>(6, 1 << 28)) << p;
    }
}

TEST(SimdSpanGuard, SpansOutsideTheTargetDrawNothingAndTouchNoCell) {
    for (std::int32_t p = 0; p < 16; ++p)
        for (bool depth : {false, true}) {
            SpanCanvas c(p, 2, 2, 8, 2);
            const SpanCanvas before = c;
            const RasterVertex l = spanEnd(0, 0, 0), r = spanEnd(8, 2, 2);
            // The canvas is 8 by 2; rows -1 and 2, an end past 8, a start below 0, a reversed span
            // and an empty span each return kNone and touch neither target nor cells.
            EXPECT_EQ(draw(p, depth, c, -1, 0, 8, l, r), SpanForm::kNone);
            EXPECT_EQ(draw(p, depth, c, 2, 0, 8, l, r), SpanForm::kNone);
            EXPECT_EQ(draw(p, depth, c, 0, 0, 9, l, r), SpanForm::kNone);
            EXPECT_EQ(draw(p, depth, c, 0, -1, 4, l, r), SpanForm::kNone);
            EXPECT_EQ(draw(p, depth, c, 0, 5, 4, l, r), SpanForm::kNone);
            EXPECT_EQ(draw(p, depth, c, 0, 4, 4, l, r), SpanForm::kNone);
            EXPECT_EQ(c.target, before.target);
            EXPECT_EQ(c.depth, before.depth);
        }
}

// A texture in a buffer of exactly its bytes, rows pitch apart (negative:
// bottom-up), so any read outside it is caught by AddressSanitizer.
struct LooseTexture {
    LooseTexture(std::int32_t position, std::int32_t width, std::int32_t height, std::int32_t pitch)
        : bytes((position & 1) != 0 ? 4 : 3), width(width), height(height), pitch(pitch) {
        const std::size_t rowBytes = static_cast<std::size_t>(width * bytes);
        // The buffer holds height - 1 full pitches plus one packed row, so it ends at the last
        // texel byte. For example, width 100 at 3 bytes, height 5 and pitch -40000 give 160000 +
        // 300 bytes, with row 0 starting 160000 bytes in.
        const std::size_t span = static_cast<std::size_t>(std::abs(pitch)) * static_cast<std::size_t>(height - 1);
        data.resize(span + rowBytes);
        std::mt19937 random(static_cast<std::uint32_t>(width + height));
        for (auto& b : data) b = static_cast<std::uint8_t>(random());
        // With a negative pitch row 0 is the highest row in memory, and each next row lies |pitch|
        // bytes lower.
        origin = pitch < 0 ? data.data() + span : data.data();
    }
    std::int32_t bytes, width, height, pitch;
    std::vector<std::uint8_t> data;
    const std::uint8_t* origin;
};

// Random spans over a texture outside the 16-bit address limits, by the SSE2
// member and by a reference: the model where it is drawn in full-width
// addresses, the generic filler where it is handed over.
void expectLooseTextureDrawsLike(std::int32_t p, const LooseTexture& t, bool delegated) {
    // The model is built with its exact flag set, so the SSE2 member is pinned to the exact
    // reciprocal as well.
    const testing::ScopedSpanReciprocal exact(SpanReciprocal::Exact);
    std::mt19937 random(static_cast<std::uint32_t>(p));
    SpanCanvas simd(p, 1, 1, 32, 2);
    simd.randomise(random);
    SpanCanvas reference = simd;
    auto params = [&](SpanCanvas& c) {
        SpanParams ps = c.params((p & 8) != 0 ? 180 : 255);
        // Only the texture fields are replaced; target, depth and opacity still come from the 1 x
        // 1 canvas, whose own texture goes unused.
        ps.texturePixels = t.origin;
        ps.texturePitch = t.pitch;
        ps.textureWidth = t.width;
        ps.textureHeight = t.height;
        return ps;
    };
    for (int i = 0; i < 300; ++i) {
        const RandomSpan s = testing::randomSpan(random, 32, 2, static_cast<float>(t.width), static_cast<float>(t.height));
        const SpanParams ps = params(simd), pr = params(reference);
        sse2SpanFiller(p)(ps, s.y, s.x0, s.x1, s.left, s.right);
        if (delegated) genericSpanFiller(p)(pr, s.y, s.x0, s.x1, s.left, s.right);
        else SimdSpanModel(p, false, true).fill(pr, s.y, s.x0, s.x1, s.left, s.right);
        ASSERT_EQ(simd.target, reference.target) << "position " << p << " span " << i;
    }
}

TEST(SimdSpanLimits, APitchBeyondSixteenBitsIsAddressedInFull) {
    for (std::int32_t p = 0; p < 16; ++p) {
        // A pitch of 40000 in either sign does not fit a signed 16-bit lane, so these spans must
        // match the model's full-width addressing.
        expectLooseTextureDrawsLike(p, LooseTexture(p, 100, 5, 40000), false);
        expectLooseTextureDrawsLike(p, LooseTexture(p, 100, 5, -40000), false);
    }
}

// Pitches that fit 16 bits have their texel offsets formed in 16-bit lanes:
// both ends of that range, the first pitches past them and a bottom-up
// texture with rows packed tight.
TEST(SimdSpanLimits, PitchesAtTheSixteenBitEdgeAreAddressedAlike) {
    for (std::int32_t p = 0; p < 16; ++p) {
        const std::int32_t bytes = (p & 1) != 0 ? 4 : 3;
        // 32767 and -32768 are the int16 bounds, 32768 and -32769 the first values past them, and
        // -100 * bytes a bottom-up texture with no padding between rows.
        for (const std::int32_t pitch : {32767, -32768, 32768, -32769, -100 * bytes})
            expectLooseTextureDrawsLike(p, LooseTexture(p, 100, 5, pitch), false);
    }
}

TEST(SimdSpanLimits, TexturesAboveSixteenThousandTexelsGoToTheGenericFillers) {
    for (std::int32_t p = 0; p < 16; ++p) {
        const std::int32_t bytes = (p & 1) != 0 ? 4 : 3;
        // 20000 texels in either direction are past the limit, so the SSE2 member must draw
        // exactly what the generic filler draws.
        expectLooseTextureDrawsLike(p, LooseTexture(p, 20000, 2, 20000 * bytes), true);
        expectLooseTextureDrawsLike(p, LooseTexture(p, 3, 20000, 3 * bytes), true);
    }
}

}  // namespace
}  // namespace lumo::gl
