/*
 * Turns a convex polygon of up to kMaxPolygonInput clip-space vertices into span-filler calls.
 * drawTriangle picks a filler from the target and texture channel masks, the opacity and bilinear
 * state and whether a depth buffer is tested, and builds the viewport from the target's writable
 * rectangle. drawPolygon clips into fixed stack buffers, projects each vertex, fans from the first
 * vertex and keeps only triangles that turn the front-facing way. rasterTriangle sorts each
 * triangle by y, splits it at the middle vertex and steps a long and a short edge row by row,
 * handing each row's two edge points to the filler.
 */
#include "render3d/raster/TriangleSetup.h"

#include <algorithm>
#include <utility>

#include "image/Image.h"
#include "image/Saturate.h"
#include "render3d/raster/M3MRenderState.h"
#include "render3d/raster/PolygonClipping.h"
#include "render3d/raster/PolygonScan.h"
#include "render3d/raster/SpanFillerSelection.h"

namespace lumo::gl {
namespace {

// Every clipping buffer holds the input plus one vertex per clipping plane,
// and the scan converter takes whatever the clipping leaves.
constexpr int kClipBufferSize = kMaxPolygonInput + 6;
// With kMaxPolygonInput at 4 every buffer holds 10 vertices, so whatever the clipper leaves can go
// to the scan converter unchecked.
static_assert(kClipBufferSize <= kMaxScanVertices);

// An edge stepped from row to row: its fields at the centre of the current
// row.
struct SteppedEdge {
    RasterVertex step;
    RasterVertex at;

    // The edge from `from` to `to` (to.y > from.y) at the centre of row.
    void start(const RasterVertex& from, const RasterVertex& to, std::int32_t row) {
        // Starting at the centre of the given row lets fillRows use the first row's values without
        // any offset.
        const ScanEdge edge(from, to);
        step = edge.slope;
        at = edge.at(rowCentre(row));
    }

    // Each field that fillRows and the filler read must step here; a field left out would keep its
    // value from the start row.
    void advance() {
        at.x += step.x;
        at.y += step.y;
        at.z += step.z;
        at.q += step.q;
        at.uq += step.uq;
        at.vq += step.vq;
    }
};

// Rows first .. end - 1 between two edges.
void fillRows(std::int32_t first, std::int32_t end, SteppedEdge& left, SteppedEdge& right, SpanFiller filler,
              const SpanParams& params) {
    for (std::int32_t y = first; y < end; ++y) {
        const std::int32_t x0 = image::edgeToPixel(left.at.x);
        const std::int32_t x1 = image::edgeToPixel(right.at.x);
        // A row whose edges meet or cross makes no call, but both edges still advance so the next
        // row stays aligned.
        if (x0 < x1) filler(params, y, x0, x1, left.at, right.at);
        left.advance();
        right.advance();
    }
}

}  // namespace

void rasterTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, SpanFiller filler,
                    const SpanParams& params) {
    const RasterVertex* top = &a;
    const RasterVertex* mid = &b;
    const RasterVertex* bot = &c;
    // After these three swaps top.y <= mid.y <= bot.y; for y values 5, 1, 3 the order becomes 1,
    // 5, 3, then 1, 3, 5.
    if (top->y > mid->y) std::swap(top, mid);
    if (mid->y > bot->y) std::swap(mid, bot);
    if (top->y > mid->y) std::swap(top, mid);
    // Rejects a triangle of zero height and any NaN y, since a comparison with NaN is false.
    if (!(top->y < bot->y)) return;
    // The cross product of top→mid and top→bot; its sign tells which side of the long edge mid
    // lies on. For top (0,0), bot (0,10), mid (5,5) it is 5*10 - 5*0 = 50 > 0, so mid lies right
    // of the long edge and the long edge is the left one.
    const float area = (mid->x - top->x) * (bot->y - top->y) - (mid->y - top->y) * (bot->x - top->x);
    // Zero (collinear) or not a number: nothing to cover.
    if (!(area > 0.0f || area < 0.0f)) return;

    // Rows outside the target are skipped, not stepped through: a caller may
    // hand in a triangle far larger than the target.
    const std::int32_t y0 = std::max(image::edgeToPixel(top->y), 0);
    // ym is left unclamped: when it is above the target, the upper half is skipped and the lower
    // short edge starts directly at row y0.
    const std::int32_t ym = image::edgeToPixel(mid->y);
    const std::int32_t y1 = std::min(image::edgeToPixel(bot->y), params.targetHeight);
    if (y0 >= y1) return;

    // The long edge spans both halves and is started once; only the short edge is restarted at the
    // middle vertex.
    SteppedEdge longEdge;
    SteppedEdge shortEdge;
    longEdge.start(*top, *bot, y0);
    SteppedEdge& left = area > 0.0f ? longEdge : shortEdge;
    SteppedEdge& right = area > 0.0f ? shortEdge : longEdge;
    std::int32_t row = y0;
    if (y0 < ym) {
        const std::int32_t end = std::min(ym, y1);
        shortEdge.start(*top, *mid, y0);
        fillRows(y0, end, left, right, filler, params);
        row = end;
    }
    if (row < y1) {
        shortEdge.start(*mid, *bot, row);
        fillRows(row, y1, left, right, filler, params);
    }
}

void drawPolygon(const RasterVertex* begin, const RasterVertex* end, const Viewport& viewport, float textureWidth,
                 float textureHeight, SpanFiller filler, const SpanParams& params) {
    // Calls with fewer than three vertices, more than kMaxPolygonInput, or no filler draw nothing.
    if (filler == nullptr || end - begin < 3 || end - begin > kMaxPolygonInput) return;
    RasterVertex scratch1[kClipBufferSize];
    RasterVertex scratch2[kClipBufferSize];
    RasterVertex polygon[kClipBufferSize];
    RasterVertex* polygonEnd =
        clipPolygonToViewport(begin, end, scratch1, scratch1 + kClipBufferSize, scratch2, scratch2 + kClipBufferSize,
                              polygon, polygon + kClipBufferSize, viewport.left, viewport.top, viewport.right,
                              viewport.bottom);
    const auto n = static_cast<int>(polygonEnd - polygon);
    // Clipping leaves fewer than three vertices when the polygon lies outside the viewport or
    // depth range.
    if (n < 3) return;
    for (int i = 0; i < n; ++i) projectVertex(polygon[i], viewport, textureWidth, textureHeight);
    const RasterVertex& v0 = polygon[0];
    for (int i = 1; i + 1 < n; ++i) {
        const RasterVertex& v1 = polygon[i];
        const RasterVertex& v2 = polygon[i + 1];
        // The cross product of v0→v1 and v1→v2. For (0,0), (10,0), (10,10) it is 10*10 - 0*0 =
        // 100, a clockwise turn with y growing downwards, so the triangle is drawn. Zero, from a
        // degenerate triangle, and negative, from a back face, are both dropped.
        const float turn = (v2.y - v1.y) * (v1.x - v0.x) - (v2.x - v1.x) * (v1.y - v0.y);
        if (turn > 0.0f) rasterTriangle(v0, v1, v2, filler, params);
    }
}

void drawTriangle(const m3m::M3MRenderState& state, const image::Image* texture, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c) {
    if (texture == nullptr || state.target == nullptr) return;
    const Rect area = state.target->getWritableRect();
    if (area.width < 1 || area.height < 1) return;
    // No span record can be built for this state and texture, so nothing is drawn.
    const std::optional<SpanParams> params = makeSpanParams(state, *texture);
    if (!params) return;
    const std::int32_t targetMask = state.target->getChannelMask();
    const std::int32_t textureMask = texture->getChannelMask();
    const bool translucent = state.opacity < 255;
    // The depth-testing filler is used only when the test is on and a depth buffer exists;
    // otherwise the untested filler is used.
    const SpanFiller filler =
        state.depthTest && state.depthPixels != nullptr
            ? selectSpanFillerDepth(targetMask, textureMask, false, translucent, state.bilinear)
            : selectSpanFiller(targetMask, textureMask, false, translucent, state.bilinear);
    if (filler == nullptr) return;
    const Viewport viewport{static_cast<float>(area.x), static_cast<float>(area.y),
                            static_cast<float>(area.right()), static_cast<float>(area.bottom())};
    // Copied into an array so drawPolygon receives the three vertices as one contiguous range.
    const RasterVertex triangle[3] = {a, b, c};
    drawPolygon(triangle, triangle + 3, viewport, static_cast<float>(texture->getWidth()),
                static_cast<float>(texture->getHeight()), filler, *params);
}

}  // namespace lumo::gl
