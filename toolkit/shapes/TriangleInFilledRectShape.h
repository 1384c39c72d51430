#pragma once
// A bordered rectangle with a filled triangle in a box inside it: the arrow
// of a scroll button or a drop-down list.

#include "toolkit/shapes/FilledRectShape.h"

namespace lumo::zaf {

class TriangleInFilledRectShape : public FilledRectShape {
public:
    struct Triangle {
        image::ColorARGB color = 0xFF000000u;
        std::int32_t margin = 1;  // free space around the triangle's box
        std::int32_t width = 12;
        std::int32_t height = 12;
        // 0 apex up, 1 right, 2 down, 3 left; any other value draws no triangle.
        std::int32_t direction = 0;
        // Place of the box: 0 left/top, 1 centre, 2 right/bottom.
        std::int32_t alignX = 1;
        std::int32_t alignY = 1;
    };

    TriangleInFilledRectShape(const SideColors& colors, const Insets& insets, const Insets& borderWidths,
                              const Triangle& triangle)
        : FilledRectShape(colors, insets, borderWidths), triangle_(triangle) {}

    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    std::int32_t getMinWidth() override { return minSide(triangle_.width); }
    std::int32_t getMinHeight() override { return minSide(triangle_.height); }

private:
    std::int32_t minSide(std::int32_t box) const {
        return saturateToInt32(std::int64_t{box} + 2 * std::int64_t{triangle_.margin} + 2);
    }
    void drawTriangle(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) const;

    Triangle triangle_;
};

}  // namespace lumo::zaf
