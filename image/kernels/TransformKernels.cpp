/*
 * Implements the affine nearest-sample kernels. transformRows reduces each target row to a single
 * span whose samples all lie inside the source bounds, handling the u and v axes separately with
 * leadingSkip and insideRun. It hands that span's target pointer, length and fixed-point start
 * position to a span writer. transformScalar applies a byte-level rule per pixel through sample,
 * while with SSE2 transformSimd gathers the samples into lanes for a vector rule.
 * TransformArgs::from builds the arguments from a set-up.
 */
#include "image/kernels/TransformKernels.h"

#include <algorithm>

#include "image/Saturate.h"
#include "image/TransformBlitSetup.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

TransformArgs TransformArgs::from(const TransformBlitSetup& s, std::int32_t targetBytesPerPixel) {
    TransformArgs a{};
    a.target = s.target;
    a.width = s.width;
    a.height = s.height;
    // The set-up gives only the bytes skipped after a row, so the row's own bytes are added: width
    // 100 at 4 bytes with a skip of 48 gives a pitch of 448. Saturation clamps an oversized sum
    // instead of letting it wrap.
    a.targetPitch = saturateToInt32(std::int64_t{s.targetRowSkip} + std::int64_t{s.width} * targetBytesPerPixel);
    a.source = s.source;
    a.sourcePitch = s.sourcePitch;
    a.left = s.srcLeft;
    a.top = s.srcTop;
    // right and bottom are exclusive ends, computed in 64-bit so that a set-up near the int32
    // limit cannot wrap them below left or top.
    a.right = saturateToInt32(std::int64_t{s.srcLeft} + s.srcWidth);
    a.bottom = saturateToInt32(std::int64_t{s.srcTop} + s.srcHeight);
    a.startU = s.startU;
    a.startV = s.startV;
    a.dudx = s.dudx;
    a.dvdx = s.dvdx;
    a.dudy = s.dudy;
    a.dvdy = s.dvdy;
    return a;
}

namespace {

// Pixels to skip before position p enters [low, high) moving by step.
std::int64_t leadingSkip(std::int64_t p, std::int64_t step, std::int64_t low, std::int64_t high) {
    // This is the smallest k with p + k * step >= low, a rounded-up division. For example, p =
    // -10, step = 4, low = 0 gives 9 / 4 + 1 = 3, reaching 2, where k = 2 would give only -2. A
    // step of 0, a move away, or a start already inside returns 0.
    if (step > 0 && p < low) return (low - p - 1) / step + 1;
    // For a downward step starting at or past high, this is the smallest k with p + k * step <
    // high. For example, p = 10, step = -4, high = 5 gives -5 / -4 + 1 = 2, reaching 2.
    if (step < 0 && p >= high) return (high - p) / step + 1;
    return 0;
}

// Pixels, from position p inside [low, high), that stay inside moving by step.
std::int64_t insideRun(std::int64_t p, std::int64_t step, std::int64_t low, std::int64_t high, std::int64_t most) {
    if (step == 0) return most;
    // This is the last k still inside, plus one. For example, p = 5, step = 4, high = 14 gives 8 /
    // 4 + 1 = 3 pixels, at 5, 9 and 13.
    return std::min(most, (step < 0 ? low - p : high - p - 1) / step + 1);
}

// Calls drawSpan(first target pixel, count, u, v) for the drawn span of each
// row. Positions are 64-bit so that the step past the last drawn pixel cannot
// overflow.
template <int TargetBytes, class DrawSpan>
void transformRows(const TransformArgs& a, DrawSpan drawSpan) {
    for (std::int32_t y = 0; y < a.height; ++y) {
        // The row start wraps as 32-bit arithmetic does; the bounds test below
        // keeps every read inside the source rectangle whatever it gives.
        const std::int64_t u0 = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(a.startU) + static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(a.dudy));
        const std::int64_t v0 = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(a.startV) + static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(a.dvdy));
        // Each axis stays inside for one contiguous run of pixels, so both are first inside at the
        // larger skip. Capping at width keeps skip * dudx within 64 bits.
        const std::int64_t skip = std::min<std::int64_t>(
            a.width, std::max(leadingSkip(u0, a.dudx, a.left, a.right), leadingSkip(v0, a.dvdx, a.top, a.bottom)));
        const std::int64_t u = u0 + skip * a.dudx, v = v0 + skip * a.dvdx;
        // If either axis is outside here, the two runs never overlap, and the row is left
        // untouched.
        if (skip >= a.width || u < a.left || u >= a.right || v < a.top || v >= a.bottom) continue;
        std::int64_t count = a.width - skip;
        count = insideRun(u, a.dudx, a.left, a.right, count);
        count = insideRun(v, a.dvdx, a.top, a.bottom, count);
        // count is at most width, an int32, so narrowing it keeps its value.
        drawSpan(row(a.target, a.targetPitch, y) + skip * TargetBytes, static_cast<std::int32_t>(count), u, v);
    }
}

template <int SourceBytes>
const std::uint8_t* sample(const TransformArgs& a, std::int64_t u, std::int64_t v) {
    // u and v carry 13 fraction bits, and the shifts keep the whole pixel; for example, u = 3 *
    // 8192 + 4000 reads column 3.
    return row(a.source, a.sourcePitch, static_cast<std::int32_t>(v >> 13)) +
           static_cast<std::ptrdiff_t>(u >> 13) * SourceBytes;
}

template <int TargetBytes, int SourceBytes, class Op>
void transformScalar(const TransformArgs& a, Op op) {
    transformRows<TargetBytes>(a, [&](std::uint8_t* d, std::int32_t count, std::int64_t u, std::int64_t v) {
        // Each pixel samples before stepping, so exactly count positions are read, all of which
        // insideRun kept inside.
        for (std::int32_t i = 0; i < count; ++i, d += TargetBytes, u += a.dudx, v += a.dvdx)
            op(d, sample<SourceBytes>(a, u, v));
    });
}

#if defined(__SSE2__)
using namespace kernel::sse2;

// Four target pixels a step (fewer at the span end), sources gathered.
template <int TargetBytes, int SourceBytes, class Rule>
void transformSimd(const TransformArgs& a, const Rule& rule) {
    transformRows<TargetBytes>(a, [&](std::uint8_t* d, std::int32_t count, std::int64_t u, std::int64_t v) {
        writeGathered<TargetBytes>(
            d, count,
            [&] {
                // This samples the current position and then steps it. The samples follow the span
                // only if the generator is called once per pixel, in order.
                const std::uint32_t pixel = loadPixel<SourceBytes>(sample<SourceBytes>(a, u, v));
                u += a.dudx;
                v += a.dvdx;
                return pixel;
            },
            rule);
    });
}
#endif

}  // namespace

void kernelTransformRgbRgb(const TransformArgs& a) { transformScalar<3, 3>(a, kernel::copyColor); }
void kernelTransformRgbRgbOpacity(const TransformArgs& a, std::int32_t opacity) {
    // Only the opacity's low byte reaches the rule, so the rule sees a value from 0 to 255.
    transformScalar<3, 3>(a,
                          [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, o); });
}
void kernelTransformRgbArgb(const TransformArgs& a) { transformScalar<3, 4>(a, kernel::blendWithShortcuts); }
void kernelTransformRgbArgbOpacity(const TransformArgs& a, std::int32_t opacity) {
    transformScalar<3, 4>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::blendOpacity(d, s, o); });
}
void kernelTransformArgbRgb(const TransformArgs& a) {
    transformScalar<4, 3>(a, [](std::uint8_t* d, const std::uint8_t* s) {
        kernel::copyColor(d, s);
        // The source has no alpha, so the fourth byte is set to 255 and each pixel is opaque.
        d[3] = 255;
    });
}
void kernelTransformArgbRgbOpacity(const TransformArgs& a, std::int32_t opacity) {
    transformScalar<4, 3>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, o, false); });
}
void kernelTransformArgbArgb(const TransformArgs& a) {
    transformScalar<4, 4>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, s[3], true); });
}
void kernelTransformArgbArgbOpacity(const TransformArgs& a, std::int32_t opacity) {
    transformScalar<4, 4>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) {
            kernel::over(d, s, alphaAtOpacity(s[3], o), false);
        });
}

#if !defined(__SSE2__)

// Portable build: each Sse2 name forwards to its portable form.
void kernelTransformRgbRgbOpacitySse2(const TransformArgs& a, std::int32_t o) { kernelTransformRgbRgbOpacity(a, o); }
void kernelTransformRgbArgbSse2(const TransformArgs& a) { kernelTransformRgbArgb(a); }
void kernelTransformRgbArgbOpacitySse2(const TransformArgs& a, std::int32_t o) { kernelTransformRgbArgbOpacity(a, o); }
void kernelTransformArgbRgbOpacitySse2(const TransformArgs& a, std::int32_t o) { kernelTransformArgbRgbOpacity(a, o); }
void kernelTransformArgbArgbSse2(const TransformArgs& a) { kernelTransformArgbArgb(a); }
void kernelTransformArgbArgbOpacitySse2(const TransformArgs& a, std::int32_t o) {
    kernelTransformArgbArgbOpacity(a, o);
}

#else

void kernelTransformRgbRgbOpacitySse2(const TransformArgs& a, std::int32_t opacity) {
    transformSimd<3, 3>(a, LerpByOpacity(opacity));
}
void kernelTransformRgbArgbSse2(const TransformArgs& a) { transformSimd<3, 4>(a, BlendByAlpha()); }
void kernelTransformRgbArgbOpacitySse2(const TransformArgs& a, std::int32_t opacity) {
    transformSimd<3, 4>(a, LerpByAlphaOpacity(opacity));
}
void kernelTransformArgbRgbOpacitySse2(const TransformArgs& a, std::int32_t opacity) {
    transformSimd<4, 3>(a, OverConstant(opacity));
}
void kernelTransformArgbArgbSse2(const TransformArgs& a) { transformSimd<4, 4>(a, Over()); }
void kernelTransformArgbArgbOpacitySse2(const TransformArgs& a, std::int32_t opacity) {
    transformSimd<4, 4>(a, OverOpacity(opacity));
}

#endif

}  // namespace lumo::image
