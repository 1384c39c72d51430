#include "textpres/textarea/InlineImage.h"

#include <algorithm>

namespace tov::textarealayer {

InlineImage::InlineImage(std::int32_t imageId, std::shared_ptr<lumo::image::Image> image, std::int32_t descent,
                         std::int32_t em, std::int32_t mode, bool vertical, lumo::Rect* dirty)
    : Inline(dirty, vertical), imageId_(imageId), image_(std::move(image)) {
    const lumo::Rect r = imageRect();
    // Along and across the line.
    const std::int64_t alongStart = vertical ? r.y : r.x, alongSize = vertical ? r.height : r.width;
    const std::int64_t acrossStart = vertical ? r.x : r.y, acrossSize = vertical ? r.width : r.height;
    advance = lumo::saturateToInt32(std::max<std::int64_t>(alongSize + alongStart, 0));
    height = lumo::saturateToInt32(acrossStart > 0 ? acrossSize + acrossStart : acrossSize);
    ascent = lumo::saturateToInt32(std::int64_t{height} - descent);
    code = lumo::textlayout::kCodeObject;
    breakClass = 0;
    this->em = em;
    verticalAlign = mode;
}

lumo::Rect InlineImage::imageRect() const {
    if (!image_) return lumo::Rect{};
    return image_->getDrawingBounds();
}

lumo::Rect InlineImage::imageBox() const {
    const lumo::Rect r = imageRect();
    if (r.isEmpty()) return lumo::Rect{};
    // Horizontal: the origin ascent above the baseline. Vertical: the picture's
    // far side ascent right of the baseline, so that it lies across the line
    // as the horizontal one does.
    return isVertical() ? r.translated(std::int64_t{ascent} - r.width, 0) : r.translated(0, -std::int64_t{ascent});
}

void InlineImage::draw(lumo::image::ImageBitmap& canvas, std::int32_t x, std::int32_t y, int pass) const {
    if (pass != 2 || !image_) return;
    const lumo::Rect at = imageBox().translated(x, y);
    const lumo::Rect whole = imageRect();
    canvas.drawImage(image_.get(), at.x, at.y, whole.x, whole.y, whole.width, whole.height);
}

}  // namespace tov::textarealayer
