#include "toolkit/shapes/CheckedRectShape.h"

#include <algorithm>

#include "image/shapes/LineDrawing.h"
#include "image/shapes/ShapeFill.h"

namespace lumo::zaf {

using image::shape_detail::fillRectAt;

void CheckedRectShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    const std::int64_t s = boxSize_;
    if (s <= 0) return;
    const std::int64_t bx = std::int64_t{rect.x} + boxMargin_;
    const std::int64_t by = std::int64_t{rect.y} + (std::int64_t{rect.height} - s) / 2;

    if (hasAlpha(colors_.body)) fillRectAt(canvas, bx + 1, by + 1, s - 2, s - 2, scaleAlpha(colors_.body, opacity));
    // The sides and the check keep their colours whatever the opacity.
    if (hasAlpha(colors_.left)) fillRectAt(canvas, bx, by, 1, s, colors_.left);
    if (hasAlpha(colors_.top)) fillRectAt(canvas, bx, by, s, 1, colors_.top);
    if (hasAlpha(colors_.right)) fillRectAt(canvas, bx + s - 1, by, 1, s, colors_.right);
    if (hasAlpha(colors_.bottom)) fillRectAt(canvas, bx, by + s - 1, s, 1, colors_.bottom);
    if (!hasAlpha(check_)) return;

    const auto t = [s](std::int64_t k) { return k * s / 10; };
    const std::int32_t x1 = saturateToInt32(bx + t(2)), x2 = saturateToInt32(bx + t(4)),
                       x3 = saturateToInt32(bx + t(8));
    std::int64_t y1 = by + t(6), y2 = by + t(8), y3 = by + t(4);
    const std::int64_t passes = std::max<std::int64_t>(t(2), 1);
    // Each pass is one pixel higher. Passes still wholly below the clip draw
    // nothing and are skipped at once, so a huge box costs no more than the
    // rows it shows; the walk ends where the passes leave the clip at the top.
    const Rect clip = canvas.getWritableRect();
    const std::int64_t offsetY = canvas.getOffsetY();
    const std::int64_t below = std::min({y1, y2, y3}) + offsetY - clip.bottom() + 1;
    const std::int64_t first = std::clamp<std::int64_t>(below, 0, passes);
    y1 -= first, y2 -= first, y3 -= first;
    for (std::int64_t pass = first; pass < passes; ++pass, --y1, --y2, --y3) {
        if (std::max({y1, y2, y3}) + offsetY < clip.y) break;
        image::drawLine(canvas, x1, saturateToInt32(y1), x2, saturateToInt32(y2), check_);
        image::drawLine(canvas, x2, saturateToInt32(y2), x3, saturateToInt32(y3), check_);
    }
}

}  // namespace lumo::zaf
