#pragma once
// The generic span fillers: one dispatcher and three forms (perspective,
// affine, fixed row) at each of the 32 table positions (see
// spanTablePosition), untested and depth-tested. All of them take
// (params, y, x0, x1, left, right) and draw pixels x0 .. x1 - 1 of target row
// y in increasing x; a span with y outside the target, x0 < 0, x1 < x0 or
// x1 > targetWidth is dropped whole. Texture coordinates clamp to the edge
// texels. The depth-tested members also need params.depthPixels and
// depthPitch, a buffer at least the target's size (makeSpanParams checks it).
//
// A dispatcher returns the form it drew the span with (kNone for a dropped
// span); the forms are called by their dispatcher only, and are reachable here
// so that each can be measured and checked on its own.

#include <cstdint>

#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl {

template <int P>
SpanForm fillSpan(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanPerspective(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanAffine(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanFixedRow(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);

// The depth-tested twins: a pixel passes when its depth (z at the pixel's
// centre times 2^30, stepped in integers along the span) is not above its
// cell; the cell takes the depth before the twin's pixel work runs. A hidden
// pixel touches neither the target nor its cell.
template <int P>
SpanForm fillSpanDepth(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanDepthPerspective(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanDepthAffine(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);
template <int P>
void fillSpanDepthFixedRow(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right);

// The dispatcher at a table position; null outside 0 .. 31.
SpanFiller genericSpanFiller(std::int32_t position);
SpanFiller genericSpanFillerDepth(std::int32_t position);
// One form at a table position; null outside 0 .. 31 or for kNone.
SpanFormFiller genericSpanForm(std::int32_t position, SpanForm form);
SpanFormFiller genericSpanFormDepth(std::int32_t position, SpanForm form);

}  // namespace lumo::gl
