#pragma once
// Sutherland-Hodgman clipping of polygons in homogeneous clip coordinates,
// one plane per stage, into caller-owned buffers (nothing is allocated). A
// stage keeps the vertices whose signed distance to its plane is at least 0
// and adds the crossing points of the edges that cross it; a crossing point
// equal to the vertex it leaves or reaches is not written twice, so an edge
// that ends on a plane makes no duplicate. A stage stops when its output is
// full and returns the end of what it wrote.
//
// Clip space: after the division by w, x and y are target pixel coordinates
// and the visible depths are 0 <= z <= w.

#include "render3d/raster/RasterVertex.h"

namespace lumo::gl {

// A homogeneous point of the polygons that are clipped at the near plane
// before anything else is done with them.
struct HomogeneousPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// True when any of the six fields compare unequal (a NaN is unequal to
// everything; +0 equals -0).
bool verticesDiffer(const RasterVertex& a, const RasterVertex& b);

// The stages on RasterVertex records in clip form (x, y, z, w, u, v; w in the
// q field). All six fields are interpolated.
// Near: inside where z >= 0.
RasterVertex* clipNearPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out,
                            RasterVertex* outEnd);
// Inside where a * x + b * y + c * z + d * w >= 0.
RasterVertex* clipPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out, RasterVertex* outEnd,
                        float a, float b, float c, float d);
// Far: inside where z <= w.
RasterVertex* clipFarPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out,
                           RasterVertex* outEnd);

// The near stage on homogeneous points.
HomogeneousPoint* clipPolygonNear(const HomogeneousPoint* begin, const HomogeneousPoint* end, HomogeneousPoint* out,
                                  HomogeneousPoint* outEnd);

// Near plane, the four sides left <= x / w <= right and top <= y / w <= bottom,
// then the far plane, ping-ponging between the two scratch buffers. Each of
// the three buffers must hold the input count plus six vertices. Returns the
// end of the clipped polygon in the output, or out when fewer than three
// vertices remain.
RasterVertex* clipPolygonToViewport(const RasterVertex* begin, const RasterVertex* end, RasterVertex* scratch1,
                                    RasterVertex* scratch1End, RasterVertex* scratch2, RasterVertex* scratch2End,
                                    RasterVertex* out, RasterVertex* outEnd, float left, float top, float right,
                                    float bottom);

}  // namespace lumo::gl
