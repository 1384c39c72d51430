/*
 * Draws a loaded model mesh by mesh. drawMesh folds the mesh's bone matrix and the state's matrix
 * into one transform and turns every vertex into a clip-space RasterVertex once. It then shares
 * that array with drawSubset for each subset. drawSubset finds the texture under the material's
 * texture name in the state's texture map and sends each index triple to drawTriangle.
 */
#include "render3d/mesh/MeshDrawing.h"

#include <vector>

#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MMaterial.h"
#include "render3d/model/M3MMesh.h"
#include "render3d/model/M3MModel.h"
#include "render3d/raster/M3MRenderState.h"
#include "render3d/raster/TriangleSetup.h"

namespace lumo::gl::m3m {

void drawModel(const M3MRenderState& state, const M3MModel* model) {
    if (model == nullptr) return;
    for (const auto& mesh : model->getMeshes()) drawMesh(state, mesh.get());
}

void drawMesh(const M3MRenderState& state, const M3MMesh* mesh) {
    if (mesh == nullptr) return;
    const M3MVertexBuffer* buffer = mesh->getVertexBuffer().get();
    const M3MIndexBuffer* indices = mesh->getIndexBuffer().get();
    // A mesh with no vertices returns before the matrix product or any allocation.
    if (buffer == nullptr || indices == nullptr || buffer->getVertexCount() == 0) return;
    Matrix4 transform;
    // With row vectors this product applies the mesh matrix first, then the state's matrix.
    transform.multiply(mesh->getMatrix(), state.matrix);
    std::vector<RasterVertex> vertices;
    vertices.reserve(buffer->getVertexCount());
    // Vertex i lands at element i, so index buffer values address this array directly.
    for (std::uint32_t i = 0; i < buffer->getVertexCount(); ++i) {
        const auto p = buffer->getPosition(i);
        const auto uv = buffer->getTextureCoordinates(i);
        const auto clip = transform.transformPoint(p[0], p[1], p[2]);
        vertices.push_back(RasterVertex{clip[0], clip[1], clip[2], clip[3], uv[0], uv[1]});
    }
    for (const auto& subset : mesh->getSubsets()) drawSubset(state, *subset, *indices, vertices);
}

void drawSubset(const M3MRenderState& state, const M3MSubset& subset, const M3MIndexBuffer& indices,
                std::span<const RasterVertex> vertices) {
    if (subset.getPrimitiveType() != M3MSubset::kTriangleList) return;
    const M3MMaterial* material = subset.getMaterial().get();
    if (material == nullptr) return;
    const auto entry = state.textures.find(material->getTextureName());
    if (entry == state.textures.end() || entry->second == nullptr) return;
    const image::Image* texture = entry->second.get();
    const std::uint64_t first = subset.getFirstIndex();
    // Integer division drops one or two trailing indices; a count of 7 gives 2 triangles.
    const std::uint32_t triangles = subset.getIndexCount() / 3;
    for (std::uint32_t k = 0; k < triangles; ++k) {
        // Positions past 32 bits have no index: getIndex answers 0xFFFFFFFF.
        const auto index = [&](std::uint64_t position) {
            return position > 0xFFFFFFFFu ? 0xFFFFFFFFu : indices.getIndex(static_cast<std::uint32_t>(position));
        };
        // In 64 bits first + 3k + 2 never wraps. A first index of 4294967294 reaches position
        // 4294967296, which the lambda maps to 0xFFFFFFFF. That value is never below the vertex
        // count, so the test below skips the triangle.
        const std::uint64_t at = first + 3 * std::uint64_t{k};
        const std::uint32_t i0 = index(at);
        const std::uint32_t i1 = index(at + 1);
        const std::uint32_t i2 = index(at + 2);
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
        drawTriangle(state, texture, vertices[i0], vertices[i1], vertices[i2]);
    }
}

}  // namespace lumo::gl::m3m
