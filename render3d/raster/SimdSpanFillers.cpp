// The SSE2 span fillers at positions 0 to 15, untested and depth-tested,
// their tables, the run splitter of the fixed-row form and the reciprocal
// switch.
#include "render3d/raster/SimdSpanFillers.h"

#include <array>
#include <utility>

#include "image/CpuFeatures.h"
#include "render3d/raster/SpanFillers.h"

#if defined(__SSE2__)
#include "render3d/raster/SimdSpanForms.h"
#endif

namespace lumo::gl {

namespace {

SpanReciprocal gReciprocal = SpanReciprocal::Estimate;

// 15.17 positions hold columns and rows up to 16383 only.
constexpr std::int32_t kLargestTexture = 16384;

}  // namespace

void setSpanReciprocal(SpanReciprocal reciprocal) { gReciprocal = reciprocal; }
SpanReciprocal spanReciprocal() { return gReciprocal; }

void splitClampedRun(std::int32_t start, std::int32_t step, std::uint32_t count, std::int32_t limit,
                     std::uint32_t& leadCount, std::int32_t& leadValue, std::uint32_t& insideCount,
                     std::int32_t& insideStart, std::uint32_t& trailCount, std::int32_t& trailValue) {
    // 64-bit throughout, so no position or product wraps.
    const std::int64_t d = step;
    const std::int64_t top = limit;
    auto inside = [&](std::int64_t position) { return position >= 0 && position <= top; };
    auto ceilDiv = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };

    std::int64_t lead = 0;
    leadValue = 0;
    if (start > limit) {
        leadValue = limit;
        lead = d >= 0 ? count : ceilDiv(std::int64_t{start} - top, -d);
    } else if (start < 0) {
        lead = d <= 0 ? count : ceilDiv(-std::int64_t{start}, d);
    }
    if (lead > count) lead = count;
    leadCount = static_cast<std::uint32_t>(lead);

    const std::int64_t remaining = std::int64_t{count} - lead;
    const std::int64_t pos = std::int64_t{start} + lead * d;
    std::int64_t in = 0;
    // A step longer than the range can jump over it from the lead run.
    if (remaining > 0 && inside(pos)) {
        if (d > 0) in = (top - pos) / d + 1;
        else if (d < 0) in = pos / -d + 1;
        else in = remaining;
        if (in > remaining) in = remaining;
    }
    insideCount = static_cast<std::uint32_t>(in);
    insideStart = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos));
    trailCount = static_cast<std::uint32_t>(remaining - in);
    // The positions left the range in the direction of the step.
    trailValue = trailCount > 0 && d > 0 ? limit : 0;
}

#if defined(__SSE2__)

namespace {

// Rows outside the target, x0 > x1 and x1 beyond the width (compared
// unsigned, so negative ends are caught too) and empty spans draw nothing.
bool spanDrawable(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1) {
    if (y < 0 || y >= p.targetHeight) return false;
    const auto ux0 = static_cast<std::uint32_t>(x0);
    const auto ux1 = static_cast<std::uint32_t>(x1);
    return ux0 < ux1 && ux1 <= static_cast<std::uint32_t>(p.targetWidth);
}

bool textureFits(const SpanParams& p) {
    return p.textureWidth <= kLargestTexture && p.textureHeight <= kLargestTexture;
}

// The same span with every instruction in its three-operand encoding where
// the processor has it: the arithmetic is the same instruction for
// instruction, only the register copies the two-operand forms need go; bilinear
// 32-bit texels are filtered eight at a time, and at positions 3 and 7 the
// compositing takes eight pixels a step.
#if defined(__GNUC__) && defined(__x86_64__)
#define VELMARIN_SPAN_VEX 1
template <int P, bool Depth>
__attribute__((target("avx2"), flatten)) SpanForm drawVex(const SpanParams& p, std::int32_t y, std::int32_t x0,
                                                           std::int32_t x1, const RasterVertex& l,
                                                           const RasterVertex& r) {
    return simd_span::SimdSpan<P, Depth, true>(p, y, x0, x1, l, r, gReciprocal == SpanReciprocal::Exact).draw();
}

// Again with AVX-512BW for the members whose turned and scaled sprites take
// sixteen pixels a step; the other members have no such step.
template <int P>
constexpr bool kSixteens = (P & 5) == 5;

template <int P, bool Depth>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"), flatten)) SpanForm drawEvex(
    const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
    const RasterVertex& r) {
    return simd_span::SimdSpan<P, Depth, true, true>(p, y, x0, x1, l, r, gReciprocal == SpanReciprocal::Exact)
        .draw();
}
#endif

template <int P, bool Depth>
SpanForm drawSpan(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                  const RasterVertex& r) {
#ifdef VELMARIN_SPAN_VEX
    if constexpr (!Depth && kSixteens<P>) {
        if (image::useAvx512Kernels()) return drawEvex<P, Depth>(p, y, x0, x1, l, r);
    }
    if (image::useAvx2Kernels()) return drawVex<P, Depth>(p, y, x0, x1, l, r);
#endif
    return simd_span::SimdSpan<P, Depth>(p, y, x0, x1, l, r, gReciprocal == SpanReciprocal::Exact).draw();
}

}  // namespace

template <int P>
SpanForm fillSpanSimd(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                      const RasterVertex& r) {
    if (!spanDrawable(p, y, x0, x1)) return SpanForm::kNone;
    if (!textureFits(p)) return fillSpan<P>(p, y, x0, x1, l, r);
    return drawSpan<P, false>(p, y, x0, x1, l, r);
}

template <int P>
SpanForm fillSpanSimdDepth(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1,
                           const RasterVertex& l, const RasterVertex& r) {
    if (!spanDrawable(p, y, x0, x1)) return SpanForm::kNone;
    if (!textureFits(p)) return fillSpanDepth<P>(p, y, x0, x1, l, r);
    return drawSpan<P, true>(p, y, x0, x1, l, r);
}

#define VELMARIN_SIMD_SPAN_ARGS \
    const SpanParams &, std::int32_t, std::int32_t, std::int32_t, const RasterVertex &, const RasterVertex &
#define VELMARIN_SIMD_SPAN_POSITION(P)                         \
    template SpanForm fillSpanSimd<P>(VELMARIN_SIMD_SPAN_ARGS); \
    template SpanForm fillSpanSimdDepth<P>(VELMARIN_SIMD_SPAN_ARGS);
VELMARIN_SIMD_SPAN_POSITION(0) VELMARIN_SIMD_SPAN_POSITION(1) VELMARIN_SIMD_SPAN_POSITION(2)
VELMARIN_SIMD_SPAN_POSITION(3) VELMARIN_SIMD_SPAN_POSITION(4) VELMARIN_SIMD_SPAN_POSITION(5)
VELMARIN_SIMD_SPAN_POSITION(6) VELMARIN_SIMD_SPAN_POSITION(7) VELMARIN_SIMD_SPAN_POSITION(8)
VELMARIN_SIMD_SPAN_POSITION(9) VELMARIN_SIMD_SPAN_POSITION(10) VELMARIN_SIMD_SPAN_POSITION(11)
VELMARIN_SIMD_SPAN_POSITION(12) VELMARIN_SIMD_SPAN_POSITION(13) VELMARIN_SIMD_SPAN_POSITION(14)
VELMARIN_SIMD_SPAN_POSITION(15)
#undef VELMARIN_SIMD_SPAN_POSITION
#undef VELMARIN_SIMD_SPAN_ARGS

namespace {

using SimdTable = std::array<SpanFiller, 16>;

template <std::size_t... I>
constexpr SimdTable untestedTable(std::index_sequence<I...>) {
    return {{&fillSpanSimd<I>...}};
}
template <std::size_t... I>
constexpr SimdTable testedTable(std::index_sequence<I...>) {
    return {{&fillSpanSimdDepth<I>...}};
}

constexpr SimdTable kUntested = untestedTable(std::make_index_sequence<16>{});
constexpr SimdTable kTested = testedTable(std::make_index_sequence<16>{});

SpanFiller lookup(const SimdTable& table, std::int32_t position) {
    if (position < 0 || position >= static_cast<std::int32_t>(table.size())) return nullptr;
    return table[static_cast<std::size_t>(position)];
}

}  // namespace

SpanFiller sse2SpanFiller(std::int32_t position) { return lookup(kUntested, position); }
SpanFiller sse2SpanFillerDepth(std::int32_t position) { return lookup(kTested, position); }

#else

SpanFiller sse2SpanFiller(std::int32_t) { return nullptr; }
SpanFiller sse2SpanFillerDepth(std::int32_t) { return nullptr; }

#endif

}  // namespace lumo::gl
