#pragma once
// A rectangle with anti-aliased round corners: the body inside the border,
// then a border ring whose straight sides take their side colours and whose
// corner arcs are split between the two sides they join.

#include "toolkit/shapes/BoxShape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class RoundRectShape : public BoxShape {
public:
    RoundRectShape(const SideColors& colors, const Insets& insets, std::int32_t borderWidth, std::int32_t borderRadius)
        : BoxShape(insets), colors_(colors), borderWidth_(borderWidth), borderRadius_(borderRadius) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    std::int32_t getMinWidth() override { return 2; }
    std::int32_t getMinHeight() override { return 2; }

private:
    SideColors colors_;
    std::int32_t borderWidth_;
    std::int32_t borderRadius_;
};

}  // namespace lumo::zaf
