#pragma once
// From clip-space polygons to span-filler calls: clipping, the division by w,
// the clamp into the viewport, the fan with back faces culled (a triangle
// running clockwise on the screen, y growing downwards, is a front face) and
// the scan conversion of each triangle by the top-left rule
// (render3d/raster/PolygonScan.h), its edges stepped from row to row.

#include <cstdint>

#include "render3d/raster/PolygonScan.h"
#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::image {
class Image;
}

namespace lumo::gl {

namespace m3m {
class M3MRenderState;
}

// The most vertices drawPolygon takes: a quadrilateral.
constexpr int kMaxPolygonInput = 4;

// Scan-converts one triangle of divided vertices: one filler call per row
// that covers a pixel centre. Rows outside the span record's target are not
// visited.
void rasterTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, SpanFiller filler,
                    const SpanParams& params);

// Draws a convex polygon of two to kMaxPolygonInput clip-space vertices (x,
// y, z, w, u, v): clipped to the viewport and the depth range, divided by w
// with u and v scaled by the texture size, clamped into the viewport, fanned
// from its first vertex, culled and scan-converted with the given filler.
void drawPolygon(const RasterVertex* begin, const RasterVertex* end, const Viewport& viewport, float textureWidth,
                 float textureHeight, SpanFiller filler, const SpanParams& params);

// Draws one triangle of a mesh into the render state's target, inside its
// writable rectangle (clip rectangle within the image), u and v being
// fractions of the texture. Without a texture, a target or a filler for the
// pair of formats, nothing is drawn.
void drawTriangle(const m3m::M3MRenderState& state, const image::Image* texture, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c);

}  // namespace lumo::gl
