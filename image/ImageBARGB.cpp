/*
 * Creates and copies 32-bit blue, green, red, alpha bitmaps whose rows are packed at 4 bytes a
 * pixel.
 */
#include "image/ImageBARGB.h"

namespace lumo::image {

std::unique_ptr<ImageBARGB> ImageBARGB::create(std::int32_t width, std::int32_t height, bool clear) {
    const std::optional<Layout> layout = computeLayout(width, height, 4, 1);
    if (!layout) return nullptr;
    ImageMemoryPtr memory = allocatePixels(*layout, clear);
    std::uint8_t* origin = memory.get();
    return std::make_unique<ImageBARGB>(std::move(memory), origin, width, height, 0, 0, layout->pitch, 4);
}

std::unique_ptr<Image> ImageBARGB::clone() const {
    // The copy is cleared first and then filled from this image, and a refused size gives null.
    std::unique_ptr<ImageBARGB> copy = create(width_, height_, true);
    if (copy) copy->copyContentFrom(*this);
    return copy;
}

}  // namespace lumo::image
