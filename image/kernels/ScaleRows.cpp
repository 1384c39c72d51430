#include "image/kernels/ScaleRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "image/Saturate.h"

namespace lumo::image {

std::vector<std::int32_t> buildScaleCoordinates(double targetOrigin, double targetLength, double sourceOrigin,
                                                double sourceLength, std::int32_t first, std::int32_t end,
                                                std::int32_t lowest, std::int32_t sourceEnd) {
    std::vector<std::int32_t> table;
    if (!(targetLength >= 1.0) || !(sourceLength >= 1.0) || first >= end || lowest >= sourceEnd) return table;
    const double ratio = sourceLength / targetLength;
    const std::int64_t low = std::int64_t{lowest} * 65536;
    const std::int64_t high = std::int64_t{sourceEnd} * 65536 - 65536;
    table.reserve(static_cast<std::size_t>(std::int64_t{end} - first));
    for (std::int64_t i = first; i < end; ++i) {
        const double position = (ratio * (static_cast<double>(i) + 0.5 - targetOrigin) + sourceOrigin - 0.5) * 65536.0;
        const std::int64_t v = std::clamp<std::int64_t>(saturateToInt32(std::floor(position)), low, high);
        table.push_back(saturateToInt32(v));
    }
    return table;
}

namespace {

template <std::int32_t SB>
void resampleRow(const std::uint8_t* sourceRow, const std::vector<std::int32_t>& columns, std::uint8_t* buffer) {
    for (const std::int32_t v : columns) {
        const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(v >> 16) * SB;
        const std::int32_t f = v & 0xFFFF;
        if (f == 0) {
            for (int c = 0; c < SB; ++c) buffer[c] = p[c];
        } else {
            for (int c = 0; c < SB; ++c) buffer[c] = static_cast<std::uint8_t>(p[c] + (((p[SB + c] - p[c]) * f) >> 16));
        }
        buffer += SB;
    }
}

template <class Write, std::int32_t TB, std::int32_t SB>
void scale(const Write& write, const ScaleRowArgs& a, const std::vector<std::int32_t>& columns,
           const std::vector<std::int32_t>& rows) {
    const std::size_t width = columns.size();
    std::vector<std::uint8_t> first(width * SB, 0), second(width * SB, 0);
    const auto sourceRow = [&](std::int64_t r) { return a.source + r * a.sourcePitch; };
    std::int64_t held = std::int64_t{rows.front() >> 16} + 100;
    std::int32_t previous = 0;
    std::uint8_t* targetRow = a.target + std::int64_t{a.top} * a.targetPitch + std::int64_t{a.left} * TB;
    for (const std::int32_t v : rows) {
        const std::int64_t r = v >> 16;
        const std::int32_t g = v & 0xFFFF;
        if (r != held) {
            if (r == held + 1 && previous != 0)
                std::swap(first, second);
            else
                resampleRow<SB>(sourceRow(r), columns, first.data());
        }
        if (g != 0 && !(r == held && previous != 0)) resampleRow<SB>(sourceRow(r + 1), columns, second.data());
        std::uint8_t* d = targetRow;
        const std::uint8_t* p = first.data();
        const std::uint8_t* q = second.data();
        for (std::size_t i = 0; i < width; ++i, d += TB, p += SB, q += SB) {
            if (g == 0) {
                write(d, p);
            } else {
                std::uint8_t mixed[SB];
                for (int c = 0; c < SB; ++c) mixed[c] = static_cast<std::uint8_t>(p[c] + (((q[c] - p[c]) * g) >> 16));
                write(d, mixed);
            }
        }
        held = r;
        previous = g;
        targetRow += a.targetPitch;
    }
}

}  // namespace

bool scaleRows(SampleFormat targetFormat, SampleFormat sourceFormat, const ScaleRowArgs& args, std::int32_t opacity) {
    return withSampleWrite(
        SampleOp::Draw, targetFormat, sourceFormat, opacity, [&](const auto& write, auto tb, auto sb) {
            const auto columns =
                buildScaleCoordinates(args.dx, args.dw, args.sx, args.sw, args.left, args.right, args.lowX, args.highX);
            const auto rows =
                buildScaleCoordinates(args.dy, args.dh, args.sy, args.sh, args.top, args.bottom, args.lowY, args.highY);
            if (columns.empty() || rows.empty()) return;
            scale<std::decay_t<decltype(write)>, decltype(tb)::value, decltype(sb)::value>(write, args, columns, rows);
        });
}

}  // namespace lumo::image
