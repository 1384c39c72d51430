#pragma once
// A rectangle with a border of its own width and colour on each side. The
// top and bottom bands span the whole width, the side bands lie between them,
// and bands wider than half the rectangle stop at its centre line, so no
// pixel is drawn twice.

#include "toolkit/shapes/BoxShape.h"
#include "toolkit/shapes/SideColors.h"

namespace lumo::zaf {

class FilledRectShape : public BoxShape {
public:
    // borderWidths: left, top, right and bottom band widths.
    FilledRectShape(const SideColors& colors, const Insets& insets, const Insets& borderWidths)
        : BoxShape(insets), colors_(colors), borders_(borderWidths) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    std::int32_t getMinWidth() override { return 2; }
    std::int32_t getMinHeight() override { return 2; }

protected:
    void drawBands(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) const;

private:
    SideColors colors_;
    Insets borders_;
};

}  // namespace lumo::zaf
