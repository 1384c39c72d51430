#pragma once
// One shape drawn over another in the same rectangle. Its limits are those
// both shapes accept: the larger minimum and the smaller maximum.

#include <memory>

#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class CompositeShape : public Shape {
public:
    // Both shapes are required.
    CompositeShape(const Insets& insets, std::shared_ptr<Shape> bottom, std::shared_ptr<Shape> top);

    void attach() override;
    void detach() override;
    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override;
    std::int32_t getMinWidth() override;
    std::int32_t getMinHeight() override;
    std::int32_t getMaxWidth() override;
    std::int32_t getMaxHeight() override;
    Insets getInsets() override { return insets_; }

private:
    Insets insets_;
    std::shared_ptr<Shape> bottom_;
    std::shared_ptr<Shape> top_;
};

}  // namespace lumo::zaf
