#pragma once
// A toolkit component drawn by a background shape. The shape paints the
// component, answers its hit tests, adds its insets to the padding and
// bounds the preferred size from below.

#include <memory>

#include "toolkit/component/UIComponent.h"
#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class UIComponentWithBG : public UIComponent {
public:
    UIComponentWithBG(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName);
    ~UIComponentWithBG() override;

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    bool acceptsPoint(std::int32_t x, std::int32_t y) override;
    Size getPreferredSize() override { return fitPreferredSize(0, 0); }
    Insets getViewInsets() override;

    // Attaches the shape; the previous one is detached.
    void setBackground(std::shared_ptr<Shape> shape);
    void releaseBackground();
    // The shape's own opacity, 0 to 255 (the style's "background-shape-opacity"
    // until set); takes effect at the next painting.
    void setBackgroundOpacity(std::int32_t opacity) { backgroundOpacity_ = LayoutProperty{LayoutProperty::kNumber, opacity}; }
    // 255 when the style gives no plain number.
    std::int32_t getBackgroundOpacity() const;
    // The content size with the padding insets around it (nothing when the
    // view insets are unbounded), at least the shape's minimum.
    Size fitPreferredSize(std::int32_t contentWidth, std::int32_t contentHeight);

private:
    std::shared_ptr<Shape> background_;
    LayoutProperty backgroundOpacity_;
};

}  // namespace lumo::zaf
