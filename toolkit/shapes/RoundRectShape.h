#pragma once
// A rectangle with anti-aliased round corners: the body inside the border,
// then a border ring whose straight sides take their side colours and whose
// corner arcs are split between the two sides they join.

#include "toolkit/shapes/Shape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class RoundRectShape : public Shape {
public:
    RoundRectShape(const SideColors& colors, const Insets& insets, std::int32_t borderWidth, std::int32_t borderRadius)
        : colors_(colors), insets_(insets), borderWidth_(borderWidth), borderRadius_(borderRadius) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override { return hitsRect(x, y, rect); }
    std::int32_t getMinWidth() override { return 2; }
    std::int32_t getMinHeight() override { return 2; }
    std::int32_t getMaxWidth() override { return kUnbounded; }
    std::int32_t getMaxHeight() override { return kUnbounded; }
    Insets getInsets() override { return insets_; }

private:
    SideColors colors_;
    Insets insets_;
    std::int32_t borderWidth_;
    std::int32_t borderRadius_;
};

}  // namespace lumo::zaf
