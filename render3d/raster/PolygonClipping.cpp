#include "render3d/raster/PolygonClipping.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lumo::gl {
namespace {

// The linear operations one stage needs of its vertex type.
RasterVertex crossing(const RasterVertex& p, const RasterVertex& c, float t) {
    return RasterVertex{p.x + (c.x - p.x) * t,    p.y + (c.y - p.y) * t,    p.z + (c.z - p.z) * t,
                        p.q + (c.q - p.q) * t,    p.uq + (c.uq - p.uq) * t, p.vq + (c.vq - p.vq) * t};
}

HomogeneousPoint crossing(const HomogeneousPoint& p, const HomogeneousPoint& c, float t) {
    return HomogeneousPoint{p.x + (c.x - p.x) * t, p.y + (c.y - p.y) * t, p.z + (c.z - p.z) * t,
                            p.w + (c.w - p.w) * t};
}

bool differ(const RasterVertex& a, const RasterVertex& b) { return verticesDiffer(a, b); }

bool differ(const HomogeneousPoint& a, const HomogeneousPoint& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

// Whether a comes before b in an order of the vertices themselves, field by
// field: it settles which end an edge is measured from when both ends lie
// equally far from the plane.
bool precedes(const RasterVertex& a, const RasterVertex& b) {
    const float fa[] = {a.x, a.y, a.z, a.q, a.uq, a.vq};
    const float fb[] = {b.x, b.y, b.z, b.q, b.uq, b.vq};
    return std::lexicographical_compare(std::begin(fa), std::end(fa), std::begin(fb), std::end(fb));
}

bool precedes(const HomogeneousPoint& a, const HomogeneousPoint& b) {
    const float fa[] = {a.x, a.y, a.z, a.w};
    const float fb[] = {b.x, b.y, b.z, b.w};
    return std::lexicographical_compare(std::begin(fa), std::end(fa), std::begin(fb), std::end(fb));
}

// The point where the edge between an outside vertex (distance dOut < 0) and
// an inside one (dIn >= 0) meets the plane; an inside vertex on the plane is
// the point itself. The edge is measured from its end nearer the plane, so
// that the fraction of the edge is at most one half and a far end (a vertex
// close to the eye projects far out) cannot round it to the whole edge and
// lose the point. Which end that is follows from the two vertices alone (the
// order of the vertices breaks a tie), never from the direction the polygon
// walks the edge: the two polygons that share an edge walk it in opposite
// directions and must get the same point, or a crack or an overlap opens
// between them.
template <class Vertex>
Vertex planeCrossing(const Vertex& outside, const Vertex& inside, float dOut, float dIn) {
    if (dIn == 0.0f) return inside;
    const float outsideFar = std::fabs(dOut), insideFar = std::fabs(dIn);
    if (insideFar < outsideFar || (insideFar == outsideFar && precedes(inside, outside)))
        return crossing(inside, outside, dIn / (dIn - dOut));
    return crossing(outside, inside, dOut / (dOut - dIn));
}

// One stage for the signed distance d (inside where d >= 0; a NaN distance
// is outside).
template <class Vertex, class Distance>
Vertex* clipStage(const Vertex* begin, const Vertex* end, Vertex* out, Vertex* outEnd, Distance d) {
    if (begin == end || out == outEnd) return out;
    Vertex* o = out;
    const Vertex* previous = end - 1;
    float dp = d(*previous);
    for (const Vertex* current = begin; current != end; previous = current, ++current) {
        const float dc = d(*current);
        if (dc >= 0.0f) {
            if (!(dp >= 0.0f)) {
                *o = planeCrossing(*previous, *current, dp, dc);
                // Equal to the current vertex, it is overwritten by it.
                if (differ(*o, *current) && ++o == outEnd) return o;
            }
            *o = *current;
            if (++o == outEnd) return o;
        } else if (dp >= 0.0f) {
            *o = planeCrossing(*current, *previous, dc, dp);
            if (differ(*o, *previous) && ++o == outEnd) return o;
        }
        dp = dc;
    }
    return o;
}

}  // namespace

bool verticesDiffer(const RasterVertex& a, const RasterVertex& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.q != b.q || a.uq != b.uq || a.vq != b.vq;
}

RasterVertex* clipNearPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out,
                            RasterVertex* outEnd) {
    return clipStage(begin, end, out, outEnd, [](const RasterVertex& v) { return v.z; });
}

RasterVertex* clipPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out, RasterVertex* outEnd,
                        float a, float b, float c, float d) {
    return clipStage(begin, end, out, outEnd,
                     [=](const RasterVertex& v) { return a * v.x + b * v.y + c * v.z + d * v.q; });
}

RasterVertex* clipFarPlane(const RasterVertex* begin, const RasterVertex* end, RasterVertex* out,
                           RasterVertex* outEnd) {
    return clipStage(begin, end, out, outEnd, [](const RasterVertex& v) { return v.q - v.z; });
}

HomogeneousPoint* clipPolygonNear(const HomogeneousPoint* begin, const HomogeneousPoint* end, HomogeneousPoint* out,
                                  HomogeneousPoint* outEnd) {
    return clipStage(begin, end, out, outEnd, [](const HomogeneousPoint& v) { return v.z; });
}

RasterVertex* clipPolygonToViewport(const RasterVertex* begin, const RasterVertex* end, RasterVertex* scratch1,
                                    RasterVertex* scratch1End, RasterVertex* scratch2, RasterVertex* scratch2End,
                                    RasterVertex* out, RasterVertex* outEnd, float left, float top, float right,
                                    float bottom) {
    // A polygon of two vertices or fewer after any stage has no area left.
    auto tooFew = [](const RasterVertex* b, const RasterVertex* e) { return e - b < 3; };
    RasterVertex* e1 = clipNearPlane(begin, end, scratch1, scratch1End);
    if (tooFew(scratch1, e1)) return out;
    RasterVertex* e2 = clipPlane(scratch1, e1, scratch2, scratch2End, 1.0f, 0.0f, 0.0f, -left);
    if (tooFew(scratch2, e2)) return out;
    e1 = clipPlane(scratch2, e2, scratch1, scratch1End, -1.0f, 0.0f, 0.0f, right);
    if (tooFew(scratch1, e1)) return out;
    e2 = clipPlane(scratch1, e1, scratch2, scratch2End, 0.0f, 1.0f, 0.0f, -top);
    if (tooFew(scratch2, e2)) return out;
    e1 = clipPlane(scratch2, e2, scratch1, scratch1End, 0.0f, -1.0f, 0.0f, bottom);
    if (tooFew(scratch1, e1)) return out;
    RasterVertex* result = clipFarPlane(scratch1, e1, out, outEnd);
    return tooFew(out, result) ? out : result;
}

}  // namespace lumo::gl
