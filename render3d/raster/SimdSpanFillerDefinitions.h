#pragma once
// The bodies of the SSE2 span fillers, included only by the sources that
// instantiate them (SimdSpanFillersAt*.cpp, two table positions each, so the
// members compile in parallel). The tables and the reciprocal switch live in
// SimdSpanFillers.cpp.

#include <cstdint>

#include "image/CpuFeatures.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanFillers.h"

#if defined(__SSE2__)
#include "render3d/raster/SimdSpanForms.h"
#endif

namespace lumo::gl {

namespace span_detail {

// The estimate r0 the fillers take (set by setSpanReciprocal).
extern SpanReciprocal gSpanReciprocal;

}  // namespace span_detail

#if defined(__SSE2__)

namespace {

// 15.17 positions hold columns and rows up to 16383 only.
constexpr std::int32_t kLargestTexture = 16384;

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

bool exactReciprocal() { return span_detail::gSpanReciprocal == SpanReciprocal::Exact; }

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
    return simd_span::SimdSpan<P, Depth, true>(p, y, x0, x1, l, r, exactReciprocal()).draw();
}

// Again with AVX-512BW for the members whose turned and scaled sprites take
// sixteen pixels a step; the other members have no such step.
template <int P>
constexpr bool kSixteens = (P & 5) == 5;

template <int P, bool Depth>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"), flatten)) SpanForm drawEvex(
    const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
    const RasterVertex& r) {
    return simd_span::SimdSpan<P, Depth, true, true>(p, y, x0, x1, l, r, exactReciprocal()).draw();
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
    return simd_span::SimdSpan<P, Depth>(p, y, x0, x1, l, r, exactReciprocal()).draw();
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

// Instantiates the untested and depth-tested members at position P.
#define VELMARIN_SIMD_SPAN_ARGS \
    const SpanParams &, std::int32_t, std::int32_t, std::int32_t, const RasterVertex &, const RasterVertex &
#define VELMARIN_SIMD_SPAN_POSITION(P)                         \
    template SpanForm fillSpanSimd<P>(VELMARIN_SIMD_SPAN_ARGS); \
    template SpanForm fillSpanSimdDepth<P>(VELMARIN_SIMD_SPAN_ARGS);

#else

#define VELMARIN_SIMD_SPAN_POSITION(P)

#endif

}  // namespace lumo::gl
