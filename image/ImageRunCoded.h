#pragma once
// The run-coded formats: pixel data kept as the image files store it, not
// addressable pixel by pixel (getPixelAddress is null, pitch and bytes per
// pixel 0, no clone, crop does nothing). The drawing kernels read the codes.
//
// The memory block begins with one int32 per row, the byte offset of that
// row's code from the start of the block. A row's code is a little-endian
// uint16 run count followed by the runs:
// - ImageCRGB run: uint16 transparent pixels to skip, uint16 n opaque pixels,
//   then n pixels of 3 bytes (blue, green, red).
// - ImageCARGB run: one uint16 code, n = its low 14 bits. Bit 15 clear: n
//   transparent pixels, no bytes follow. Bit 15 set, bit 14 clear: n opaque
//   pixels of 3 bytes (blue, green, red). Both set: n pixels of 4 bytes (blue,
//   green, red, alpha), blended by their alpha.
// The origin is normally the start of the block; getMemory().size() bounds
// every offset the codes may hold.

#include "image/Image.h"

namespace lumo::image {

class ImageCRGB : public Image {
public:
    using Image::Image;
    std::int32_t getType() const override { return kImageTypeCRGB; }
};

class ImageCARGB : public Image {
public:
    using Image::Image;
    std::int32_t getType() const override { return kImageTypeCARGB; }
};

}  // namespace lumo::image
