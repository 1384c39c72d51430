#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "render3d/mesh/MeshDrawing.h"
#include "render3d/mesh/ModelTransform.h"
#include "render3d/model/M3MBone.h"
#include "render3d/raster/M3MRenderState.h"
#include "tests/render3d/model/ModelTestSupport.h"

namespace lumo::gl::m3m {
namespace {

using velmarin::test::loadModelBytes;
using velmarin::test::makeTexturedCube;
using velmarin::test::makeTexturedQuad;
using velmarin::test::TestModel;

constexpr std::uint8_t kRed = 1;   // blue channel of the front texture
constexpr std::uint8_t kBlue = 2;  // blue channel of the back texture

std::shared_ptr<image::Image> solidTexture(std::uint8_t blue) {
    std::shared_ptr<image::Image> texture = image::ImageBRGB::create(1, 1, 1, false);
    texture->getPixelAddress(0, 0)[0] = blue;
    return texture;
}

// The quad model (two triangles, one per subset and material) drawn four
// times its size into a 32 x 32 target; each pixel's blue byte tells which
// texture drew it.
struct QuadScene {
    explicit QuadScene(TestModel model) : file(loadModelBytes(velmarin::test::writeModel(model))) {
        target = image::ImageBRGB::create(32, 32, 1, false);
        state.target = target.get();
        state.textures["quad-front.png"] = solidTexture(kRed);
        state.textures["quad-back.png"] = solidTexture(kBlue);
    }

    void draw() { drawModel(state, file->getModel().get()); }
    int count(std::uint8_t value) const {
        int n = 0;
        for (std::int32_t y = 0; y < 32; ++y)
            for (std::int32_t x = 0; x < 32; ++x) n += target->getPixelAddress(x, y)[0] == value;
        return n;
    }

    std::shared_ptr<M3MFile> file;
    std::unique_ptr<image::Image> target;
    M3MRenderState state{Matrix4::makeScale(4, 4, 1, 1)};
};

TEST(MeshDrawing, EachSubsetDrawsWithItsMaterialsTexture) {
    QuadScene scene(makeTexturedQuad());
    scene.draw();
    // 16 x 12 pixels split along the diagonal; each half holds 96.
    EXPECT_EQ(scene.count(kRed), 96);
    EXPECT_EQ(scene.count(kBlue), 96);
    EXPECT_EQ(scene.target->getPixelAddress(15, 0)[0], kRed);
    EXPECT_EQ(scene.target->getPixelAddress(0, 11)[0], kBlue);
    EXPECT_EQ(scene.target->getPixelAddress(16, 0)[0], 0);
    EXPECT_EQ(scene.target->getPixelAddress(0, 12)[0], 0);
}

TEST(MeshDrawing, AMissingTextureLeavesOnlyItsSubsetsUndrawn) {
    QuadScene missing(makeTexturedQuad());
    missing.state.textures.erase("quad-back.png");
    missing.draw();
    EXPECT_EQ(missing.count(kRed), 96);
    EXPECT_EQ(missing.count(kBlue), 0);

    QuadScene failed(makeTexturedQuad());
    failed.state.textures["quad-front.png"] = nullptr;  // the texture did not load
    failed.draw();
    EXPECT_EQ(failed.count(kRed), 0);
    EXPECT_EQ(failed.count(kBlue), 96);

    // Names compare byte for byte.
    QuadScene cased(makeTexturedQuad());
    cased.state.textures.erase("quad-back.png");
    cased.state.textures["Quad-Back.png"] = solidTexture(kBlue);
    cased.draw();
    EXPECT_EQ(cased.count(kBlue), 0);
}

TEST(MeshDrawing, OnlyWholeTrianglesOfTriangleListsDraw) {
    // Three triangles side by side, each half of an 8 x 8 square, over a
    // strip of eight vertices (u, v all 0).
    TestModel m = makeTexturedQuad();
    m.vertexFloats.clear();
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
        for (float y : {0.0f, 1.0f}) m.vertexFloats.insert(m.vertexFloats.end(), {x, y, 0.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indices;
        velmarin::test::ModelSubset subset;
        int drawn;                 // pixels, 36 a triangle (its diagonal is a left edge)
        bool second, third;        // whether those triangles drew
    };
    const Case cases[] = {
        {"index count 7", {0, 2, 3, 2, 4, 5, 4, 6, 7}, {4, 0, 7, 0, 8, 0}, 72, true, false},
        {"a triangle strip", {0, 2, 3, 2, 4, 5, 4, 6, 7}, {5, 0, 9, 0, 8, 0}, 0, false, false},
        {"an index past the vertices", {0, 2, 3, 2, 4, 99, 4, 6, 7}, {4, 0, 9, 0, 8, 0}, 72, false, true},
    };
    for (const Case& c : cases) {
        m.indices = c.indices;
        m.subsets = {c.subset};
        QuadScene scene(m);
        scene.state.matrix = Matrix4::makeScale(8, 8, 1, 1);
        scene.draw();
        EXPECT_EQ(scene.count(kRed), c.drawn) << c.what;
        EXPECT_EQ(scene.target->getPixelAddress(15, 7)[0] == kRed, c.second) << c.what;
        EXPECT_EQ(scene.target->getPixelAddress(23, 7)[0] == kRed, c.third) << c.what;
    }
}

TEST(MeshDrawing, AMeshWithABoneDrawsThroughTheBoneFirst) {
    TestModel m = makeTexturedQuad();
    // Moved by (2, 1) under a root that doubles: world = move, then double.
    m.boneMatrices = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 1, 0, 1}};
    m.boneParents = {-1, 0};
    m.meshBone = 1;
    QuadScene scene(m);
    scene.state.matrix = Matrix4::makeScale(2, 2, 1, 1);
    scene.draw();
    // The quad (0..4, 0..3) becomes (2..6, 1..4), then (4..12, 2..8), then
    // (8..24, 4..16) on the target.
    std::int32_t left = 32, top = 32, right = -1, bottom = -1;
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            if (scene.target->getPixelAddress(x, y)[0] != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(right, 23);
    EXPECT_EQ(bottom, 15);
}

TEST(MeshDrawing, NothingToDrawIsNotAnError) {
    QuadScene scene(makeTexturedQuad());
    drawModel(scene.state, nullptr);
    drawMesh(scene.state, nullptr);
    scene.state.target = nullptr;
    scene.draw();
    EXPECT_EQ(scene.count(0), 32 * 32);
}

TEST(ModelTransform, BakingAScaleMovesVerticesAndConjugatesBones) {
    TestModel m = makeTexturedCube();
    // Vertex 0 placed at (0.01, 0.02, 0.03).
    m.vertexFloats[0] = 0.01f;
    m.vertexFloats[1] = 0.02f;
    m.vertexFloats[2] = 0.03f;
    m.file = velmarin::test::writeModel(m);
    const auto before = loadModelBytes(m.file);
    const auto file = loadModelBytes(m.file);
    const Matrix4 s = Matrix4::makeScale(100, -100, 100, 1);
    transformModel(*file, s);

    const M3MModel& model = *file->getModel();
    const auto& vertices = *model.getVertexBuffers()[0];
    const auto p = vertices.getPosition(0);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], -2.0f);
    EXPECT_FLOAT_EQ(p[2], 3.0f);
    // Texture coordinates and normals stay.
    const auto& original = *before->getModel()->getVertexBuffers()[0];
    for (std::uint32_t i = 0; i < vertices.getVertexCount(); ++i) {
        EXPECT_EQ(vertices.getTextureCoordinates(i), original.getTextureCoordinates(i));
        const std::uint8_t* a = vertices.getData()->getData().data() + i * 32 + 12;
        const std::uint8_t* b = original.getData()->getData().data() + i * 32 + 12;
        EXPECT_TRUE(std::equal(a, a + 12, b)) << i;
    }

    // Each bone B becomes S^-1 B S: element (r, c) scaled by s_c / s_r.
    const float scale[4] = {100, -100, 100, 1};
    for (std::size_t b = 0; b < model.getBones().size(); ++b) {
        const Matrix4& baked = model.getBones()[b]->getMatrix();
        const Matrix4& old = before->getModel()->getBones()[b]->getMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const float expected = old.m[r * 4 + c] * scale[c] / scale[r];
                EXPECT_NEAR(baked.m[r * 4 + c], expected, 1e-4f * std::max(1.0f, std::fabs(expected)))
                    << b << " " << r << "," << c;
            }
    }
    // So the mesh's world matrix carries a baked vertex where the old one
    // carried the old vertex, then scaled.
    const Matrix4 world = model.getMeshes()[0]->getMatrix();
    const Matrix4 oldWorld = before->getModel()->getMeshes()[0]->getMatrix();
    for (std::uint32_t i = 0; i < vertices.getVertexCount(); ++i) {
        const auto q = original.getPosition(i);
        auto expected = oldWorld.transformPoint(q[0], q[1], q[2]);
        expected = s.transformPoint(expected[0] / expected[3], expected[1] / expected[3], expected[2] / expected[3]);
        const auto baked = vertices.getPosition(i);
        const auto got = world.transformPoint(baked[0], baked[1], baked[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k] / got[3], expected[k] / expected[3], 1e-3f) << i << " " << k;
    }
}

TEST(ModelTransform, ASingularMatrixLeavesTheBones) {
    TestModel m = makeTexturedCube();
    const auto file = loadModelBytes(m.file);
    const auto before = loadModelBytes(m.file);
    transformModel(*file, Matrix4::makeScale(2, 0, 1, 1));
    for (std::size_t b = 0; b < file->getModel()->getBones().size(); ++b)
        EXPECT_EQ(file->getModel()->getBones()[b]->getMatrix(), before->getModel()->getBones()[b]->getMatrix());
    const auto p = file->getModel()->getVertexBuffers()[0]->getPosition(0);
    const auto q = before->getModel()->getVertexBuffers()[0]->getPosition(0);
    EXPECT_FLOAT_EQ(p[0], 2 * q[0]);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
}

TEST(ModelTransform, BoundingBoxes) {
    // The cube of side 1 through its bone chain: hand (0, 0, 1), arm a
    // quarter turn and (1, 2, 3), root twice and (5, 6, 7).
    const auto cube = loadModelBytes(makeTexturedCube().file);
    const BoundingBox box = computeBoundingBox(cube->getModel().get());
    const float expected[6] = {6, 9, 14, 8, 11, 16};
    const float got[6] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << i;

    // Only subsets of index count 0: nothing is reached.
    TestModel m = makeTexturedQuad();
    m.subsets = {{4, 0, 0, 0, 0, 0}, {5, 3, 0, 0, 0, 1}};
    m.file = velmarin::test::writeModel(m);
    EXPECT_EQ(computeBoundingBox(loadModelBytes(m.file)->getModel().get()), BoundingBox{});
    EXPECT_EQ(computeBoundingBox(nullptr), BoundingBox{});

    // Every primitive type counts, and an index past the vertices is skipped.
    m.indices = {0, 1, 2, 0, 99, 3};
    m.subsets = {{5, 3, 3, 0, 0, 1}};
    m.file = velmarin::test::writeModel(m);
    EXPECT_EQ(computeBoundingBox(loadModelBytes(m.file)->getModel().get()), (BoundingBox{0, 0, 0, 0, 3, 0}));
}

}  // namespace
}  // namespace lumo::gl::m3m
