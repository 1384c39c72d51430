/*
 * Builds zero-filled, top-down 8-bit images with rows aligned to 4 bytes, and clones one by
 * creating an image of the same size and copying its pixels, offset and clip into it.
 */
#include "image/ImageBS.h"

namespace lumo::image {

std::unique_ptr<ImageBS> ImageBS::create(std::int32_t width, std::int32_t height) {
    const std::optional<Layout> layout = computeLayout(width, height, 1, 4);
    if (!layout) return nullptr;
    ImageMemoryPtr memory = allocatePixels(*layout, true);
    std::uint8_t* origin = memory.get();
    return std::make_unique<ImageBS>(std::move(memory), origin, width, height, 0, 0, layout->pitch, 1);
}

std::unique_ptr<Image> ImageBS::clone() const {
    std::unique_ptr<ImageBS> copy = create(width_, height_);
    // If create refuses the size, the clone is null.
    if (copy) copy->copyContentFrom(*this);
    return copy;
}

}  // namespace lumo::image
