/*
 * Forwards each Shape call to two shared shapes in order, bottom then top, with the same rectangle
 * and opacity, so the top one paints over the bottom one. A hit on either shape is a hit, and the
 * size limits combine to what both shapes accept.
 */
#include "toolkit/shapes/CompositeShape.h"

#include <algorithm>
#include <utility>

namespace lumo::zaf {

CompositeShape::CompositeShape(const Insets& insets, std::shared_ptr<Shape> bottom, std::shared_ptr<Shape> top)
    : insets_(insets), bottom_(std::move(bottom)), top_(std::move(top)) {}

void CompositeShape::attach() {
    // Both shapes get each attach and detach, so a shape that counts its users sees one call per
    // user of this composite.
    bottom_->attach();
    top_->attach();
}

void CompositeShape::detach() {
    bottom_->detach();
    top_->detach();
}

void CompositeShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    bottom_->draw(canvas, rect, opacity);
    top_->draw(canvas, rect, opacity);
}

bool CompositeShape::hitTest(std::int32_t x, std::int32_t y, const Rect& rect) {
    // Short-circuits: the top shape is asked only when the bottom one misses.
    return bottom_->hitTest(x, y, rect) || top_->hitTest(x, y, rect);
}

// Example: minimum widths 10 and 24 give 24, and maximum widths kUnbounded and 40 give 40.
std::int32_t CompositeShape::getMinWidth() { return std::max(bottom_->getMinWidth(), top_->getMinWidth()); }
std::int32_t CompositeShape::getMinHeight() { return std::max(bottom_->getMinHeight(), top_->getMinHeight()); }
std::int32_t CompositeShape::getMaxWidth() { return std::min(bottom_->getMaxWidth(), top_->getMaxWidth()); }
std::int32_t CompositeShape::getMaxHeight() { return std::min(bottom_->getMaxHeight(), top_->getMaxHeight()); }

}  // namespace lumo::zaf
