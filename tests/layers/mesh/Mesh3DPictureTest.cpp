/*
 * Renders cube meshes through the layer tree into a 640 x 480 picture and checks its pixels. One
 * test places a cube and the camera by stream commands and compares the result with a stored
 * picture. Another shows that two intersecting cubes look the same whichever is painted first. A
 * third shows that a canvas clears its depth buffer only once per frame. The fixture registers the
 * mesh layer type and the mesh and camera command executors, so run() can feed code streams, while
 * cube() builds layers directly. frame() paints the whole screen area into a fresh canvas, rgb()
 * flattens it to red, green and blue bytes, and drawnPixels() counts a pixel as drawn when any of
 * its channels is not zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/commands/Camera3DCmdExecutor.h"
#include "layers/commands/Mesh3DLayerCmdExecutor.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "screen/compo/InputableComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/layers/mesh/MeshLayerFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePainting.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::Mesh3DLayer;
using velmarin::test::CubePlacement;
using Pixels = std::vector<std::uint8_t>;

// Both the screen and the graph area get these bounds, so a frame holds 640 × 480 × 3 = 921600
// bytes.
constexpr int kWidth = 640, kHeight = 480;

// Red, green, blue per pixel, rows top-down.
Pixels rgb(const lumo::image::ImageBitmap& image) {
    Pixels out;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            // The bitmap keeps blue, green, red in a pixel's first three bytes, so they are
            // reversed here; any further byte of the pixel is not read.
            const auto* p = static_cast<const std::uint8_t*>(image.getPixelAddress(x, y));
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    return out;
}

class Mesh3DPictureTest : public velmarin::test::LayerCommandRunner {
protected:
    Mesh3DPictureTest() {
        // resources_ is a member of this class and is built before this body runs, so its reader
        // is live when it is handed to the layer type.
        manager.registerLayerType(std::make_shared<tov::Mesh3DLayerType>(&resources_.reader, cameras));
        addExecutor(&meshCommands_);
        addExecutor(&cameraCommands_);
        tree.screenArea()->setBounds(0, 0, kWidth, kHeight);
        tree.graphArea()->setBounds(0, 0, kWidth, kHeight);
    }

    // One frame of the whole tree on a black screen.
    Pixels frame() {
        // A new canvas for each frame, so no frame keeps an earlier frame's pixels or depths.
        lumo::screen2d::Canvas canvas(std::shared_ptr<lumo::image::ImageBitmap>(
            lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false)));
        velmarin::test::paintAreaOnTestThreads(*tree.screenArea(), canvas);
        return rgb(*canvas.getImage());
    }

    // A cube layer centred at (320 + dx, 240 + dy, dz), painted in order of
    // its depth among the others (higher first).
    Mesh3DLayer& cube(std::int32_t id, double dx, double dy, double dz, int depth) {
        auto layer = tov::createMesh3DLayer(manager, id, -3, {});
        layer->setProperty(Mesh3DLayer::kMeshSource, velmarin::test::kCubeMesh);
        layer->setProperty(3, depth);
        // Every cube gets the same kRX and kRX + 1 values, so two cubes differ only in where they
        // sit and in their paint order.
        layer->setProperty(Mesh3DLayer::kRX, 25);
        layer->setProperty(Mesh3DLayer::kRX + 1, 35);
        CubePlacement::place(*layer, dx, dy, dz);
        layer->update();
        return *layer;
    }

    static std::size_t drawnPixels(const Pixels& pixels) {
        std::size_t n = 0;
        // The screen starts black, so this counts what the layers drew; a drawn pixel that is pure
        // black would not be counted.
        for (std::size_t i = 0; i < pixels.size(); i += 3) n += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
        return n;
    }

private:
    velmarin::test::MeshResources resources_;
    tov::Mesh3DLayerCmdExecutor meshCommands_{manager};
    tov::Camera3DCmdExecutor cameraCommands_{cameras};
};

TEST_F(Mesh3DPictureTest, ArchivedCubeUnderATurnedCamera) {
    // The eye up and to the right, still looking at the screen's centre.
    run(Stream().command(0xC0).intOperand(0, 0).intOperand(6, 520).intOperand(7, 40).intOperand(8, -700).end());
    // The six position values equal CubePlacement's kX, kY, kZ and kCentre constants, so this
    // places the cube as place() with no offset does, with kRX + 1 set to 20 where cube() uses 35.
    run(Stream().command(0x194).intOperand(0, 1).intOperand(16 + Mesh3DLayer::kMeshSource, velmarin::test::kCubeMesh)
            .intOperand(16 + Mesh3DLayer::kX, -380).intOperand(16 + Mesh3DLayer::kX + 1, 1240)
            .intOperand(16 + Mesh3DLayer::kX + 2, -1500).intOperand(16 + Mesh3DLayer::kSOX, 700)
            .intOperand(16 + Mesh3DLayer::kSOX + 1, -1000).intOperand(16 + Mesh3DLayer::kSOX + 2, 1500)
            .intOperand(16 + Mesh3DLayer::kRX + 1, 20).end());
    const Pixels pixels = frame();
    // More than 20000 drawn pixels shows the cube is on screen before the stored picture is
    // compared.
    EXPECT_GT(drawnPixels(pixels), 20000u);
    velmarin::test::expectGoldenColor(std::string(VELMARIN_LAYERS_TEST_DATA) + "/mesh_cube.png", kWidth, kHeight, 3,
                                      pixels);
}

TEST_F(Mesh3DPictureTest, IntersectingMeshesOccludeInEitherOrder) {
    // b is offset by (70, 40, 60) from a, so the two overlap, and b's lower depth of 5 makes a, at
    // 10, paint first.
    Mesh3DLayer& a = cube(1, 0, 0, 0, 10);
    Mesh3DLayer& b = cube(2, 70, 40, 60, 5);
    const Pixels aFirst = frame();
    a.setProperty(3, 1);  // now b is painted first
    a.update();
    const Pixels bFirst = frame();
    // Equal frames show that the depth test, not the paint order, decides which cube is seen where
    // they cross.
    EXPECT_EQ(aFirst, bFirst);

    b.setProperty(Mesh3DLayer::kOpacity, 0);  // hides b alone
    b.update();
    const Pixels aAlone = frame();
    b.setProperty(Mesh3DLayer::kOpacity, 1);
    b.update();

    // Without depth testing, a, painted last, covers b wherever a is drawn,
    // also where b lies in front of it.
    a.setProperty(Mesh3DLayer::kDepthTestEnabled, 0);
    a.update();
    const Pixels over = frame();
    // The frames differ, so b lies in front of a somewhere that a now covers.
    EXPECT_NE(over, aFirst);
    std::size_t covered = 0;
    // Only the red byte of each pixel is compared: where a alone draws nothing, the picture must
    // match the depth-tested one, and where a draws, it must match a alone.
    for (std::size_t i = 0; i < over.size(); i += 3) {
        if ((aAlone[i] | aAlone[i + 1] | aAlone[i + 2]) == 0) {
            EXPECT_EQ(over[i], aFirst[i]) << i / 3;
            continue;
        }
        ++covered;
        EXPECT_EQ(over[i], aAlone[i]) << i / 3;
    }
    // More than 10000 such pixels keeps the check from passing on a nearly empty a.
    EXPECT_GT(covered, 10000u);

    a.setProperty(Mesh3DLayer::kOpacity, 0);
    b.setProperty(Mesh3DLayer::kOpacity, 0);
    a.update();
    b.update();
    EXPECT_EQ(drawnPixels(frame()), 0u);
}

TEST_F(Mesh3DPictureTest, TheDepthBufferIsClearedOncePerFrame) {
    Mesh3DLayer& a = cube(1, -150, 0, 0, 10);
    Mesh3DLayer& b = cube(2, 150, 0, 0, 5);
    lumo::screen2d::Canvas canvas(
        std::shared_ptr<lumo::image::ImageBitmap>(lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false)));
    // Painted directly rather than through paintAreaOnTestThreads, the first drawer still clears
    // the depth buffer and sets the canvas flag.
    a.paint(canvas);
    EXPECT_TRUE(canvas.isDepthCleared());
    const Pixels afterA = rgb(*canvas.getImage());
    EXPECT_GT(drawnPixels(afterA), 10000u);
    // Everything is nearest now: a second drawer in the same frame must not
    // clear it again, so b draws nothing.
    const lumo::gl::DepthBuffer& depth = *canvas.getDepthBuffer();
    // Every row gets INT_MIN, so no new fragment can pass the depth test unless the buffer is
    // cleared again.
    for (int y = 0; y < depth.height; ++y) std::fill_n(depth.row(y), depth.width, INT_MIN);
    b.paint(canvas);
    // The image is unchanged, so b wrote no pixel: its paint skipped the clear because the flag
    // was still set.
    EXPECT_EQ(rgb(*canvas.getImage()), afterA);
    // The next frame clears it first.
    canvas.setDepthCleared(false);
    b.paint(canvas);
    // a's pixels stay in the image, so b drawing its own cube raises the count by more than 10000
    // over afterA.
    EXPECT_GT(drawnPixels(rgb(*canvas.getImage())), drawnPixels(afterA) + 10000);
}

}  // namespace
