#pragma once
// A square box at the left of the rectangle, centred vertically, with
// one-pixel sides and an optional check mark: the look of a check box.

#include "toolkit/shapes/BoxShape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class CheckedRectShape : public BoxShape {
public:
    CheckedRectShape(const SideColors& colors, image::ColorARGB checkColor, std::int32_t boxSize,
                     std::int32_t boxMargin, const Insets& insets)
        : BoxShape(insets), colors_(colors), check_(checkColor), boxSize_(boxSize), boxMargin_(boxMargin) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    std::int32_t getMinWidth() override { return minSide(); }
    std::int32_t getMinHeight() override { return minSide(); }

private:
    std::int32_t minSide() const { return saturateToInt32(std::int64_t{boxSize_} + 2 * std::int64_t{boxMargin_}); }

    SideColors colors_;
    image::ColorARGB check_;
    std::int32_t boxSize_;
    std::int32_t boxMargin_;
};

}  // namespace lumo::zaf
