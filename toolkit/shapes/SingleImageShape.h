#pragma once
// One image, not scaled, placed in the rectangle by its alignment. The image
// is loaded on the first attach and dropped on the last detach; in between
// the shape reports the image's size as both its minimum and maximum.

#include <memory>

#include "image/Image.h"
#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class SingleImageShape : public Shape {
public:
    // threshold: the least pixel alpha that counts as a hit. align: 0
    // left/top, 1 centre, 2 right/bottom.
    SingleImageShape(std::int32_t imageId, const Insets& insets, std::int32_t thresholdOpacity, std::int32_t alignX,
                     std::int32_t alignY)
        : imageId_(imageId), insets_(insets), threshold_(thresholdOpacity), alignX_(alignX), alignY_(alignY) {}

    void attach() override;
    void detach() override;
    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override;
    std::int32_t getMinWidth() override;
    std::int32_t getMinHeight() override;
    std::int32_t getMaxWidth() override { return getMinWidth(); }
    std::int32_t getMaxHeight() override { return getMinHeight(); }
    Insets getInsets() override { return insets_; }

private:
    std::int32_t imageId_;
    Insets insets_;
    std::int32_t threshold_;
    std::int32_t attachCount_ = 0;
    std::shared_ptr<image::Image> image_;
    std::int32_t alignX_;
    std::int32_t alignY_;
};

// Alpha of the image pixel at drawing coordinates (x, y); 0 outside it and
// for images that are not bitmaps.
std::int32_t imageAlphaAt(const image::Image* image, std::int32_t x, std::int32_t y);

}  // namespace lumo::zaf
