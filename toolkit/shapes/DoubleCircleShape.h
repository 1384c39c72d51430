#pragma once
// Two concentric circles at the left of the rectangle, centred vertically,
// each with a fill and an outline: the look of a radio button. The colours
// are drawn as they are, whatever the opacity.

#include "toolkit/shapes/BoxShape.h"

namespace lumo::zaf {

class DoubleCircleShape : public BoxShape {
public:
    struct Colors {
        image::ColorARGB outerLine = 0xFF000000u;
        image::ColorARGB outerFill = 0xFF000000u;
        image::ColorARGB innerLine = 0xFF000000u;
        image::ColorARGB innerFill = 0xFF000000u;
    };

    DoubleCircleShape(const Colors& colors, std::int32_t outerRadius, std::int32_t innerRadius,
                      std::int32_t circleMargin, const Insets& insets)
        : BoxShape(insets), colors_(colors), outerRadius_(outerRadius), innerRadius_(innerRadius),
          margin_(circleMargin) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    std::int32_t getMinWidth() override { return minSide(); }
    std::int32_t getMinHeight() override { return minSide(); }

private:
    std::int32_t minSide() const {
        return saturateToInt32(2 * (std::int64_t{margin_} + outerRadius_) + 1);
    }

    Colors colors_;
    std::int32_t outerRadius_;
    std::int32_t innerRadius_;
    std::int32_t margin_;
};

}  // namespace lumo::zaf
