#pragma once
// The SSE2 span fillers of blend mode 0 (table positions 0 to 15), untested
// and depth-tested. They take the arguments of every span filler and pick a
// perspective, affine or fixed-row form per span like the generic ones, but
// with their own arithmetic, so the two kinds do not agree bit for bit:
// - the reciprocal of q is an estimate refined by one Newton-Raphson step,
//   r = 2 r0 - (a r0) r0, with r0 the processor's estimate or (for pictures
//   that must match everywhere) the rounded quotient 1 / a;
// - texel positions are limited as floats before truncation (NaN takes the
//   last column or row); bilinear positions are 23.9 with 9-bit weights;
// - the fixed-row form steps a 15.17 column rounded to nearest, in runs from
//   splitClampedRun, with 15-bit weights; one-texel-per-pixel runs of the
//   opaque and translucent 24 from 24 positions are copied or blended as
//   blocks;
// - alpha compositing weights the target by ((255 - a) Ad + 255) >> 8 and
//   divides through a 16.16 reciprocal of the result alpha; blends are
//   d + ((s - d) a >> 8) on 16-bit lanes, also at a = 255.
// A span with x0 > x1 or x1 beyond the target width, or a row outside the
// target, draws nothing. Textures wider or higher than 16384 texels are drawn
// by the generic filler of the same position (the 15.17 positions would not
// fit); texel addresses are formed at full width, so any pitch is served.
// The depth-tested members test every pixel before any texture work, exactly
// as the generic depth-tested fillers order it, with the depth step a true
// quotient of the z difference by the span width.

#include <cstdint>

#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl {

template <int P>
SpanForm fillSpanSimd(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                      const RasterVertex& left, const RasterVertex& right);
template <int P>
SpanForm fillSpanSimdDepth(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                           const RasterVertex& left, const RasterVertex& right);

// The members at a table position; null outside 0 .. 15 or where SSE2 is not
// compiled in.
SpanFiller sse2SpanFiller(std::int32_t position);
SpanFiller sse2SpanFillerDepth(std::int32_t position);

// Splits the count fixed-point positions start + k * step against 0 .. limit:
// a lead run taking the edge value where the positions start outside, the
// inside run (its first position) and a trail run taking the edge they leave
// through. A step that jumps over the whole range leaves the inside run empty.
void splitClampedRun(std::int32_t start, std::int32_t step, std::uint32_t count, std::int32_t limit,
                     std::uint32_t& leadCount, std::int32_t& leadValue, std::uint32_t& insideCount,
                     std::int32_t& insideStart, std::uint32_t& trailCount, std::int32_t& trailValue);

// The estimate r0 of the reciprocal: the processor's (as shipped; its last bit
// differs between processor models) or the exact quotient (tests).
enum class SpanReciprocal { Estimate, Exact };
void setSpanReciprocal(SpanReciprocal reciprocal);
SpanReciprocal spanReciprocal();

}  // namespace lumo::gl
