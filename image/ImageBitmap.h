#pragma once
// An image whose pixels can be addressed directly.
//
// Pixel (x, y), raw coordinates, lies at origin + y * pitch + x * bytesPerPixel.
// pitch is the signed step from one row to the next: negative for bottom-up
// storage, whose origin is then the last row of the block. Rows may be padded
// (|pitch| >= width * bytesPerPixel). All of an image's rows lie inside its
// memory block; crop only moves the origin and shrinks the extent inside it.

#include <cstddef>
#include <cstdint>

#include "image/ColorARGB.h"
#include "image/Image.h"

namespace lumo::image {

class ImageBitmap : public Image {
public:
    ImageBitmap(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
                std::int32_t offsetX, std::int32_t offsetY, std::int32_t pitch, std::int32_t bytesPerPixel);

    bool isBitmap() const override { return true; }
    std::uint8_t* getPixelAddress(std::int32_t x, std::int32_t y) const override {
        return origin_ + static_cast<std::ptrdiff_t>(y) * pitch_ + static_cast<std::ptrdiff_t>(x) * bytesPerPixel_;
    }
    std::int32_t getPitch() const override { return pitch_; }
    std::int32_t getBytesPerPixel() const override { return bytesPerPixel_; }
    // The rectangle is cut to the image; the whole image changes nothing, an
    // empty cut makes the image 0 x 0 (origin kept), anything else moves the
    // origin to the rectangle's top-left pixel and takes its size. The offset
    // is kept; the clip rectangle is cut to the new bounds, so that drawing can
    // never reach pixels the crop removed.
    void crop(const Rect& rect) override;

    // Stores value in every pixel of the rectangle (drawing coordinates,
    // clipped like a fill): a 24-bit image takes its blue, green and red, a
    // 32-bit image the whole value, an 8-bit coverage image the grey value
    // (2 * red + 4 * green + blue) / 7; other formats are left unchanged.
    void setRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB value);

    // True when every pixel of the image lies inside its own memory block
    // (false for a view without a block). Loaders that build an image around
    // data they have read check it before handing the image out.
    bool liesInMemory() const;

    struct Layout {
        std::int32_t pitch;
        std::size_t bytes;
    };
    // Rows of width * bytesPerPixel bytes padded to a power-of-two alignment,
    // and the block size for height rows. Negative sides, a bad alignment, a
    // pitch past int32 or a size past ptrdiff_t throw ImageSizeError.
    static Layout computeLayout(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                std::int32_t alignment);

protected:
    // A zero-filled (when clear is set) top-down block for a layout.
    static ImageMemoryPtr allocatePixels(const Layout& layout, bool clear);
    // Copies every raw pixel of source onto the same raw pixel of this image
    // (both of one format and size), then its offset and clip rectangle.
    void copyContentFrom(const ImageBitmap& source);

    std::int32_t pitch_;
    std::int32_t bytesPerPixel_;
};

}  // namespace lumo::image
