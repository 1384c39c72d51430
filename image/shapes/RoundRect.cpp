#include "image/shapes/RoundRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "image/shapes/PixelAccess.h"
#include "image/shapes/QuarterCircleCoverage.h"
#include "image/shapes/ShapeFill.h"

namespace lumo::image {
namespace {

using shape_detail::fillRectAt;

ColorARGB scaledByCoverage(ColorARGB color, float coverage) {
    const std::int32_t weight = static_cast<std::int32_t>(std::clamp(coverage * 255.0f, 0.0f, 255.0f));
    const std::uint32_t alpha = (color >> 24) * static_cast<std::uint32_t>(weight) / 255u;
    return (color & 0x00FFFFFFu) | alpha << 24;
}

// One corner of a rectangle (x, y, w, h) with arc radius R, mapping a
// (column, row) counted outward from the arc's centre to target positions.
struct Corner {
    bool right;
    bool bottom;
    ColorARGB horizontalHalf;  // c < j: the top or bottom side's colour
    ColorARGB verticalHalf;    // c >= j: the left or right side's colour

    std::int64_t column(std::int64_t x, std::int64_t w, std::int64_t R, std::int64_t c) const {
        return right ? x + w - R + c : x + R - c - 1;
    }
    std::int64_t row(std::int64_t y, std::int64_t h, std::int64_t R, std::int64_t j) const {
        return bottom ? y + h - R + j : y + R - j - 1;
    }
    ColorARGB colorOf(std::int64_t c, std::int64_t j) const { return c < j ? horizontalHalf : verticalHalf; }
};

}  // namespace

void fillRoundRectSmooth(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::int32_t radius, ColorARGB color) {
    if (w <= 1 || h <= 1 || radius <= 0) {
        target.fillRect(x, y, w, h, color);
        return;
    }
    const std::int64_t R = std::min(radius, std::min(w, h) / 2);
    const std::int64_t X = x, Y = y, W = w, H = h;
    const QuarterCircleCoverage table(static_cast<std::int32_t>(R));
    const auto& entries = table.entries();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::int64_t c = entries[e].column, j = entries[e].row;
        const ColorARGB scaled = scaledByCoverage(color, entries[e].coverage);
        plotPixelAt(target, X + W - R + c, Y + H - R + j, scaled);
        plotPixelAt(target, X + R - c - 1, Y + H - R + j, scaled);
        plotPixelAt(target, X + R - c - 1, Y + R - j - 1, scaled);
        plotPixelAt(target, X + W - R + c, Y + R - j - 1, scaled);
        const bool lastOfRow = e + 1 == entries.size() || entries[e + 1].row != entries[e].row;
        if (lastOfRow) {
            const std::int64_t left = X + R - c, width = W - 2 * R + 2 * c;
            fillRectAt(target, left, Y + R - j - 1, width, 1, color);
            fillRectAt(target, left, Y + H - R + j, width, 1, color);
        }
    }
    fillRectAt(target, X, Y + R, W, H - 2 * R, color);
}

void drawRoundRectBorder(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::int32_t radius, std::int32_t border, const ColorARGB* colors) {
    if (colors == nullptr || w <= 1 || h <= 1 || radius <= 0 || border <= 0) return;
    const std::int32_t R = std::min(radius, std::min(w, h) / 2);
    const std::int32_t b = std::min(border, R);
    const std::int64_t X = x, Y = y, W = w, H = h;
    const QuarterCircleCoverage outer(R);
    const QuarterCircleCoverage inner(R - b);
    const std::int32_t r = inner.radius();

    const Corner corners[4] = {
        {true, false, colors[1], colors[2]},
        {true, true, colors[5], colors[4]},
        {false, true, colors[7], colors[8]},
        {false, false, colors[11], colors[10]},
    };
    for (const Corner& corner : corners) {
        // Fills columns [c0, c1) of ring row j, split where the colour halves meet.
        const auto fillRun = [&](std::int64_t j, std::int64_t c0, std::int64_t c1) {
            const std::int64_t split = std::clamp(j, c0, c1);
            const std::int64_t row = corner.row(Y, H, R, j);
            for (const auto& [from, to] : {std::pair{c0, split}, std::pair{split, c1}}) {
                if (from >= to) continue;
                const std::int64_t left = corner.right ? corner.column(X, W, R, from) : corner.column(X, W, R, to - 1);
                fillRectAt(target, left, row, to - from, 1, corner.colorOf(from, j));
            }
        };
        for (std::int32_t j = 0; j < R; ++j) {
            const auto& o = outer.rows()[static_cast<std::size_t>(j)];
            // Columns left of innerLo lie wholly inside the inner arc (not
            // ring); from innerHi on the inner arc no longer covers them.
            std::int32_t innerLo = 0, innerHi = 0;
            if (j < r) {
                innerLo = inner.rows()[static_cast<std::size_t>(j)].lo;
                innerHi = inner.rows()[static_cast<std::size_t>(j)].hi;
            }
            // The inner arc lies inside the outer one, so its partial
            // columns come first; between the two sets the ring is whole.
            // Only partial pixels are visited, keeping the work linear in
            // the radius.
            const auto plot = [&](std::int32_t c) {
                const float coverage = outer.coverageAt(c, j) - inner.coverageAt(c, j);
                plotPixelAt(target, corner.column(X, W, R, c), corner.row(Y, H, R, j),
                            scaledByCoverage(corner.colorOf(c, j), coverage));
            };
            for (std::int32_t c = innerLo; c < innerHi; ++c) plot(c);
            if (innerHi < o.lo) fillRun(j, innerHi, o.lo);
            for (std::int32_t c = std::max(o.lo, innerHi); c < o.hi; ++c) plot(c);
        }
    }
    fillRectAt(target, X + R, Y, W - 2 * R, b, colors[0]);
    fillRectAt(target, X + W - b, Y + R, b, H - 2 * R, colors[3]);
    fillRectAt(target, X + R, Y + H - b, W - 2 * R, b, colors[6]);
    fillRectAt(target, X, Y + R, b, H - 2 * R, colors[9]);
}

}  // namespace lumo::image
