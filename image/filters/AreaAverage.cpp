#include "image/filters/AreaAverage.h"

namespace lumo::image {

void reduceAreaAverageRgb(const StretchArgs& a) {
    if (a.dw >= a.sw || a.dh >= a.sh) return;
    forEachStretchedRow<3>(a, [&a](std::uint8_t* d, std::int64_t top, std::int64_t rowsCovered, StretchStep u,
                                   std::int64_t columns) {
        for (std::int64_t i = 0; i < columns; ++i, d += 3) {
            const std::int64_t left = a.sx + u.index();
            const std::int64_t colsCovered = u.next();
            // 64-bit sums: a block of a huge reduction can exceed 2^32 / 255 pixels.
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::int64_t y = 0; y < rowsCovered; ++y) {
                const std::uint8_t* p = a.source + (top + y) * a.sourcePitch + 3 * left;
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
        }
    });
}

void copyStretchedRgbRgb(const StretchArgs& args, std::int32_t opacity) {
    if (args.dw < args.sw && args.dh < args.sh && args.sw >= 2 && args.sh >= 2 && opacity >= 255) {
        reduceAreaAverageRgb(args);
        return;
    }
    stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, args, opacity);
}

}  // namespace lumo::image
