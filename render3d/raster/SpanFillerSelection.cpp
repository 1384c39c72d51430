/*
 * Picks one span filler per polygon. The channel masks and flags become a table position, and the
 * matching family then serves the filler. The SIMD table is asked first when SIMD is allowed and
 * the position lies in its range; the generic table serves everything else, including SIMD gaps.
 * The untested and depth-tested choices differ only in which family they pass.
 */
#include "render3d/raster/SpanFillerSelection.h"


#include "image/CpuFeatures.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanFillers.h"

namespace lumo::gl {
namespace {

// Each family pairs a SIMD lookup with the generic lookup of the same kind, so a gap in one table
// is filled by its own twin.
constexpr SpanFillerFamily kUntested{&simdSpanFiller, &genericSpanFiller};
constexpr SpanFillerFamily kTested{&simdSpanFillerDepth, &genericSpanFillerDepth};

}  // namespace

// The SSE2 members; null where SSE2 is not compiled in, which leaves every
// position to the generic fillers.
SpanFiller simdSpanFiller(std::int32_t position) { return sse2SpanFiller(position); }
SpanFiller simdSpanFillerDepth(std::int32_t position) { return sse2SpanFillerDepth(position); }

SpanFiller selectSpanFillerFrom(const SpanFillerFamily& family, bool useSimd, std::int32_t targetMask,
                                std::int32_t textureMask, bool blend, bool translucent, bool bilinear) {
    // translucent maps to opacity 0 so that opacity < 255 sets the 8 bit. For example, target mask
    // 3, texture mask 1, bilinear and opaque with no blend give 4 + 2 = 6.
    const std::int32_t position =
        spanTablePosition(targetMask, textureMask, bilinear, translucent ? 0 : 255, blend ? 1 : 0);
    if (position < 0) return nullptr;
    // Positions 16 and up (blend on) skip the SIMD table entirely.
    if (useSimd && position < kSimdSpanTableSize) {
        // A null SIMD entry falls through to the generic filler at the same position.
        if (SpanFiller simd = family.simd(position)) return simd;
    }
    return family.generic(position);
}

SpanFiller selectSpanFiller(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                            bool bilinear) {
    // useSseKernels is asked on every call, not cached here.
    return selectSpanFillerFrom(kUntested, image::useSseKernels(), targetMask, textureMask, blend, translucent,
                                bilinear);
}

SpanFiller selectSpanFillerDepth(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                                 bool bilinear) {
    return selectSpanFillerFrom(kTested, image::useSseKernels(), targetMask, textureMask, blend, translucent,
                                bilinear);
}

}  // namespace lumo::gl
