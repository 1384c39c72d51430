#include "image/kernels/StretchRows.h"

namespace lumo::image {

namespace {

// One axis of the stepping: the first source index and the remainder of
// length * skip / targetLength, in 64 bits so that no product overflows.
struct Step {
    std::int64_t first;
    std::int64_t remainder;
};

Step startOf(std::int64_t sourceLength, std::int64_t skip, std::int64_t targetLength) {
    const std::int64_t product = sourceLength * skip;
    return {product / targetLength, product % targetLength};
}

template <class Write, std::int32_t TB, std::int32_t SB>
void stretch(const Write& write, const StretchRowArgs& a) {
    const std::int64_t rows = std::int64_t{a.dh} - a.top - a.bottom;
    const std::int64_t cols = std::int64_t{a.dw} - a.left - a.right;
    if (rows <= 0 || cols <= 0 || a.sw <= 0 || a.sh <= 0 || a.dw <= 0 || a.dh <= 0) return;
    if (a.left < 0 || a.top < 0 || a.right < 0 || a.bottom < 0) return;
    const Step x0 = startOf(a.sw, a.left, a.dw);
    const Step y0 = startOf(a.sh, a.top, a.dh);
    const std::uint8_t* sourceRow = a.source + (a.sy + y0.first) * a.sourcePitch + (a.sx + x0.first) * SB;
    std::uint8_t* targetRow =
        a.target + (std::int64_t{a.dy} + a.top) * a.targetPitch + (std::int64_t{a.dx} + a.left) * TB;
    std::int64_t ry = y0.remainder;
    for (std::int64_t j = 0; j < rows; ++j) {
        const std::uint8_t* s = sourceRow;
        std::uint8_t* d = targetRow;
        std::int64_t rx = x0.remainder;
        for (std::int64_t i = 0; i < cols; ++i) {
            write(d, s);
            d += TB;
            // The last column's step is not taken: it could leave the source.
            if (i + 1 == cols) break;
            rx += a.sw;
            while (rx >= a.dw) {
                rx -= a.dw;
                s += SB;
            }
        }
        targetRow += a.targetPitch;
        if (j + 1 == rows) break;
        ry += a.sh;
        while (ry >= a.dh) {
            ry -= a.dh;
            sourceRow += a.sourcePitch;
        }
    }
}

}  // namespace

bool stretchRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const StretchRowArgs& args,
                 std::int32_t opacity) {
    if (op == SampleOp::Draw && targetFormat == SampleFormat::Rgb && sourceFormat == SampleFormat::Argb) return false;
    return withSampleWrite(op, targetFormat, sourceFormat, opacity, [&](const auto& write, auto tb, auto sb) {
        stretch<std::decay_t<decltype(write)>, decltype(tb)::value, decltype(sb)::value>(write, args);
    });
}

}  // namespace lumo::image
