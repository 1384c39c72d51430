#pragma once
// An image resource placed in the text like a character. Its extent comes
// from the image's own rectangle (whose origin may lie inside the picture):
// the advance is the part right of (below, in vertical text) the origin, the
// height across the line the whole picture or the part past the origin, and
// descent of it hangs below the baseline (left of it, in vertical text).

#include <cstdint>
#include <memory>

#include "image/Image.h"
#include "textpres/textarea/Inline.h"

namespace tov::textarealayer {

class InlineImage final : public Inline {
public:
    // image may be null (an index that names no image): the item then has no
    // extent but its ascent of -descent, and draws nothing.
    InlineImage(std::int32_t imageId, std::shared_ptr<lumo::image::Image> image, std::int32_t descent,
                std::int32_t em, std::int32_t mode, bool vertical, lumo::Rect* dirty);

    // Pass 2 only: the whole image, its origin ascent away from the baseline.
    void draw(lumo::image::ImageBitmap& canvas, std::int32_t x, std::int32_t y, int pass) const override;
    lumo::Rect getBounds() const override { return atPen(imageBox(), *this); }

    std::int32_t imageId() const { return imageId_; }
    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

private:
    // The image's rectangle (x0, y0, w, h): its top-left pixel relative to
    // its origin.
    lumo::Rect imageRect() const;
    // Where the picture lies relative to the pen point.
    lumo::Rect imageBox() const;

    std::int32_t imageId_;
    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov::textarealayer
