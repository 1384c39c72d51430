/*
 * Draws a bordered rectangle and then a filled triangle inside it, one pixel row at a time. The
 * triangle's box is placed in float by margin and alignment. Each row fills a span between two
 * edges that move by a fixed step per row and bounce back when they pass the box.
 */
#include "toolkit/shapes/TriangleInFilledRectShape.h"

#include <algorithm>
#include <cmath>

#include "image/Saturate.h"
#include "image/shapes/ShapeFill.h"

namespace lumo::zaf {
namespace {

// Rounds half up in single precision, cut to the int32 range.
std::int32_t nearest(float v) { return image::saturateToInt32(static_cast<double>(std::floor(v + 0.5f))); }

}  // namespace

void TriangleInFilledRectShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    if (rect.width <= 0 || rect.height <= 0) return;
    drawBands(canvas, rect, opacity);
    drawTriangle(canvas, rect, opacity);
}

void TriangleInFilledRectShape::drawTriangle(image::ImageBitmap& canvas, const Rect& rect,
                                             std::int32_t opacity) const {
    const Triangle& t = triangle_;
    if (t.width <= 0 || t.height <= 0) return;
    const float m = static_cast<float>(t.margin);
    const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    // Alignment 0, 1 or 2 adds none, half or all of the free space. Example: y 0, height 20,
    // margin 1, triangle height 12 and alignY 1 give top = (20-2-12)*0.5+1 = 4.
    const float top = (static_cast<float>(rect.height) - 2 * m - th) * static_cast<float>(t.alignY) * 0.5f +
                      (static_cast<float>(rect.y) + m);
    const float bottom = top + th;
    const float left = (static_cast<float>(rect.width) - 2 * m - tw) * static_cast<float>(t.alignX) * 0.5f +
                       (static_cast<float>(rect.x) + m);
    const float right = left + tw;
    const float k = tw / th;

    // Start and step of both edges per row.
    float a = 0, b = 0, stepA = 0, stepB = 0;
    // k is the box width per unit of height. Direction 0 starts at the middle and widens by k/2
    // per side each row. Direction 2 narrows from the full width. Directions 1 and 3 start at one
    // side with a single edge moving 2k, which reaches the far side at half height and then folds
    // back.
    switch (t.direction) {
        case 0: a = b = (left + right) / 2, stepA = -k / 2, stepB = k / 2; break;
        case 1: a = left, stepA = 0, b = left, stepB = 2 * k; break;
        case 2: a = left, stepA = k / 2, b = right, stepB = -k / 2; break;
        case 3: a = right, stepA = -2 * k, b = right, stepB = 0; break;
        default: return;
    }
    // Sample at the row centres.
    a += stepA / 2;
    b += stepB / 2;

    const image::ColorARGB color = scaleAlpha(t.color, opacity);
    // Rows below the canvas's writable bottom, taken back into drawing coordinates by removing the
    // offset, are not drawn.
    const std::int64_t clipBottom = canvas.getWritableRect().bottom() - canvas.getOffsetY();
    const std::int64_t end = std::min<std::int64_t>(nearest(bottom), clipBottom);
    for (std::int64_t i = nearest(top); i < end; ++i) {
        // Each end is rounded on its own; a row whose ends cross draws nothing.
        const std::int64_t na = nearest(a), nb = nearest(b);
        image::shape_detail::fillRectAt(canvas, na, i, std::max<std::int64_t>(nb - na, 0), 1, color);
        b += stepB;
        a += stepA;
        // An edge that passes the box side bounces back by its overshoot and reverses, which folds
        // the arrow for directions 1 and 3.
        if (a < left) a = 2 * left - a, stepA = -stepA;
        if (b > right) b = 2 * right - b, stepB = -stepB;
    }
}

}  // namespace lumo::zaf
