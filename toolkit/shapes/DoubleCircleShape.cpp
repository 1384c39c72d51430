/*
 * Draws two concentric circles whose centre lies margin plus outer radius right of the rectangle's
 * left edge, at its vertical middle. Each circle is filled and then outlined, and fully
 * transparent colours are skipped.
 */
#include "toolkit/shapes/DoubleCircleShape.h"

#include "image/shapes/Shapes.h"

namespace lumo::zaf {

void DoubleCircleShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t) {
    // The sums are done in 64 bits and then saturated, so a rectangle near the int32 limits cannot
    // wrap the centre.
    const std::int32_t cx = saturateToInt32(std::int64_t{rect.x} + margin_ + outerRadius_);
    const std::int32_t cy = saturateToInt32(std::int64_t{rect.y} + rect.height / 2);
    if (hasAlpha(colors_.outerFill)) image::fillCircle(canvas, cx, cy, outerRadius_, colors_.outerFill);
    if (hasAlpha(colors_.outerLine)) image::drawCircle(canvas, cx, cy, outerRadius_, colors_.outerLine);
    if (hasAlpha(colors_.innerFill)) image::fillCircle(canvas, cx, cy, innerRadius_, colors_.innerFill);
    if (hasAlpha(colors_.innerLine)) image::drawCircle(canvas, cx, cy, innerRadius_, colors_.innerLine);
}

}  // namespace lumo::zaf
