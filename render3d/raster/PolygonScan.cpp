/*
 * Scan-converts a divided polygon row by row. It builds a downward ScanEdge for every
 * non-horizontal edge. For each row in range it evaluates the edges that cover the row's centre
 * and passes the columns between the leftmost and rightmost crossing to the filler.
 */
#include "render3d/raster/PolygonScan.h"

#include <algorithm>
#include <utility>

#include "image/Saturate.h"

namespace lumo::gl {

void scanPolygon(const RasterVertex* begin, const RasterVertex* end, std::int32_t firstRow, std::int32_t endRow,
                 SpanFiller filler, const SpanParams& params) {
    const auto count = static_cast<int>(end - begin);
    // The upper bound also keeps the edges array from overflowing.
    if (count < 3 || count > kMaxScanVertices) return;
    ScanEdge edges[kMaxScanVertices];
    int edgeCount = 0;
    float top = begin[0].y;
    float bottom = begin[0].y;
    for (int i = 0; i < count; ++i) {
        const RasterVertex* a = &begin[i];
        const RasterVertex* b = &begin[(i + 1) % count];
        top = std::min(top, a->y);
        bottom = std::max(bottom, a->y);
        // A horizontal edge covers no row centre, and skipping it avoids the division by zero in
        // ScanEdge.
        if (a->y == b->y) continue;
        if (a->y > b->y) std::swap(a, b);
        edges[edgeCount++] = ScanEdge(*a, *b);
    }

    // Rows come from the polygon's vertical extent, clamped to firstRow .. endRow - 1.
    const std::int32_t rowBegin = std::max(image::edgeToPixel(top), firstRow);
    const std::int32_t rowEnd = std::min(image::edgeToPixel(bottom), endRow);
    for (std::int32_t y = rowBegin; y < rowEnd; ++y) {
        const float centre = rowCentre(y);
        const ScanEdge* left = nullptr;
        const ScanEdge* right = nullptr;
        RasterVertex l;
        RasterVertex r;
        for (int i = 0; i < edgeCount; ++i) {
            const ScanEdge& e = edges[i];
            // The half-open test counts an edge on its top row but not its bottom row, so a vertex
            // that two edges share is not counted twice on one row.
            if (centre < e.top.y || centre >= e.bottomY) continue;
            const RasterVertex v = e.at(centre);
            if (!left || v.x < l.x) {
                left = &e;
                l = v;
            }
            if (!right || v.x > r.x) {
                right = &e;
                r = v;
            }
        }
        // One crossing edge, or none, leaves no span.
        if (!left || left == right) continue;
        const std::int32_t xs = image::edgeToPixel(l.x);
        const std::int32_t xe = image::edgeToPixel(r.x);
        // A span that rounds to no pixel columns is not passed to the filler.
        if (xs < xe) filler(params, y, xs, xe, l, r);
    }
}

}  // namespace lumo::gl
