#pragma once
// 8-bit single-channel bitmap: a coverage or mask value 0..255 a pixel
// (glyphs, masks, transition rules).

#include <memory>

#include "image/ImageBitmap.h"

namespace lumo::image {

class ImageBS : public ImageBitmap {
public:
    using ImageBitmap::ImageBitmap;

    // Rows padded to 4 bytes (pitch (width + 3) & ~3), top-down, zero-filled;
    // null for a size the image model refuses.
    static std::unique_ptr<ImageBS> create(std::int32_t width, std::int32_t height);

    std::int32_t getType() const override { return kImageTypeBS; }
    std::unique_ptr<Image> clone() const override;
};

}  // namespace lumo::image
