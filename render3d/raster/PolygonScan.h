#pragma once
// From a clipped polygon to spans: the division by w, and the scan
// conversion of the divided vertices by the top-left rule: a pixel is drawn
// when its centre lies on or right of the left edge and strictly left of the
// right edge, on or below the top and strictly above the bottom. The edge
// below is shared by the two row walks: the triangle set-up steps its edges
// from row to row, which suits many small triangles; scanPolygon evaluates
// them afresh at every row, so that a row's pixels do not depend on which
// rows were drawn before it.

#include <cstdint>

#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl {

// A non-horizontal polygon edge from its upper end down, with the change of
// every field per unit of y (y's own change is 1).
struct ScanEdge {
    RasterVertex top;
    RasterVertex slope;
    float bottomY = 0.0f;

    ScanEdge() = default;
    // upper.y < lower.y.
    ScanEdge(const RasterVertex& upper, const RasterVertex& lower) : top(upper), bottomY(lower.y) {
        const float r = 1.0f / (lower.y - upper.y);
        slope = {(lower.x - upper.x) * r,   1.0f, (lower.z - upper.z) * r, (lower.q - upper.q) * r,
                 (lower.uq - upper.uq) * r, (lower.vq - upper.vq) * r};
    }

    // The edge's fields at row position y.
    RasterVertex at(float y) const {
        const float h = y - top.y;
        return {top.x + h * slope.x, y, top.z + h * slope.z, top.q + h * slope.q, top.uq + h * slope.uq,
                top.vq + h * slope.vq};
    }
};

// Target pixel coordinates of the area drawn into.
struct Viewport {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The division by w of a clipped vertex into the divided form, its texel
// coordinates scaled by the texture's size, x and y clamped into the viewport
// (a NaN is left as it is).
inline void projectVertex(RasterVertex& v, const Viewport& viewport, float textureWidth, float textureHeight) {
    const float q = 1.0f / v.q;
    v.x *= q;
    v.y *= q;
    v.z *= q;
    v.uq = v.uq * textureWidth * q;
    v.vq = v.vq * textureHeight * q;
    v.q = q;
    const auto clampAxis = [](float value, float low, float high) {
        if (value < low) return low;
        if (value > high) return high;
        return value;
    };
    v.x = clampAxis(v.x, viewport.left, viewport.right);
    v.y = clampAxis(v.y, viewport.top, viewport.bottom);
}

// The centre of a target row.
inline float rowCentre(std::int32_t row) { return static_cast<float>(row) + 0.5f; }

// The most vertices scanPolygon takes: a quadrilateral clipped by six planes.
constexpr int kMaxScanVertices = 10;

// Scan-converts a convex polygon of either winding: one filler call per row
// that covers a pixel centre, rows firstRow .. endRow - 1 at most, between
// the leftmost and the rightmost edge at the row's centre. Each row's ends are
// evaluated from the edges' upper ends, so a row's pixels do not depend on
// which rows were drawn before it. Polygons of fewer than three or more than
// kMaxScanVertices vertices draw nothing.
void scanPolygon(const RasterVertex* begin, const RasterVertex* end, std::int32_t firstRow, std::int32_t endRow,
                 SpanFiller filler, const SpanParams& params);

}  // namespace lumo::gl
