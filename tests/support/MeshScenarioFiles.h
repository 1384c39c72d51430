#pragma once
// A scenario folder's files for the mesh layer: a block archive "models.gar"
// holding the model writer's textured cube ("/cube.m3m"), its textured quad
// ("/quad.m3m", whose textures no resource names) and a cut copy of the cube
// ("/broken.m3m"); and the cube's texture "cube.iar", an 8 x 8 24-bit image
// of four coloured quarters. meshScenarioResources names them (and a few
// wrong ones) in the order of MeshResource.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {

enum MeshResource : std::int32_t {
    kCubeMesh = 0,
    kCubeTexture,   // "cube.png", the name the cube's material asks for
    kQuadMesh,
    kBrokenMesh,    // the entry is cut short
    kEntrylessMesh, // no "arc-path"
    kImageKindMesh, // the cube's entry, of kind "image"
    kMissingMesh,   // an entry the archive lacks
    kMeshResourceCount,
};

// Writes the archive and the texture into folder.
void writeMeshScenarioFiles(const std::string& folder);
std::vector<ResourceDesc> meshScenarioResources();

}  // namespace velmarin::test
