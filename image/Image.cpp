/*
 * Holds the size check with its warning, the root constructor and the base versions of the format
 * hooks.
 */
#include "image/Image.h"

#include "platform/log/Log.h"

namespace lumo::image {

bool acceptImageSize(std::int64_t width, std::int64_t height) {
    if (isImageSizeAllowed(width, height)) return true;
    log::write(log::kLevelWarning,
               u"An image of %I64d x %I64d pixels is refused: images are at most %d pixels a side and %I64d in all.",
               width, height, kMaxImageSide, kMaxImagePixels);
    return false;
}

// The clip starts as the whole image, so a new image may write anywhere inside its bounds.
Image::Image(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
             std::int32_t offsetX, std::int32_t offsetY)
    : memory_(std::move(memory)),
      origin_(origin),
      width_(width),
      height_(height),
      offsetX_(offsetX),
      offsetY_(offsetY),
      clip_{0, 0, width, height} {}

// The extra info goes before the pixel memory (members die in reverse order).
Image::~Image() = default;

// The root has no pixel layout and answers null for any coordinate.
std::uint8_t* Image::getPixelAddress(std::int32_t, std::int32_t) const { return nullptr; }

void Image::crop(const Rect&) {}

// A clip reaching past the image, such as (-5, 0, 20, 20) on a 10 x 10 image, yields (0, 0, 10,
// 10).
Rect Image::getWritableRect() const {
    Rect out;
    return intersectRects(out, clip_, getBounds());
}

}  // namespace lumo::image
