/*
 * Loads the image for its id when the first user attaches and drops it when the last one detaches,
 * counting users in between. Drawing, hit testing and size queries use whatever image is held at
 * that moment. While none is held, nothing is drawn, the whole rectangle hits and the minimum size
 * is zero.
 */
#include "toolkit/shapes/SingleImageShape.h"

#include <algorithm>

#include "image/shapes/PixelAccess.h"
#include "toolkit/image/ImageLoader.h"

namespace lumo::zaf {

std::int32_t imageAlphaAt(const image::Image* image, std::int32_t x, std::int32_t y) {
    const auto* bitmap = dynamic_cast<const image::ImageBitmap*>(image);
    // Only bitmaps give pixel alpha here; any other image reports 0 and so never reaches a
    // positive threshold.
    return bitmap ? image::getPixelAlpha(*bitmap, x, y) : 0;
}

void SingleImageShape::attach() {
    if (++attachCount_ == 1) image_ = loadImage(imageId_);
}

void SingleImageShape::detach() {
    // A detach without a matching attach is ignored, so the count never goes negative.
    if (attachCount_ <= 0) return;
    if (--attachCount_ == 0) image_.reset();
}

void SingleImageShape::draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    if (!image_) return;
    // Alignment 0, 1 or 2 moves the image by none, half or all of the free space. Example: width
    // 100, image 40 and align 1 give rect.x + 30.
    const std::int64_t x = rect.x + (std::int64_t{rect.width} - image_->getWidth()) * alignX_ / 2;
    const std::int64_t y = rect.y + (std::int64_t{rect.height} - image_->getHeight()) * alignY_ / 2;
    canvas.drawImageAt(image_.get(), saturateToInt32(x), saturateToInt32(y), opacity);
}

bool SingleImageShape::hitTest(std::int32_t x, std::int32_t y, const Rect& rect) {
    if (!rect.containsPoint(x, y)) return false;
    if (!image_) return true;
    // Relative to the rectangle's corner, whatever the alignment.
    return imageAlphaAt(image_.get(), x - rect.x, y - rect.y) >= threshold_;
}

std::int32_t SingleImageShape::getMinWidth() {
    if (!image_) return 0;
    // A negative X offset adds its size: an offset of -3 on a 20-wide image gives 23. A positive
    // offset adds nothing.
    return saturateToInt32(std::int64_t{image_->getWidth()} + std::max(-std::int64_t{image_->getOffsetX()}, std::int64_t{0}));
}

std::int32_t SingleImageShape::getMinHeight() {
    if (!image_) return 0;
    return saturateToInt32(std::int64_t{image_->getHeight()} + std::max(-std::int64_t{image_->getOffsetY()}, std::int64_t{0}));
}

}  // namespace lumo::zaf
