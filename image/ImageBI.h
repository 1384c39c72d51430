#pragma once
// 8-bit indexed bitmap: each byte indexes the image's own palette of 256
// colours 0xAARRGGBB. The palette belongs to the object, not to the pixel
// memory. ImageBI has no clone.

#include <array>
#include <memory>

#include "image/ImageBitmap.h"

namespace lumo::image {

class ImageBI : public ImageBitmap {
public:
    using Palette = std::array<ColorARGB, 256>;

    // palette: count entries of 4 bytes (red, green, blue, ignored); the first
    // min(count, 256) become opaque colours, the rest stay 0. A null palette
    // or a count of 0 or less leaves all 256 entries 0.
    ImageBI(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height, std::int32_t offsetX,
            std::int32_t offsetY, std::int32_t pitch, std::int32_t bytesPerPixel, const std::uint8_t* palette,
            std::int32_t count);

    // As ImageBS::create, with all palette entries 0.
    static std::unique_ptr<ImageBI> create(std::int32_t width, std::int32_t height);

    std::int32_t getType() const override { return kImageTypeBI; }

    const Palette& getPalette() const { return palette_; }
    Palette& getPalette() { return palette_; }

private:
    Palette palette_{};
};

}  // namespace lumo::image
