#include "image/shapes/Shapes.h"

#include "image/shapes/PixelAccess.h"
#include "image/shapes/ShapeFill.h"

namespace lumo::image {
namespace {

using shape_detail::fillRectAt;

// The midpoint stepping with integer differences. visit(x, y) sees every
// step's point of the octant from (0, r) toward the diagonal (x < y); the
// return value is the final (x, y), where x == y means the diagonal point
// belongs to the circle.
template <class Visit>
void stepOctant(std::int64_t r, std::int64_t& x, std::int64_t& y, Visit visit) {
    x = 0;
    y = r;
    std::int64_t d = 1 - r, dE = 3, dSE = 5 - 2 * r;
    for (;;) {
        const bool southEast = d >= 0;
        x += 1;
        if (southEast) y -= 1;
        if (x >= y) return;
        visit(x, y);
        if (!southEast) {
            d += dE;
            dSE += 2;
        } else {
            d += dSE;
            dSE += 4;
        }
        dE += 2;
    }
}

}  // namespace

void drawRect(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color) {
    if (w == 0 || h == 0) return;
    std::int64_t left = x, top = y, width = w, height = h;
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    const Rect clip = target.getClipRect();
    const std::int64_t ox = target.getOffsetX(), oy = target.getOffsetY();
    const std::int64_t bottom = top + height - 1, right = left + width - 1;
    const auto rowInClip = [&](std::int64_t row) { return row + oy >= clip.y && row + oy < clip.bottom(); };
    const auto columnInClip = [&](std::int64_t column) { return column + ox >= clip.x && column + ox < clip.right(); };
    if (rowInClip(top)) fillRectAt(target, left, top, width, 1, color);
    if (rowInClip(bottom)) fillRectAt(target, left, bottom, width, 1, color);
    if (columnInClip(left)) fillRectAt(target, left, top + 1, 1, height - 2, color);
    if (columnInClip(right)) fillRectAt(target, right, top + 1, 1, height - 2, color);
}

void drawCircle(ImageBitmap& target, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorARGB color) {
    if (r <= 0 || (color >> 24) == 0) return;
    const std::int64_t x0 = cx, y0 = cy;
    const auto plot = [&](std::int64_t px, std::int64_t py) { plotPixelAt(target, px, py, color); };
    plot(x0 - r, y0);
    plot(x0 + r, y0);
    plot(x0, y0 - r);
    plot(x0, y0 + r);
    std::int64_t x, y;
    stepOctant(r, x, y, [&](std::int64_t sx, std::int64_t sy) {
        plot(x0 + sx, y0 + sy);
        plot(x0 - sx, y0 + sy);
        plot(x0 + sx, y0 - sy);
        plot(x0 - sx, y0 - sy);
        plot(x0 + sy, y0 + sx);
        plot(x0 - sy, y0 + sx);
        plot(x0 + sy, y0 - sx);
        plot(x0 - sy, y0 - sx);
    });
    if (x == y) {
        plot(x0 + x, y0 + y);
        plot(x0 - x, y0 + y);
        plot(x0 + x, y0 - y);
        plot(x0 - x, y0 - y);
    }
}

void fillCircle(ImageBitmap& target, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorARGB color) {
    if (r <= 0 || (color >> 24) == 0) return;
    const std::int64_t x0 = cx, y0 = cy;
    // Rows above and below the centre at distance k, from -half to +half.
    const auto span = [&](std::int64_t k, std::int64_t half) {
        fillRectAt(target, x0 - half, y0 - k, 2 * half + 1, 1, color);
        fillRectAt(target, x0 - half, y0 + k, 2 * half + 1, 1, color);
    };
    fillRectAt(target, x0 - r, y0, 2 * std::int64_t{r} + 1, 1, color);
    // Rows of the outer octant (distance y) gather several points; a row is
    // complete once y moves on. Rows of the inner octant (distance x) get one
    // point each and never meet the outer rows.
    std::int64_t pendingRow = r, pendingHalf = 0;
    std::int64_t x, y;
    stepOctant(r, x, y, [&](std::int64_t sx, std::int64_t sy) {
        if (sy != pendingRow) {
            span(pendingRow, pendingHalf);
            pendingRow = sy;
        }
        pendingHalf = sx;
        span(sx, sy);
    });
    if (x == y && y != pendingRow) {
        span(pendingRow, pendingHalf);
        pendingRow = y;
    }
    if (x == y) pendingHalf = x;
    span(pendingRow, pendingHalf);
}

}  // namespace lumo::image
