/*
 * Tests Mesh3DLayer on its own through the MeshLayerTest fixture, which supplies resources.reader,
 * cameras and makeLayer. It covers how properties are stored and read back through the layer's
 * property table, how the placement matrix is composed, and how the layer follows its camera. It
 * also covers how bounds come from the projected bounding box, which model sources are refused,
 * and the saved record. Two fuzz tests mutate a saved layer record and a model file; damaged input
 * must fail through the helpers or, when it loads, go through bounding box and drawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "render3d/mesh/MeshDrawing.h"
#include "render3d/model/M3MFile.h"
#include "render3d/raster/M3MRenderState.h"
#include "screen/compo/InputableComponent.h"
#include "tests/layers/RecordDamage.h"
#include "tests/layers/mesh/MeshLayerFixture.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ModelWriter.h"

namespace {

using tov::Mesh3DLayer;
using velmarin::test::CubePlacement;
using velmarin::test::MeshLayerTest;

// Serialises one layer's record, not a whole manager, into a vector.
std::vector<std::uint8_t> saved(Mesh3DLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

// Wraps the layer's Matrix4f elements in a Matrix4 to apply it to a point, returning x, y, z and w
// without dividing.
std::array<float, 4> apply(const tov::Matrix4f& m, float x, float y, float z) {
    return lumo::gl::Matrix4{m.m}.transformPoint(x, y, z);
}

TEST_F(MeshLayerTest, OpacityIsStoredAsAByte) {
    auto layer = makeLayer();
    // Property 10 is opacity: 0.5 becomes 128 after update and reads back as 128 / 255, not 0.5.
    layer->setProperty(10, 0.5);
    layer->update();
    EXPECT_EQ(layer->storedOpacity(), 128);
    EXPECT_EQ(layer->getProperty(10), 128 / 255.0);
    layer->setProperty(10, 7.0);  // held to 255, and read back so
    // Property 4 is the visibility flag, set to 1 before opacity goes to zero.
    layer->setProperty(4, 1);
    layer->update();
    EXPECT_EQ(layer->storedOpacity(), 255);
    EXPECT_EQ(layer->getProperty(10), 1.0);
    layer->setProperty(10, 0.0);
    layer->update();
    EXPECT_EQ(layer->getProperty(4), 1.0);  // hidden by opacity, still visible
}

TEST_F(MeshLayerTest, ReadsTheInitialValuesOfItsTable) {
    Mesh3DLayer layer(&resources.reader, cameras);
    // Each pair is an index and the value it holds before any set; index 70 starts at 1073741823
    // and 72, the mesh source, at -1.
    const std::pair<int, double> initial[] = {{0, -1}, {9, 0}, {10, 1}, {11, 1}, {12, 1}, {13, 0}, {17, -1},
                                              {29, 0}, {45, 0}, {46, 0}, {58, 1}, {59, 1}, {60, 1}, {67, 0},
                                              {70, 1073741823}, {71, 1}, {72, -1}, {73, 0}, {20, 0}};
    for (const auto& [index, value] : initial) EXPECT_EQ(layer.getProperty(index), value) << index;
    EXPECT_EQ(layer.matrix(), [] { tov::Matrix4f m; m.setIdentity(); return m; }());
    layer.setProperty(73, 5);  // beyond the table: ignored
    layer.setProperty(30, 5);  // no entry: reads back while pending, dropped by update
    EXPECT_EQ(layer.getProperty(30), 5.0);
    layer.update();
    EXPECT_EQ(layer.getProperty(30), 0.0);
    EXPECT_EQ(layer.getProperty(73), 0.0);
    struct Info {
        int index;
        const char* name;
        std::int32_t kind;
    };
    // Each entry gives a property's name and resource kind; among these only MESH_SRC has kind 4.
    for (const Info& c : {Info{29, "INTERPOLATION", 0}, Info{45, "CAMERA_ID", 0}, Info{46, "X", 0},
                          Info{66, "ORZ", 0}, Info{71, "DEPTH_TEST_ENABLED", 0}, Info{72, "MESH_SRC", 4},
                          Info{3, "Z", 0}}) {
        const tov::LayerPropertyInfo* info = layer.propertyInfo(c.index);
        ASSERT_NE(info, nullptr) << c.index;
        EXPECT_STREQ(info->name, c.name);
        EXPECT_EQ(info->resourceKind, c.kind) << c.name;
    }
    // Gaps in the table and the index past its end have no info.
    for (int index : {18, 28, 30, 44, 73}) EXPECT_EQ(layer.propertyInfo(index), nullptr) << index;
}

TEST_F(MeshLayerTest, PlacementScalesAndTurnsAboutItsOrigin) {
    Mesh3DLayer layer(&resources.reader, cameras);
    layer.setProperty(Mesh3DLayer::kCameraId, 99);  // no camera: the placement alone
    layer.setProperty(Mesh3DLayer::kSX, 2);
    layer.setProperty(Mesh3DLayer::kSOX, 10);
    layer.update();
    // Scale 2 about origin x 10 maps x to 10 + 2 * (x - 10), so 10 stays and 20 becomes 30.
    EXPECT_EQ(apply(layer.matrix(), 10, 0, 0), (std::array<float, 4>{10, 0, 0, 1}));
    EXPECT_EQ(apply(layer.matrix(), 20, 0, 0), (std::array<float, 4>{30, 0, 0, 1}));

    // Local translation first, world translations last.
    layer.setProperty(Mesh3DLayer::kLX, 1);
    layer.setProperty(Mesh3DLayer::kX, 100);
    layer.setProperty(Mesh3DLayer::kMX, 1000);
    layer.update();
    // 19 first moves by lx 1 to 20, scales about 10 to 30, then x 100 and mx 1000 add up to 1130.
    EXPECT_EQ(apply(layer.matrix(), 19, 0, 0), (std::array<float, 4>{1130, 0, 0, 1}));

    // A quarter turn about z, around the scaling origin.
    layer.setProperty(Mesh3DLayer::kSX, 1);
    layer.setProperty(Mesh3DLayer::kLX, 0);
    layer.setProperty(Mesh3DLayer::kX, 0);
    layer.setProperty(Mesh3DLayer::kMX, 0);
    layer.setProperty(Mesh3DLayer::kRX + 2, 90);
    layer.update();
    // 20 lies 10 past the origin x 10; a quarter turn about z carries that offset onto y, giving
    // (10, 10).
    const auto p = apply(layer.matrix(), 20, 0, 0);
    EXPECT_NEAR(p[0], 10, 1e-4);
    EXPECT_NEAR(p[1], 10, 1e-4);
}

TEST_F(MeshLayerTest, AutoOrientTurnsWithTheCameraOrTowardsItsEye) {
    auto plain = makeLayer();
    CubePlacement::place(*plain, 300);
    plain->update();
    auto like = makeLayer();
    CubePlacement::place(*like, 300);
    like->setProperty(Mesh3DLayer::kAutoOrient, 1);
    like->update();
    // The default camera looks straight along z: nothing turns.
    EXPECT_EQ(like->matrix(), plain->matrix());
    auto towards = makeLayer();
    CubePlacement::place(*towards, 300);
    // Mode 2.7 truncates to 2, which turns the layer toward the eye even under the straight
    // camera.
    towards->setProperty(Mesh3DLayer::kAutoOrient, 2.7);
    towards->update();
    EXPECT_EQ(towards->getProperty(Mesh3DLayer::kAutoOrient), 2.0);
    EXPECT_NE(towards->matrix(), plain->matrix());
    // A turned camera turns a layer of mode 1.
    cameras.updateCamera(0, {.rotationZ = 30.0f});
    EXPECT_NE(like->matrix(), plain->matrix());
}

TEST_F(MeshLayerTest, BoundsCoverTheProjectedBox) {
    auto layer = makeLayer();
    // A 200 unit cube on each axis, centred at (700, -1000, 1500).
    const lumo::gl::m3m::BoundingBox box = layer->boundingBox();
    EXPECT_FLOAT_EQ(box.minX, 600);
    EXPECT_FLOAT_EQ(box.maxX, 800);
    EXPECT_FLOAT_EQ(box.minY, -1100);
    EXPECT_FLOAT_EQ(box.maxY, -900);
    EXPECT_FLOAT_EQ(box.minZ, 1400);
    EXPECT_FLOAT_EQ(box.maxZ, 1600);
    CubePlacement::place(*layer);
    layer->update();
    // The front face at z = -100 is 888.8 / 788.8 times its 200 pixels.
    const lumo::Rect bounds = layer->component()->getBounds();
    // Half of 225.4 is 112.7 on either side of x 320: 207.3 floors to 207 and 432.7 rounds up to
    // 433, a width of 226.
    EXPECT_EQ(bounds.x, 207);
    EXPECT_EQ(bounds.y, 127);
    EXPECT_EQ(bounds.width, 226);
    EXPECT_EQ(bounds.height, 226);

    // Entirely behind the near plane: empty.
    CubePlacement::place(*layer, 0, 0, -1000);
    layer->update();
    EXPECT_TRUE(layer->component()->getBounds().isEmpty());
    // Partly behind it: clipped, not empty, and bounded.
    CubePlacement::place(*layer, 0, 0, -840);
    layer->update();
    const lumo::Rect clipped = layer->component()->getBounds();
    EXPECT_FALSE(clipped.isEmpty());
    // Only the part in front of the near plane is kept, and it projects wider than the whole cube
    // at its normal place.
    EXPECT_GT(clipped.width, 226);
}

TEST_F(MeshLayerTest, FollowsItsCameraWithoutAnyLayerCommand) {
    auto layer = makeLayer();
    CubePlacement::place(*layer);
    layer->update();
    const tov::Matrix4f before = layer->matrix();
    const lumo::Rect boundsBefore = layer->component()->getBounds();
    // Moving eye and target together pans camera 0, and the matrix changes without an update call.
    cameras.updateCamera(0, {.eyeX = 420.0f, .targetX = 420.0f});
    EXPECT_NE(layer->matrix(), before);
    // 100 world units at the front face's depth are 112.7 pixels.
    EXPECT_EQ(boundsBefore.x, 207);
    EXPECT_EQ(layer->component()->getBounds().x, 95);

    // A camera id without a camera projects with the identity until one is made.
    layer->setProperty(Mesh3DLayer::kCameraId, 7.9);
    layer->update();
    EXPECT_EQ(layer->cameraId(), 7);
    const lumo::gl::Matrix4 placementOnly{layer->matrix().m};
    // Creating camera 7 makes the layer recompute at once: its matrix becomes the placement times
    // the camera's view projection.
    cameras.createCamera(7, 0, 0, 640, 480);
    lumo::gl::Matrix4 expected;
    expected.multiply(placementOnly, lumo::gl::Matrix4{cameras.getViewProjection(7).m});
    EXPECT_EQ(layer->matrix().m, expected.m);
    // The old camera is no longer followed, and a destroyed layer follows nothing.
    const tov::Matrix4f now = layer->matrix();
    cameras.updateCamera(0, {.eyeX = 0.0f});
    EXPECT_EQ(layer->matrix(), now);
    // Destroying the layer removes its listener from camera 7, and switching to 7 had already
    // removed it from camera 0.
    layer.reset();
    EXPECT_TRUE(cameras.findEntry(7)->listeners.empty());
    EXPECT_TRUE(cameras.findEntry(0)->listeners.empty());
}

TEST_F(MeshLayerTest, ModelsThatCannotLoadKeepThePreviousOne) {
    auto layer = makeLayer();
    ASSERT_EQ(layer->meshSource(), velmarin::test::kCubeMesh);
    const auto state = layer->renderState();
    ASSERT_NE(state, nullptr);
    // Each source is refused: broken, entryless, wrong kind, missing, a texture, an unused index
    // and a negative one; source, render state and property all stay on the cube.
    for (std::int32_t source : {std::int32_t{velmarin::test::kBrokenMesh}, std::int32_t{velmarin::test::kEntrylessMesh},
                                std::int32_t{velmarin::test::kImageKindMesh},
                                std::int32_t{velmarin::test::kMissingMesh}, std::int32_t{velmarin::test::kCubeTexture},
                                std::int32_t{99}, std::int32_t{-5}}) {
        layer->setProperty(Mesh3DLayer::kMeshSource, source);
        layer->update();
        EXPECT_EQ(layer->meshSource(), velmarin::test::kCubeMesh) << source;
        EXPECT_EQ(layer->renderState(), state) << source;
        EXPECT_EQ(layer->getProperty(Mesh3DLayer::kMeshSource), velmarin::test::kCubeMesh);
    }
    // With no earlier model, a failed load leaves the source at -1, and so does a layer with no
    // scenario reader.
    EXPECT_EQ(makeLayer(velmarin::test::kBrokenMesh)->meshSource(), -1);
    Mesh3DLayer noScenario(nullptr, cameras);
    noScenario.setMeshSource(velmarin::test::kCubeMesh);
    EXPECT_EQ(noScenario.meshSource(), -1);
}

TEST_F(MeshLayerTest, TexturesAreTheScenarioImagesOfTheirNames) {
    auto cube = makeLayer();
    const auto& textures = cube->renderState()->textures;
    ASSERT_EQ(textures.size(), 1u);
    // Textures are keyed by the names the model asks for; the cube's image is 8 pixels wide.
    ASSERT_NE(textures.at("cube.png"), nullptr);
    EXPECT_EQ(textures.at("cube.png")->getWidth(), 8);
    auto quad = makeLayer(velmarin::test::kQuadMesh);
    EXPECT_EQ(quad->meshSource(), velmarin::test::kQuadMesh);
    EXPECT_TRUE(quad->renderState()->textures.empty());  // no image of the names it asks for
}

TEST_F(MeshLayerTest, RecordRestoresEveryProperty) {
    auto layer = makeLayer();
    cameras.createCamera(2, 0, 0, 320, 240);
    // Each pair sets a property away from its initial value, including camera id 2, the camera
    // created above.
    const std::pair<int, double> values[] = {{1, 4}, {3, -9}, {4, 1}, {7, 3}, {9, 2}, {10, 0.5}, {29, 1},
                                             {45, 2}, {47, 1.25}, {58, 3}, {64, 15}, {67, 1}, {68, 1}, {69, -5},
                                             {70, 5}, {71, 0}};
    for (const auto& [index, value] : values) layer->setProperty(index, value);
    layer->update();
    const std::vector<std::uint8_t> bytes = saved(*layer);
    // This record is 592 bytes and starts with the four characters M3DL and four zero bytes.
    ASSERT_EQ(bytes.size(), 592u);
    EXPECT_EQ(std::memcmp(bytes.data(), "M3DL\0\0\0\0", 8), 0);

    tov::Mesh3DLayerType type(&resources.reader, cameras);
    const auto loaded = std::dynamic_pointer_cast<Mesh3DLayer>(velmarin::test::loadLayerRecord(type, bytes));
    ASSERT_NE(loaded, nullptr);
    // Every property, the matrix and the model must come back through Mesh3DLayerType.
    for (int index = 0; index < Mesh3DLayer::kPropertyCount; ++index)
        EXPECT_EQ(loaded->getProperty(index), layer->getProperty(index)) << index;
    EXPECT_EQ(loaded->matrix(), layer->matrix());
    EXPECT_EQ(loaded->meshSource(), velmarin::test::kCubeMesh);
    EXPECT_STREQ(loaded->typeName(), "Mesh3DLayer");
}

TEST_F(MeshLayerTest, DamagedRecordsFailCleanly) {
    tov::Mesh3DLayerType type(&resources.reader, cameras);
    velmarin::test::expectDamagedRecordsFailCleanly(type, saved(*makeLayer()));
}

TEST(MeshModelTest, DamagedModelsFailCleanly) {
    const std::vector<std::uint8_t> good = velmarin::test::makeTexturedCube().file;
    auto texture = std::shared_ptr<lumo::image::Image>(lumo::image::ImageBRGB::create(4, 4, 4, false));
    auto target = lumo::image::ImageBRGB::create(32, 32, 4, false);
    // The render state draws into a 32 by 32 target with a texture under the name cube.png that
    // the cube asks for.
    lumo::gl::m3m::M3MRenderState state(lumo::gl::Matrix4::makeScale(0.01f, 0.01f, 0.001f, 1.0f));
    state.target = target.get();
    state.textures["cube.png"] = texture;
    std::mt19937 rng(78);
    int loaded = 0;
    for (int i = 0; i < 10000; ++i) {
        std::vector<std::uint8_t> bytes = good;
        velmarin::test::mutateBytes(bytes, rng);
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        // readMeshModel gives null for rejected input; any model it accepts must survive computing
        // its bounding box and drawing.
        if (const auto file = tov::readMeshModel(in)) {
            ++loaded;
            lumo::gl::m3m::computeBoundingBox(file->getModel().get());
            lumo::gl::m3m::drawModel(state, file->getModel().get());
        }
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
