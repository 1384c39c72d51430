#pragma once
// The two whole-model operations a mesh layer runs once a model has loaded:
// baking a matrix into its vertices and bones, and its bounding box.

#include "render3d/math/Matrix4.h"

namespace lumo::gl::m3m {

class M3MFile;
class M3MModel;
class M3MVertexBuffer;

struct BoundingBox {
    float minX = 0.0f;
    float minY = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float maxZ = 0.0f;

    bool operator==(const BoundingBox&) const = default;
};

// Each position (x, y, z) becomes (x', y', z') / w' with [x' y' z' w'] =
// [x y z 1] * m, in place; the other vertex fields are left alone.
void transformVertexBuffer(M3MVertexBuffer& buffer, const Matrix4& m);

// Transforms every vertex buffer of the file's model by m and, when m has an
// inverse, turns every bone matrix B into m^-1 * B * m, so that the bones move
// the baked positions as they moved the old ones followed by m. A singular m
// leaves the bones as they were.
void transformModel(M3MFile& file, const Matrix4& m);

// The box around every vertex the subsets of every mesh reach (any primitive
// type), placed by the mesh's bone; all zeros for no model or no vertex.
BoundingBox computeBoundingBox(const M3MModel* model);

}  // namespace lumo::gl::m3m
