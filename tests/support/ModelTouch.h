#pragma once
// Reads back from a loaded model every position and texture coordinate that
// the triangles of its subsets reach, the way drawing reads them, so that the
// sanitizers see any address outside the data. Header-only: the model reader
// tests and its fuzz harness link the model library, the support library
// does not.

#include <cstdint>

#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MMesh.h"
#include "render3d/model/M3MModel.h"

namespace velmarin::test {

// The sum of what was read.
inline float touchModel(const lumo::gl::m3m::M3MFile& file) {
    float sum = 0;
    for (const auto& mesh : file.getModel()->getMeshes()) {
        const auto& vertices = *mesh->getVertexBuffer();
        const auto& indices = *mesh->getIndexBuffer();
        sum += mesh->getMatrix().m[15];
        for (const auto& subset : mesh->getSubsets()) {
            for (std::uint32_t k = 0; k < subset->getIndexCount(); ++k) {
                const std::uint32_t index = indices.getIndex(subset->getFirstIndex() + k);
                if (index >= vertices.getVertexCount()) continue;
                const auto p = vertices.getPosition(index);
                const auto uv = vertices.getTextureCoordinates(index);
                sum += p[0] + p[1] + p[2] + uv[0] + uv[1];
            }
        }
    }
    return sum;
}

}  // namespace velmarin::test
