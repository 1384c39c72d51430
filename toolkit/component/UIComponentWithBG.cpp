/*
 * Adds an optional background shape, taken from the style, to a UIComponent. The shape stays
 * attached while it is held and is detached when replaced or destroyed. Painting, hit tests, view
 * insets and the minimum preferred size all go through it.
 */
#include "toolkit/component/UIComponentWithBG.h"

#include <algorithm>
#include <utility>

#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"

namespace lumo::zaf {

UIComponentWithBG::UIComponentWithBG(imagecompo::Component* parent, std::string id, std::string styleClass,
                                     std::string typeName)
    : UIComponent(parent, std::move(id), std::move(styleClass), std::move(typeName)) {
    // Read after the base constructor has joined the parent and matched the style rules.
    backgroundOpacity_ = getStyleLayoutProperty(this, "background-shape-opacity",
                                                LayoutProperty{LayoutProperty::kNumber, 255});
    if (std::shared_ptr<Shape> shape = getStyleShape(this, "background-shape")) setBackground(std::move(shape));
}

UIComponentWithBG::~UIComponentWithBG() { releaseBackground(); }

void UIComponentWithBG::setBackground(std::shared_ptr<Shape> shape) {
    // Releasing first detaches the previous shape even when the new shape is null.
    releaseBackground();
    background_ = std::move(shape);
    if (background_) background_->attach();
}

void UIComponentWithBG::releaseBackground() {
    if (!background_) return;
    background_->detach();
    background_.reset();
}

std::int32_t UIComponentWithBG::getBackgroundOpacity() const {
    return backgroundOpacity_.kind == LayoutProperty::kNumber ? std::clamp(backgroundOpacity_.value, 0, 255) : 255;
}

void UIComponentWithBG::paintSelf(screen2d::Canvas& canvas) {
    if (!background_) return;
    // The two opacities multiply: 128 and 255 give 128, while 128 and 128 give 16384 / 255, which
    // is 64.
    background_->draw(*canvas.getImage(), getBounds(), getBackgroundOpacity() * getOpacity() / 255);
}

bool UIComponentWithBG::acceptsPoint(std::int32_t x, std::int32_t y) {
    // Without a shape, any point inside the bounds takes the hit.
    return background_ ? background_->hitTest(x, y, getBounds()) : getBounds().containsPoint(x, y);
}

Insets UIComponentWithBG::getViewInsets() { return background_ ? background_->getInsets() : Insets{}; }

Size UIComponentWithBG::fitPreferredSize(std::int32_t contentWidth, std::int32_t contentHeight) {
    Size size;
    // With unbounded view insets the size stays 0 by 0 until the shape's minimum raises it.
    if (hasFiniteViewInsets()) {
        const Insets p = getPaddingInsets(getAvailableSize());
        size = Size{saturateToInt32(std::int64_t{contentWidth} + p.left + p.right),
                    saturateToInt32(std::int64_t{contentHeight} + p.top + p.bottom)};
    }
    if (background_) {
        size.width = std::max(size.width, background_->getMinWidth());
        size.height = std::max(size.height, background_->getMinHeight());
    }
    return size;
}

}  // namespace lumo::zaf
