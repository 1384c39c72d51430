#include "render3d/raster/SpanFillerSelection.h"

#include <array>

#include "image/CpuFeatures.h"
#include "render3d/raster/SpanFillers.h"

namespace lumo::gl {
namespace {

using SimdTable = std::array<SpanFiller, kSimdSpanTableSize>;

// Filled position by position as the SSE2 forms arrive; a null member falls
// back to the generic filler of its position.
constexpr SimdTable kSimdUntested{};
constexpr SimdTable kSimdTested{};

SpanFiller lookup(const SimdTable& table, std::int32_t position) {
    if (position < 0 || position >= kSimdSpanTableSize) return nullptr;
    return table[static_cast<std::size_t>(position)];
}

constexpr SpanFillerFamily kUntested{&simdSpanFiller, &genericSpanFiller};
constexpr SpanFillerFamily kTested{&simdSpanFillerDepth, &genericSpanFillerDepth};

}  // namespace

SpanFiller simdSpanFiller(std::int32_t position) { return lookup(kSimdUntested, position); }
SpanFiller simdSpanFillerDepth(std::int32_t position) { return lookup(kSimdTested, position); }

SpanFiller selectSpanFillerFrom(const SpanFillerFamily& family, bool useSimd, std::int32_t targetMask,
                                std::int32_t textureMask, bool blend, bool translucent, bool bilinear) {
    const std::int32_t position =
        spanTablePosition(targetMask, textureMask, bilinear, translucent ? 0 : 255, blend ? 1 : 0);
    if (position < 0) return nullptr;
    if (useSimd && position < kSimdSpanTableSize) {
        if (SpanFiller simd = family.simd(position)) return simd;
    }
    return family.generic(position);
}

SpanFiller selectSpanFiller(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                            bool bilinear) {
    return selectSpanFillerFrom(kUntested, image::useSseKernels(), targetMask, textureMask, blend, translucent,
                                bilinear);
}

SpanFiller selectSpanFillerDepth(std::int32_t targetMask, std::int32_t textureMask, bool blend, bool translucent,
                                 bool bilinear) {
    return selectSpanFillerFrom(kTested, image::useSseKernels(), targetMask, textureMask, blend, translucent,
                                bilinear);
}

}  // namespace lumo::gl
