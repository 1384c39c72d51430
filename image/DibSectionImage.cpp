/*
 * Builds a zero-filled, top-down 24-bit image with rows padded to 4 bytes, and a failed create
 * leaves no image behind.
 */
#include "image/DibSectionImage.h"

#include <new>

namespace lumo::image {

bool DibSectionImage::create(std::int32_t width, std::int32_t height) {
    release();
    if (width <= 0 || height <= 0) return false;
    try {
        image_ = ImageBRGB::create(width, height, 4, false);
    } catch (const std::bad_alloc&) {
        image_.reset();
    }
    return image_ != nullptr;
}

}  // namespace lumo::image
