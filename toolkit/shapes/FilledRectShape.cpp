/*
 * Fills a bordered rectangle as five plain bands: the body inside the borders, the full-width top
 * and bottom bands, and the left and right bands between them. Each colour's alpha is scaled by
 * the opacity.
 */
#include "toolkit/shapes/FilledRectShape.h"

#include <algorithm>

#include "image/shapes/ShapeFill.h"

namespace lumo::zaf {

using image::shape_detail::fillRectAt;

void FilledRectShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    drawBands(canvas, rect, opacity);
}

void FilledRectShape::drawBands(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) const {
    if (rect.width < 1 || rect.height < 1) return;
    const std::int64_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const std::int64_t cx = x + w / 2, cy = y + h / 2;
    // Example: x=0 and w=10 with left and right borders of 8 give cx=5 and il=5, and iw=-6 is
    // raised to 0. The left band then covers 0..5 and the right band 5..10, with no overlap.
    const std::int64_t il = std::min(x + borders_.left, cx);
    std::int64_t iw = w - borders_.left - borders_.right;
    if (il + iw < cx) iw = cx - il;
    const std::int64_t it = std::min(y + borders_.top, cy);
    std::int64_t ih = h - borders_.top - borders_.bottom;
    if (it + ih < cy) ih = cy - it;

    // Each band is a plain rectangle; fillRectAt draws nothing for an empty one.
    fillRectAt(canvas, il, it, iw, ih, scaleAlpha(colors_.body, opacity));
    // The top band runs from y down to the body's top, and the bottom band from the body's bottom
    // to y+h. The side bands cover only the body's rows.
    fillRectAt(canvas, x, y, w, it - y, scaleAlpha(colors_.top, opacity));
    fillRectAt(canvas, x, it + ih, w, y + h - it - ih, scaleAlpha(colors_.bottom, opacity));
    fillRectAt(canvas, x, it, il - x, ih, scaleAlpha(colors_.left, opacity));
    fillRectAt(canvas, il + iw, it, x + w - il - iw, ih, scaleAlpha(colors_.right, opacity));
}

}  // namespace lumo::zaf
