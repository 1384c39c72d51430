/*
 * Reads a text label's renderer, colour, alignment and line spacing from its style once, at
 * construction. It draws the string aligned inside the content rectangle and sizes itself from the
 * measured text. A label without a renderer, or with an empty content area, draws only its
 * background.
 */
#include "toolkit/widgets/TextLabel.h"

#include <utility>

#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"

namespace lumo::zaf {
namespace {

// The value of a plain number, else the fallback.
std::int32_t numberOr(const UIComponent* component, std::string_view name, std::int32_t fallback) {
    const LayoutProperty p = getStyleLayoutProperty(component, name, LayoutProperty{});
    // Only a plain number is used; pixels and other kinds fall back.
    return p.kind == LayoutProperty::kNumber ? p.value : fallback;
}

}  // namespace

TextLabel::TextLabel(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    renderer_ = getStyleTextRenderer(this, "text-renderer");
    // The fallback goes through int32 and back, so the colour bits stay unchanged.
    color_ = static_cast<image::ColorARGB>(numberOr(this, "text-color", static_cast<std::int32_t>(0xFF000000u)));
    alignHorizontal_ = numberOr(this, "text-align-hor", 0);
    alignVertical_ = numberOr(this, "text-align-ver", 0);
    const LayoutProperty space = getStyleLayoutProperty(this, "text-line-space", LayoutProperty{});
    // Line spacing is taken only in pixels; otherwise the default of 2 stays.
    if (space.kind == LayoutProperty::kPixels) lineSpacing_ = space.value;
    // Visible from the start, and clicks pass through to what lies below.
    setVisible(true);
    setMouseTransparent(true);
}

void TextLabel::setText(std::u16string text) {
    text_ = std::move(text);
    // Only repaints; the preferred size is read again only when layout asks for it.
    invalidate();
}

void TextLabel::paintSelf(screen2d::Canvas& canvas) {
    UIComponentWithBG::paintSelf(canvas);
    if (!hasFiniteViewInsets() || !renderer_) return;
    const Rect content = contentRect(*this);
    if (content.isEmpty()) return;
    renderer_->setColor(color_);
    renderer_->drawAlignedText(*canvas.getImage(), content, text_, lineSpacing_, alignHorizontal_, alignVertical_, 0,
                               0);
}

Size TextLabel::getPreferredSize() {
    const Size measured = measureTextSize(renderer_.get(), text_, lineSpacing_);
    return fitPreferredSize(measured.width, measured.height);
}

}  // namespace lumo::zaf
