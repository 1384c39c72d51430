#pragma once
// A square box at the left of the rectangle, centred vertically, with
// one-pixel sides and an optional check mark: the look of a check box.

#include "toolkit/shapes/Shape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class CheckedRectShape : public Shape {
public:
    CheckedRectShape(const SideColors& colors, image::ColorARGB checkColor, std::int32_t boxSize,
                     std::int32_t boxMargin, const Insets& insets)
        : colors_(colors), check_(checkColor), boxSize_(boxSize), boxMargin_(boxMargin), insets_(insets) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override { return hitsRect(x, y, rect); }
    std::int32_t getMinWidth() override { return minSide(); }
    std::int32_t getMinHeight() override { return minSide(); }
    std::int32_t getMaxWidth() override { return kUnbounded; }
    std::int32_t getMaxHeight() override { return kUnbounded; }
    Insets getInsets() override { return insets_; }

private:
    std::int32_t minSide() const { return saturateToInt32(std::int64_t{boxSize_} + 2 * std::int64_t{boxMargin_}); }

    SideColors colors_;
    image::ColorARGB check_;
    std::int32_t boxSize_;
    std::int32_t boxMargin_;
    Insets insets_;
};

}  // namespace lumo::zaf
