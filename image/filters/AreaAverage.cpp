#include "image/filters/AreaAverage.h"

namespace lumo::image {

namespace {

// floor(length * skip / targetLength) and its non-negative remainder.
void startOf(std::int64_t length, std::int64_t skip, std::int64_t targetLength, std::int64_t& start,
             std::int64_t& error) {
    const std::int64_t product = length * skip;
    start = product / targetLength;
    error = product % targetLength;
    if (error < 0) {
        error += targetLength;
        --start;
    }
}

}  // namespace

void reduceAreaAverageRgb(const StretchRowArgs& a) {
    const std::int32_t dw = a.dw, dh = a.dh, sw = a.sw, sh = a.sh;
    const std::int32_t left = a.left, top = a.top, right = a.right, bottom = a.bottom;
    const std::int32_t targetPitch = a.targetPitch, sourcePitch = a.sourcePitch;
    if (dw <= 0 || dh <= 0 || dw >= sw || dh >= sh || left < 0 || top < 0 || right < 0 || bottom < 0) return;
    const std::int64_t rows = std::int64_t{dh} - top - bottom;
    const std::int64_t cols = std::int64_t{dw} - left - right;
    if (rows <= 0 || cols <= 0) return;
    std::int64_t colStart = 0, colErr = 0, rowStart = 0, rowErr = 0;
    startOf(sw, left, dw, colStart, colErr);
    startOf(sh, top, dh, rowStart, rowErr);
    const std::uint8_t* sourceRow = a.source + (a.sy + rowStart) * sourcePitch + 3 * (a.sx + colStart);
    std::uint8_t* targetRow = a.target + (std::int64_t{a.dy} + top) * targetPitch + 3 * (std::int64_t{a.dx} + left);
    for (std::int64_t j = 0; j < rows; ++j) {
        rowErr += sh;
        std::int64_t rowsCovered = 0;
        while (rowErr >= dh) {
            rowErr -= dh;
            ++rowsCovered;
        }
        std::int64_t err = colErr;
        const std::uint8_t* s = sourceRow;
        std::uint8_t* d = targetRow;
        for (std::int64_t i = 0; i < cols; ++i) {
            err += sw;
            std::int64_t colsCovered = 0;
            while (err >= dw) {
                err -= dw;
                ++colsCovered;
            }
            // 64-bit sums: a block of a huge reduction can exceed 2^32 / 255 pixels.
            std::uint64_t sum[3] = {0, 0, 0};
            const std::uint8_t* blockRow = s;
            for (std::int64_t y = 0; y < rowsCovered; ++y, blockRow += sourcePitch) {
                const std::uint8_t* p = blockRow;
                for (std::int64_t x = 0; x < colsCovered; ++x, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const auto count = static_cast<std::uint64_t>(rowsCovered * colsCovered);
            d[0] = static_cast<std::uint8_t>(sum[0] / count);
            d[1] = static_cast<std::uint8_t>(sum[1] / count);
            d[2] = static_cast<std::uint8_t>(sum[2] / count);
            d += 3;
            if (i + 1 < cols) s += 3 * colsCovered;
        }
        targetRow += targetPitch;
        if (j + 1 < rows) sourceRow += rowsCovered * sourcePitch;
    }
}

void copyStretchedRgbRgb(const StretchRowArgs& args, std::int32_t opacity) {
    if (args.dw < args.sw && args.dh < args.sh && args.sw >= 2 && args.sh >= 2 && opacity >= 255) {
        reduceAreaAverageRgb(args);
        return;
    }
    stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, args, opacity);
}

}  // namespace lumo::image
