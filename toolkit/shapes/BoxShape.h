#pragma once
// The drawn shapes that answer hits over their whole rectangle and take any
// size: bordered, round, checked and circle rectangles.

#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class BoxShape : public Shape {
public:
    explicit BoxShape(const Insets& insets) : insets_(insets) {}

    // x <= px < x + w and y <= py < y + h.
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override { return rect.containsPoint(x, y); }
    std::int32_t getMaxWidth() override { return kUnbounded; }
    std::int32_t getMaxHeight() override { return kUnbounded; }
    Insets getInsets() override { return insets_; }

private:
    Insets insets_;
};

}  // namespace lumo::zaf
