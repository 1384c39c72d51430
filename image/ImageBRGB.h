#pragma once
// 24-bit bitmap: 3 bytes a pixel in the order blue, green, red; no alpha. The
// format of the screen and of layer composition.

#include <memory>

#include "image/ImageBitmap.h"

namespace lumo::image {

class ImageBRGB : public ImageBitmap {
public:
    using ImageBitmap::ImageBitmap;

    // A zero-filled image with pitch (width * 3 + alignment - 1) & -alignment
    // (alignment a power of two: 1 packs rows tightly, 4 pads them as device
    // bitmaps want). bottomUp stores raw row 0 as the last row of the block,
    // with a negative pitch. Null for a size the image model refuses (see
    // kMaxImageSide) or a bad alignment; allocation failure throws std::bad_alloc.
    static std::unique_ptr<ImageBRGB> create(std::int32_t width, std::int32_t height, std::int32_t alignment,
                                             bool bottomUp);

    std::int32_t getType() const override { return kImageTypeBRGB; }
    std::int32_t getChannelMask() const override { return 1; }
    // A tightly packed top-down copy, whatever this image's padding or orientation.
    std::unique_ptr<Image> clone() const override;
};

}  // namespace lumo::image
