/*
 * Runs a write rule once per pixel over forEachStretchedRow. withSampleWrite chooses the rule for
 * the operation and the two formats, and passes both pixel sizes as compile-time constants, so
 * each combination gets its own stretch instance.
 */
#include "image/kernels/StretchRows.h"

namespace lumo::image {

namespace {

template <class Write, std::int32_t TB, std::int32_t SB>
void stretch(const Write& write, const StretchArgs& a) {
    forEachStretchedRow<TB>(a, [&](std::uint8_t* d, std::int64_t sourceRow, std::int64_t, StretchStep u,
                                   std::int64_t columns) {
        // The address is formed once per row, then advanced by the steps from u.next(). For
        // example, sw = 5 and dw = 2 move it 2 pixels, to source column floor(1 * 5 / 2) = 2.
        const std::uint8_t* s = a.source + sourceRow * a.sourcePitch + (a.sx + u.index()) * SB;
        for (std::int64_t i = 0; i < columns; ++i, d += TB) {
            write(d, s);
            // The last column's step is not taken: it could leave the source.
            if (i + 1 < columns) s += u.next() * SB;
        }
    });
}

}  // namespace

bool stretchRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const StretchArgs& args,
                 std::int32_t opacity) {
    if (op == SampleOp::Draw && targetFormat == SampleFormat::Rgb && sourceFormat == SampleFormat::Argb) return false;
    return withSampleWrite(op, targetFormat, sourceFormat, opacity, [&](const auto& write, auto tb, auto sb) {
        stretch<std::decay_t<decltype(write)>, decltype(tb)::value, decltype(sb)::value>(write, args);
    });
}

}  // namespace lumo::image
