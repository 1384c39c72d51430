#pragma once
// Drawing a loaded model into the render state's target with the software
// rasteriser: each mesh's vertices are transformed into clip space once per
// draw (through the mesh's bone, then the state's matrix), and every triangle
// of every triangle-list subset is drawn with its material's texture. What
// lacks a mesh, buffers, a material or a texture is left undrawn.

#include <span>

#include "render3d/raster/RasterVertex.h"

namespace lumo::gl::m3m {

class M3MIndexBuffer;
class M3MMesh;
class M3MModel;
class M3MRenderState;
class M3MSubset;

// Every mesh of the model in list order; a null model draws nothing.
void drawModel(const M3MRenderState& state, const M3MModel* model);
void drawMesh(const M3MRenderState& state, const M3MMesh* mesh);
// The subset's triangles from the mesh's transformed vertices (clip form, x,
// y, z, w, u, v, indexed like the vertex buffer). Only triangle lists draw; a
// triangle with an index past the vertices is skipped.
void drawSubset(const M3MRenderState& state, const M3MSubset& subset, const M3MIndexBuffer& indices,
                std::span<const RasterVertex> vertices);

}  // namespace lumo::gl::m3m
