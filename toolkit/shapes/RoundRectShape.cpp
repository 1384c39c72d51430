/*
 * Draws a smooth round rectangle in two steps. The body is filled inset by the border width, with
 * its corner radius reduced by the same amount. Then, when there is a border, a ring is drawn over
 * the full rectangle with colours taken from the sides. All colours have their alpha scaled by the
 * opacity, and an opacity below 1 draws nothing.
 */
#include "toolkit/shapes/RoundRectShape.h"

#include "image/shapes/RoundRect.h"

namespace lumo::zaf {

void RoundRectShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    if (rect.width < 1 || rect.height < 1 || opacity < 1) return;
    const std::int64_t bw = borderWidth_;
    const std::int64_t bodyWidth = std::int64_t{rect.width} - 2 * bw;
    const std::int64_t bodyHeight = std::int64_t{rect.height} - 2 * bw;
    // A border thicker than half the rectangle leaves no body; a negative
    // size would make the fill cover pixels outside the rectangle.
    if (bodyWidth > 0 && bodyHeight > 0) {
        // Example: radius 6 with border 2 fills the body 2 pixels in from every side with radius
        // 4.
        image::fillRoundRectSmooth(canvas, saturateToInt32(rect.x + bw), saturateToInt32(rect.y + bw),
                                   saturateToInt32(bodyWidth), saturateToInt32(bodyHeight),
                                   saturateToInt32(std::int64_t{borderRadius_} - bw),
                                   scaleAlpha(colors_.body, opacity));
    }
    if (borderWidth_ > 0) {
        const image::ColorARGB top = scaleAlpha(colors_.top, opacity);
        const image::ColorARGB right = scaleAlpha(colors_.right, opacity);
        const image::ColorARGB bottom = scaleAlpha(colors_.bottom, opacity);
        const image::ColorARGB left = scaleAlpha(colors_.left, opacity);
        // Three entries per side in the order top, right, bottom, left, with the last top entry
        // closing the ring; how drawRoundRectBorder maps the entries onto the ring is its own
        // rule.
        const image::ColorARGB ring[12] = {top, top, right, right, right, bottom,
                                           bottom, bottom, left, left, left, top};
        image::drawRoundRectBorder(canvas, rect.x, rect.y, rect.width, rect.height, borderRadius_, borderWidth_, ring);
    }
}

}  // namespace lumo::zaf
