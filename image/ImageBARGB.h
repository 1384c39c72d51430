#pragma once
// 32-bit bitmap: 4 bytes a pixel in the order blue, green, red, alpha (one
// little-endian 0xAARRGGBB value); alpha is straight, not premultiplied.

#include <memory>

#include "image/ImageBitmap.h"

namespace lumo::image {

class ImageBARGB : public ImageBitmap {
public:
    using ImageBitmap::ImageBitmap;

    // Pitch width * 4 (no padding), rows top-down. The memory is zero-filled
    // only with clear; otherwise the caller overwrites every pixel. Null for a
    // size the image model refuses.
    static std::unique_ptr<ImageBARGB> create(std::int32_t width, std::int32_t height, bool clear);

    std::int32_t getType() const override { return kImageTypeBARGB; }
    std::int32_t getChannelMask() const override { return 3; }
    std::unique_ptr<Image> clone() const override;
};

}  // namespace lumo::image
