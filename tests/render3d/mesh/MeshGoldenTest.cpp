// The textured cube of the model writer drawn twice (a near copy first, a far
// one overlapping it after) with a perspective matrix, into 24- and 32-bit
// targets, with and without the depth test and the bilinear filter, compared
// with committed pictures pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "image/CpuFeatures.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "render3d/mesh/MeshDrawing.h"
#include "render3d/raster/M3MRenderState.h"
#include "tests/render3d/model/ModelTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::gl::m3m {
namespace {

constexpr std::int32_t kSize = 256;
constexpr std::int32_t kTextureSize = 64;

// Checks of 8 texels in a red-green ramp, blue falling along the diagonal;
// in the 32-bit texture every other check is translucent.
std::shared_ptr<image::Image> cubeTexture(bool argb) {
    std::shared_ptr<image::Image> texture;
    if (argb) {
        texture = image::ImageBARGB::create(kTextureSize, kTextureSize, true);
    } else {
        texture = image::ImageBRGB::create(kTextureSize, kTextureSize, 4, false);
    }
    for (std::int32_t y = 0; y < kTextureSize; ++y)
        for (std::int32_t x = 0; x < kTextureSize; ++x) {
            std::uint8_t* t = texture->getPixelAddress(x, y);
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            t[0] = static_cast<std::uint8_t>(255 - (x + y) * 2);
            t[1] = static_cast<std::uint8_t>(check ? y * 4 : 40);
            t[2] = static_cast<std::uint8_t>(check ? x * 4 : 220);
            if (argb) t[3] = check ? 255 : 150;
        }
    return texture;
}

// Model space to the target: the cube's world centre (7, 10, 15) to the
// origin, turned, moved in front of the eye, and projected with a focal
// length of 200 pixels about the target's centre, depths 1 to 20 mapped to
// 0 to 1.
Matrix4 cubeMatrix(float offsetX, float distance) {
    Matrix4 m = Matrix4::makeTranslation(-7, -10, -15);
    m.multiply(m, Matrix4::makeRotationY(0.6f));
    m.multiply(m, Matrix4::makeRotationX(0.45f));
    m.multiply(m, Matrix4::makeTranslation(offsetX, 0.3f, distance));
    Matrix4 projection;
    const float n = 1.0f, f = 20.0f;
    projection.m[0] = 200.0f;
    projection.m[8] = 128.0f;
    projection.m[5] = -200.0f;
    projection.m[9] = 128.0f;
    projection.m[10] = f / (f - n);
    projection.m[14] = -n * f / (f - n);
    projection.m[11] = 1.0f;
    m.multiply(m, projection);
    return m;
}

struct Case {
    bool argb, depthTest, bilinear;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MeshGolden : public ::testing::TestWithParam<Case> {};

// The pictures are those of the generic fillers: the SSE2 ones round
// differently, and their reciprocal estimate differs between processors.
TEST_P(MeshGolden, CubePairMatchesThePicture) {
    const Case& c = GetParam();
    const velmarin::test::SimdSwitch generic(false);
    const auto file = velmarin::test::loadModelBytes(velmarin::test::makeTexturedCube().file);
    std::unique_ptr<image::Image> target;
    if (c.argb) {
        target = image::ImageBARGB::create(kSize, kSize, true);
    } else {
        target = image::ImageBRGB::create(kSize, kSize, 4, false);
        for (std::int32_t y = 0; y < kSize; ++y)
            for (std::int32_t x = 0; x < kSize; ++x) {
                std::uint8_t* p = target->getPixelAddress(x, y);
                p[0] = 45;
                p[1] = 30;
                p[2] = 30;
            }
    }
    std::vector<std::int32_t> depth(kSize * kSize, std::numeric_limits<std::int32_t>::max());
    M3MRenderState state(Matrix4::identity());
    state.target = target.get();
    state.depthPixels = depth.data();
    state.depthPitch = kSize * 4;
    state.depthWidth = kSize;
    state.depthHeight = kSize;
    state.depthTest = c.depthTest;
    state.bilinear = c.bilinear;
    state.textures["cube.png"] = cubeTexture(c.argb);
    // The near cube first: with the depth test the far one stays behind it.
    state.matrix = cubeMatrix(-0.7f, 4.0f);
    drawModel(state, file->getModel().get());
    state.matrix = cubeMatrix(0.9f, 5.5f);
    drawModel(state, file->getModel().get());

    const std::uint32_t channels = c.argb ? 4 : 3;
    std::vector<std::uint8_t> pixels;
    for (std::int32_t y = 0; y < kSize; ++y)
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::uint8_t* p = target->getPixelAddress(x, y);
            pixels.insert(pixels.end(), {p[2], p[1], p[0]});
            if (c.argb) pixels.push_back(p[3]);
        }
    velmarin::test::expectGoldenColor(std::string(VELMARIN_RENDER3D_TEST_DATA) + "/" + c.name + ".png", kSize, kSize,
                                      channels, pixels);
}

INSTANTIATE_TEST_SUITE_P(Targets, MeshGolden,
                         ::testing::Values(Case{false, false, false, "cubes_rgb"},
                                           Case{false, true, false, "cubes_rgb_depth"},
                                           Case{false, false, true, "cubes_rgb_bilinear"},
                                           Case{false, true, true, "cubes_rgb_depth_bilinear"},
                                           Case{true, false, false, "cubes_argb"},
                                           Case{true, true, false, "cubes_argb_depth"},
                                           Case{true, false, true, "cubes_argb_bilinear"},
                                           Case{true, true, true, "cubes_argb_depth_bilinear"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo::gl::m3m
