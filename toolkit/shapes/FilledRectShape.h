#pragma once
// A rectangle with a border of its own width and colour on each side. The
// top and bottom bands span the whole width, the side bands lie between them,
// and bands wider than half the rectangle stop at its centre line, so no
// pixel is drawn twice.

#include "toolkit/shapes/Shape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class FilledRectShape : public Shape {
public:
    // borderWidths: left, top, right and bottom band widths.
    FilledRectShape(const SideColors& colors, const Insets& insets, const Insets& borderWidths)
        : colors_(colors), insets_(insets), borders_(borderWidths) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override { return hitsRect(x, y, rect); }
    std::int32_t getMinWidth() override { return 2; }
    std::int32_t getMinHeight() override { return 2; }
    std::int32_t getMaxWidth() override { return kUnbounded; }
    std::int32_t getMaxHeight() override { return kUnbounded; }
    Insets getInsets() override { return insets_; }

protected:
    void drawBands(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) const;

private:
    SideColors colors_;
    Insets insets_;
    Insets borders_;
};

}  // namespace lumo::zaf
