/*
 * Whole-model operations on loaded data. transformVertexBuffer rewrites positions in place through
 * a matrix with the divide by w'. transformModel applies that to every vertex buffer and
 * conjugates every bone by the matrix. computeBoundingBox gathers the projected extents of the
 * indexed vertices, mesh by mesh.
 */
#include "render3d/mesh/ModelTransform.h"

#include <limits>

#include "render3d/math/Matrix4f.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MMesh.h"
#include "render3d/model/M3MModel.h"

namespace lumo::gl::m3m {

void transformVertexBuffer(M3MVertexBuffer& buffer, const Matrix4& m) {
    for (std::uint32_t i = 0; i < buffer.getVertexCount(); ++i) {
        const auto p = buffer.getPosition(i);
        const auto t = m.transformPoint(p[0], p[1], p[2]);
        // When m's last column is (0, 0, 0, 1), w' is 1 and the divide changes nothing.
        const float r = 1.0f / t[3];
        buffer.setPosition(i, {t[0] * r, t[1] * r, t[2] * r});
    }
}

void transformModel(M3MFile& file, const Matrix4& m) {
    M3MModel* model = file.getModel().get();
    if (model == nullptr) return;
    for (const auto& buffer : model->getVertexBuffers()) transformVertexBuffer(*buffer, m);
    // The vertices are already rewritten by this point, so a singular m still moves the positions.
    const std::optional<Matrix4> inverse = m.inverse();
    if (!inverse) return;
    const tov::Matrix4f before{inverse->m};
    const tov::Matrix4f after{m.m};
    for (const auto& bone : model->getBones()) {
        tov::Matrix4f baked{bone->getMatrix().m};
        // Conjugating each link keeps parent chains consistent: in a chain of bones, the m * m^-1
        // between parent and child cancels. multiply may alias its operands, so baked is reused in
        // place.
        baked.multiply(before, baked);
        baked.multiply(baked, after);
        bone->setMatrix(Matrix4{baked.m});
    }
}

BoundingBox computeBoundingBox(const M3MModel* model) {
    if (model == nullptr) return {};
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float low[3] = {kInf, kInf, kInf};
    float high[3] = {-kInf, -kInf, -kInf};
    for (const auto& mesh : model->getMeshes()) {
        const M3MVertexBuffer* vertices = mesh->getVertexBuffer().get();
        const M3MIndexBuffer* indices = mesh->getIndexBuffer().get();
        if (vertices == nullptr || indices == nullptr) continue;
        const Matrix4 g = mesh->getMatrix();
        for (const auto& subset : mesh->getSubsets()) {
            const std::uint64_t end = std::uint64_t{subset->getFirstIndex()} + subset->getIndexCount();
            // j stops at 0xFFFFFFFF because getIndex takes a 32-bit position. The 64-bit end lets
            // first + count pass that limit without wrapping.
            for (std::uint64_t j = subset->getFirstIndex(); j < end && j <= 0xFFFFFFFFu; ++j) {
                const std::uint32_t index = indices->getIndex(static_cast<std::uint32_t>(j));
                if (index >= vertices->getVertexCount()) continue;
                const auto p = vertices->getPosition(index);
                const auto t = g.transformPoint(p[0], p[1], p[2]);
                // A zero w' has no projected position, so that vertex is left out of the box.
                if (t[3] == 0.0f) continue;
                for (int axis = 0; axis < 3; ++axis) {
                    const float v = t[axis] / t[3];
                    if (v < low[axis]) low[axis] = v;
                    if (v > high[axis]) high[axis] = v;
                }
            }
        }
    }
    // The infinite starting values survive only when no vertex updated an axis; that case returns
    // the all-zero box.
    if (!(low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2])) return {};
    return BoundingBox{low[0], low[1], low[2], high[0], high[1], high[2]};
}

}  // namespace lumo::gl::m3m
