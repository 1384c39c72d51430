#pragma once
// The choice of one span filler per polygon. Four tables hold the fillers:
// the generic ones without and with the depth test (every position 0 to 31)
// and the SIMD ones without and with it (positions 0 to 15; null where no
// SIMD form exists yet). Where the SSE kernels may run the SIMD table is asked
// first and the generic one serves whatever it lacks; VELMARIN_NO_SIMD=1
// leaves only the generic tables.

#include <cstdint>

#include "render3d/raster/SpanParams.h"

namespace lumo::gl {

// The SIMD forms exist for blend mode 0 only: positions 0 to 15.
constexpr std::int32_t kSimdSpanTableSize = 16;

// Table lookups by position; null outside each table's range.
SpanFiller simdSpanFiller(std::int32_t position);
SpanFiller simdSpanFillerDepth(std::int32_t position);

using SpanFillerLookup = SpanFiller (*)(std::int32_t position);

// One kind of filler (untested or depth-tested): its SIMD and generic tables.
struct SpanFillerFamily {
    SpanFillerLookup simd;
    SpanFillerLookup generic;
};

// The filler at the position of the two channel masks and the flags blend
// (blend mode not 0), translucent (opacity below 255) and bilinear, from the
// SIMD table when useSimd holds and it has one (it is asked for positions 0
// to 15 only), else from the generic table.
// Null when a mask has no position.
SpanFiller selectSpanFillerFrom(const SpanFillerFamily& family, bool useSimd, std::int32_t targetMask,
                                std::int32_t textureMask, bool blend, bool translucent, bool bilinear);

// The same over the process's tables, SIMD where lumo::image::useSseKernels().
SpanFiller selectSpanFiller(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                            bool bilinear);
SpanFiller selectSpanFillerDepth(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                                 bool bilinear);

}  // namespace lumo::gl
