/*
 * Draws target rows by nearest-sample lookup in a source whose position advances by fixed steps
 * with 13 fractional bits. transformRows rejects Copy and lets withSampleWrite choose a pixel
 * writer plus compile-time bytes per target and source sample. For each row, transform uses
 * entrySteps to skip pixels until both coordinates are inside the source rectangle, uses runSteps
 * to count the pixels before either coordinate leaves, and writes only that run.
 */
#include "image/kernels/TransformRows.h"

#include <algorithm>
#include <limits>

#include "image/Saturate.h"

namespace lumo::image {

namespace {

constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

// Steps before position p (stepping by step) enters [lo, hi).
std::int64_t entrySteps(std::int64_t p, std::int64_t step, std::int64_t lo, std::int64_t hi) {
    // Example: p -100, step 30, lo 0 gives 99 / 30 + 1 = 4 steps, reaching 20. A position already
    // inside, or one moving away, gives 0.
    if (p < lo && step > 0) return (lo - p - 1) / step + 1;
    if (p >= hi && step < 0) return (hi - p) / step + 1;
    return 0;
}

// Steps, the current one included, before p leaves [lo, hi); p is inside.
std::int64_t runSteps(std::int64_t p, std::int64_t step, std::int64_t lo, std::int64_t hi) {
    // Example: p 20, step 30, hi 100 gives 79 / 30 + 1 = 3 steps (20, 50, 80). A zero step never
    // leaves.
    if (step > 0) return (hi - p - 1) / step + 1;
    if (step < 0) return (lo - p) / step + 1;
    return kUnlimited;
}

template <class Write, std::int32_t TB, std::int32_t SB>
void transform(const Write& write, const TransformBlitSetup& t) {
    const std::int64_t left = t.srcLeft, top = t.srcTop;
    const std::int64_t right = left + t.srcWidth, bottom = top + t.srcHeight;
    const std::int64_t du = t.dudx, dv = t.dvdx;
    // Row starts accumulate as unsigned 32-bit values, so the per-row additions wrap instead of
    // overflowing; each row start is then read back as signed.
    std::uint32_t rowU = static_cast<std::uint32_t>(t.startU), rowV = static_cast<std::uint32_t>(t.startV);
    std::uint8_t* row = t.target;
    const std::int64_t rowBytes = std::int64_t{t.width} * TB;
    for (std::int32_t j = 0; j < t.height; ++j) {
        std::int64_t u = static_cast<std::int32_t>(rowU), v = static_cast<std::int32_t>(rowV);
        const std::int64_t skip =
            std::min<std::int64_t>(std::max(entrySteps(u, du, left, right), entrySteps(v, dv, top, bottom)), t.width);
        u += skip * du;
        v += skip * dv;
        // This is needed because entrySteps returns 0 for a coordinate that is outside and not
        // approaching, such as one with a zero step. Such rows write nothing, like rows skipped to
        // the full width.
        if (skip < t.width && u >= left && u < right && v >= top && v < bottom) {
            const std::int64_t n =
                std::min({runSteps(u, du, left, right), runSteps(v, dv, top, bottom), std::int64_t{t.width} - skip});
            std::uint8_t* d = row + skip * TB;
            for (std::int64_t i = 0; i < n; ++i, d += TB, u += du, v += dv)
                write(d, t.source + (v >> 13) * t.sourcePitch + (u >> 13) * SB);
        }
        row += rowBytes + t.targetRowSkip;
        rowU += static_cast<std::uint32_t>(t.dudy);
        rowV += static_cast<std::uint32_t>(t.dvdy);
    }
}

}  // namespace

bool transformRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const TransformBlitSetup& setup,
                   std::int32_t opacity) {
    if (op == SampleOp::Copy) return false;
    return withSampleWrite(op, targetFormat, sourceFormat, opacity, [&](const auto& write, auto tb, auto sb) {
        // Returning here only skips drawing; the result is still whatever withSampleWrite returns.
        if (!setup.valid || setup.width <= 0 || setup.height <= 0) return;
        transform<std::decay_t<decltype(write)>, decltype(tb)::value, decltype(sb)::value>(write, setup);
    });
}

void truncateMapping(const float (&in)[9], std::int32_t (&out)[9]) {
    for (int i = 0; i < 9; ++i) out[i] = saturateToInt32(static_cast<double>(in[i]));
}

}  // namespace lumo::image
