#pragma once
// A camera manager for a 640 x 480 screen, the mesh files in a scenario
// folder, and helpers that place the model writer's cube: baked for the
// world it spans x 600..800, y -1100..-900, z 1400..1600. place turns it
// about its centre and puts that centre on the screen's centre at z = 0.

#include <gtest/gtest.h>

#include <memory>

#include "layers/camera/Camera3DManager.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "tests/layers/LayerCommandRunner.h"

namespace velmarin::test {

struct CubePlacement {
    static constexpr double kX = -380, kY = 1240, kZ = -1500;
    static constexpr double kCentreX = 700, kCentreY = -1000, kCentreZ = 1500;

    // Centres the cube at (320 + dx, 240 + dy, dz).
    static void place(tov::Mesh3DLayer& layer, double dx = 0, double dy = 0, double dz = 0) {
        layer.setProperty(tov::Mesh3DLayer::kX, kX + dx);
        layer.setProperty(tov::Mesh3DLayer::kX + 1, kY + dy);
        layer.setProperty(tov::Mesh3DLayer::kX + 2, kZ + dz);
        layer.setProperty(tov::Mesh3DLayer::kSOX, kCentreX);
        layer.setProperty(tov::Mesh3DLayer::kSOX + 1, kCentreY);
        layer.setProperty(tov::Mesh3DLayer::kSOX + 2, kCentreZ);
    }
};

class MeshLayerTest : public CameraManagerHolder, public ::testing::Test {
protected:
    std::unique_ptr<tov::Mesh3DLayer> makeLayer(std::int32_t source = kCubeMesh) {
        auto layer = std::make_unique<tov::Mesh3DLayer>(&resources.reader, cameras);
        layer->setProperty(tov::Mesh3DLayer::kMeshSource, source);
        layer->update();
        return layer;
    }

    MeshResources resources;
};

}  // namespace velmarin::test
