/*
 * Checks the records that link a render state to the span fillers. It covers how spanTablePosition
 * folds formats and flags into a table position, and that SpanParams keeps its constructor
 * arguments in order. It also covers the defaults and texture ownership of M3MRenderState, and how
 * makeSpanParams copies image and depth addresses from a state or refuses a state the fillers
 * cannot draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "render3d/raster/M3MRenderState.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl {
namespace {

// The cases read as bit flags: a 32-bit texture (mask 3) adds 1, a 32-bit target adds 2, bilinear
// adds 4, opacity below 255 adds 8 and any blend mode but 0 adds 16, so everything on gives 1 + 2
// + 4 + 8 + 16 = 31; a mask other than 1 or 3 gives -1.
TEST(RasterRecords, TablePositionFromFormatsAndFlags) {
    struct Case {
        std::int32_t targetMask, textureMask;
        bool bilinear;
        std::int32_t opacity, blendMode, expected;
    };
    const Case cases[] = {
        {1, 3, false, 255, 0, 1},   // 32-bit texture into a 24-bit target
        {3, 3, true, 128, 3, 31},   // everything on
        {1, 1, false, 255, 0, 0},
        {3, 1, false, 255, 0, 2},
        {1, 1, true, 255, 0, 4},
        {1, 1, false, 0, 0, 8},     // opacity 0 still counts as below 255
        {1, 1, false, 255, 20, 16},
        {1, 1, false, 300, -1, 16},  // any mode but 0 is a blend mode
        {1, 0, false, 255, 0, -1},  // 8-bit texture: no filler
        {0, 3, false, 255, 0, -1},
        {2, 3, false, 255, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spanTablePosition(c.targetMask, c.textureMask, c.bilinear, c.opacity, c.blendMode), c.expected)
            << c.targetMask << "/" << c.textureMask << " bilinear " << c.bilinear << " opacity " << c.opacity
            << " mode " << c.blendMode;

    // The image overload takes the masks from the images: here a BRGB target counts as 1, a BARGB
    // texture as 3, and a BI texture has no filler.
    const auto rgb = image::ImageBRGB::create(2, 2, 4, false);
    const auto argb = image::ImageBARGB::create(2, 2, true);
    const auto grey = image::ImageBI::create(2, 2);
    EXPECT_EQ(spanTablePosition(*rgb, *argb, false, 255, 0), 1);
    EXPECT_EQ(spanTablePosition(*argb, *argb, true, 128, 3), 31);
    EXPECT_EQ(spanTablePosition(*rgb, *grey, false, 255, 0), -1);
}

TEST(RasterRecords, SpanParamsKeepsTheFourteenFieldsInOrder) {
    std::uint8_t target[1] = {};
    std::uint8_t texture[1] = {};
    std::int32_t depth[1] = {};
    // The pointers go in as target, texture and depth, each followed by its pitch, width and
    // height, then come opacity and blend mode; the eleven integers are numbered 1 to 11, so a
    // swapped pair fails the loop below.
    const SpanParams p(target, 1, 2, 3, texture, 4, 5, 6, depth, 7, 8, 9, 10, 11);
    EXPECT_EQ(p.targetPixels, target);
    EXPECT_EQ(p.texturePixels, texture);
    EXPECT_EQ(p.depthPixels, depth);
    const std::int32_t words[] = {p.targetPitch, p.targetWidth, p.targetHeight, p.texturePitch, p.textureWidth,
                                  p.textureHeight, p.depthPitch, p.depthWidth, p.depthHeight, p.opacity,
                                  p.blendMode};
    for (std::int32_t i = 0; i < 11; ++i) EXPECT_EQ(words[i], i + 1);
}

TEST(RasterRecords, NewRenderStateDefaults) {
    Matrix4 m = Matrix4::makeTranslation(1.0f, 2.0f, 3.0f);
    const auto state = m3m::M3MRenderState::create(m);
    EXPECT_EQ(state->matrix.m, m.m);
    EXPECT_EQ(state->target, nullptr);
    EXPECT_EQ(state->depthPixels, nullptr);
    EXPECT_EQ(state->depthPitch, 0);
    EXPECT_EQ(state->depthWidth, 0);
    EXPECT_EQ(state->depthHeight, 0);
    EXPECT_FALSE(state->depthTest);
    EXPECT_EQ(state->opacity, 255);
    EXPECT_FALSE(state->bilinear);
    EXPECT_TRUE(state->textures.empty());
}

TEST(RasterRecords, ReplacedStateReleasesItsTextures) {
    std::shared_ptr<image::Image> texture = image::ImageBRGB::create(1, 1, 1, false);
    std::shared_ptr<m3m::M3MRenderState> layerState = m3m::M3MRenderState::create(Matrix4::identity());
    layerState->textures["skin.iar"] = texture;
    EXPECT_EQ(texture.use_count(), 2);
    // Assigning a new state destroys the old one, and with it the texture map that held the second
    // reference.
    layerState = m3m::M3MRenderState::create(Matrix4::identity());
    EXPECT_EQ(texture.use_count(), 1);  // released, still alive for its other holder
}

TEST(RasterRecords, MakeSpanParamsTakesImageAddressesAndTheStateDepth) {
    // A bottom-up target: pixel (0, 0) is in the last row of the block and the
    // pitch is negative.
    const auto target = image::ImageBRGB::create(5, 3, 4, true);
    const auto texture = image::ImageBARGB::create(7, 2, true);
    std::vector<std::int32_t> depth(6 * 4);
    m3m::M3MRenderState state(Matrix4::identity());
    state.target = target.get();
    state.depthPixels = depth.data();
    state.depthPitch = 6 * 4;
    state.depthWidth = 6;
    state.depthHeight = 4;
    state.opacity = 77;

    const auto p = makeSpanParams(state, *texture);
    ASSERT_TRUE(p.has_value());
    // In a bottom-up image pixel (0, 0) is not the start of the block, so the params must carry
    // the address the image reports, paired with its negative pitch.
    EXPECT_EQ(p->targetPixels, target->getPixelAddress(0, 0));
    EXPECT_EQ(p->targetPitch, target->getPitch());
    EXPECT_LT(p->targetPitch, 0);
    EXPECT_EQ(p->targetWidth, 5);
    EXPECT_EQ(p->targetHeight, 3);
    EXPECT_EQ(p->texturePixels, texture->getPixelAddress(0, 0));
    // Seven 4-byte texels to a row give a texture pitch of 28.
    EXPECT_EQ(p->texturePitch, 7 * 4);
    EXPECT_EQ(p->textureWidth, 7);
    EXPECT_EQ(p->textureHeight, 2);
    EXPECT_EQ(p->depthPixels, depth.data());
    EXPECT_EQ(p->depthPitch, 24);
    EXPECT_EQ(p->depthWidth, 6);
    EXPECT_EQ(p->depthHeight, 4);
    EXPECT_EQ(p->opacity, 77);
    EXPECT_EQ(p->blendMode, 0);
}

TEST(RasterRecords, MakeSpanParamsRefusesWhatTheFillersCannotDraw) {
    const auto target = image::ImageBRGB::create(4, 4, 4, false);
    const auto texture = image::ImageBRGB::create(2, 2, 4, false);
    std::vector<std::int32_t> depth(4 * 4);
    m3m::M3MRenderState state(Matrix4::identity());
    EXPECT_FALSE(makeSpanParams(state, *texture).has_value()) << "no target";

    state.target = target.get();
    EXPECT_TRUE(makeSpanParams(state, *texture).has_value()) << "no depth buffer at all is fine";

    state.depthPixels = depth.data();
    state.depthPitch = 16;
    // A null depth pointer was accepted above, but a depth buffer that is present and smaller than
    // the 4 x 4 target in either direction is refused.
    state.depthWidth = 3;
    state.depthHeight = 4;
    EXPECT_FALSE(makeSpanParams(state, *texture).has_value()) << "depth buffer narrower than the target";
    state.depthWidth = 4;
    state.depthHeight = 3;
    EXPECT_FALSE(makeSpanParams(state, *texture).has_value()) << "depth buffer lower than the target";
    state.depthHeight = 4;
    EXPECT_TRUE(makeSpanParams(state, *texture).has_value());

    const auto empty = image::ImageBRGB::create(0, 0, 4, false);
    EXPECT_FALSE(makeSpanParams(state, *empty).has_value()) << "a texture needs a texel";

    // Opacity is clamped into 0..255 on the way into the params, not refused.
    state.opacity = 900;
    EXPECT_EQ(makeSpanParams(state, *texture)->opacity, 255);
    state.opacity = -5;
    EXPECT_EQ(makeSpanParams(state, *texture)->opacity, 0);
}

}  // namespace
}  // namespace lumo::gl
