/*
 * Creates 24-bit bitmaps, top-down or bottom-up, and makes packed top-down copies of them.
 */
#include "image/ImageBRGB.h"

namespace lumo::image {

std::unique_ptr<ImageBRGB> ImageBRGB::create(std::int32_t width, std::int32_t height, std::int32_t alignment,
                                             bool bottomUp) {
    const std::optional<Layout> layout = computeLayout(width, height, 3, alignment);
    if (!layout) return nullptr;
    ImageMemoryPtr memory = allocatePixels(*layout, true);
    std::uint8_t* origin = memory.get();
    std::int32_t pitch = layout->pitch;
    if (bottomUp) {
        // An image without rows keeps its origin at the block: there is no last row.
        if (height > 0) origin += static_cast<std::ptrdiff_t>(height - 1) * layout->pitch;
        // A negative pitch walks upward from the last row: with height 3 and pitch 12, raw row 0
        // sits at byte 24 and row 1 at byte 12.
        pitch = -layout->pitch;
    }
    return std::make_unique<ImageBRGB>(std::move(memory), origin, width, height, 0, 0, pitch, 3);
}

std::unique_ptr<Image> ImageBRGB::clone() const {
    std::unique_ptr<ImageBRGB> copy = create(width_, height_, 1, false);
    // The copy gets alignment 1 and top-down rows, whatever this image's own layout is.
    if (copy) copy->copyContentFrom(*this);
    return copy;
}

}  // namespace lumo::image
