/*
 * Implements the directly addressed pixel store: cropping a view inside its block, filling a
 * rectangle in each pixel format, and checking that every row lies inside the block. It also lays
 * out new blocks and allocates them. computeLayout gives the pitch and block size, allocatePixels
 * turns them into memory, and ImageBS::create passes both to the constructor with the block's
 * start as the origin. setRect clips the rectangle, then hands it to setRectRaw, which
 * copyScaleAlphaRaw also calls on rectangles that are already clipped.
 */
#include "image/ImageBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/ClipFunctions.h"

namespace lumo::image {

ImageBitmap::ImageBitmap(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
                         std::int32_t offsetX, std::int32_t offsetY, std::int32_t pitch, std::int32_t bytesPerPixel)
    : Image(std::move(memory), origin, width, height, offsetX, offsetY), pitch_(pitch), bytesPerPixel_(bytesPerPixel) {}

void ImageBitmap::crop(const Rect& rect) {
    // Clamps in 64 bits so that an edge far outside the image cannot wrap, and a negative extent
    // counts as 0. Example: width 100, an edge at -10 gives 0 and an edge at 140 gives 100.
    const auto clampTo = [](std::int64_t v, std::int32_t hi) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::max(hi, 0)));
    };
    const std::int32_t x0 = clampTo(rect.x, width_);
    const std::int32_t y0 = clampTo(rect.y, height_);
    const std::int32_t x1 = clampTo(rect.right(), width_);
    const std::int32_t y1 = clampTo(rect.bottom(), height_);
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) return;
    if (x0 < x1 && y0 < y1) {
        // getPixelAddress still works from the old origin here, so the new origin is the top-left
        // pixel of the cut. The pitch is kept, so the remaining rows keep their stride inside the
        // same block.
        origin_ = getPixelAddress(x0, y0);
        width_ = x1 - x0;
        height_ = y1 - y0;
    } else {
        width_ = 0;
        height_ = 0;
    }
    intersectRects(clip_, clip_, getBounds());
}

void ImageBitmap::setRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB value) {
    if (!clipFill(*this, x, y, w, h)) return;
    setRectRaw(x, y, w, h, value);
}

void ImageBitmap::setRectRaw(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB value) {
    const std::uint8_t blue = value & 0xFF;
    const std::uint8_t green = (value >> 8) & 0xFF;
    const std::uint8_t red = (value >> 16) & 0xFF;
    if (w <= 0) return;
    for (std::int32_t row = 0; row < h; ++row) {
        std::uint8_t* p = getPixelAddress(x, y + row);
        switch (getType()) {
            case kImageTypeBRGB:
                for (std::int32_t i = 0; i < w; ++i, p += 3) {
                    p[0] = blue;
                    p[1] = green;
                    p[2] = red;
                }
                break;
            case kImageTypeBARGB:
                // value equals 0x01010101 times its low byte only when all four bytes are equal,
                // as in 0x7F7F7F7F, so a single memset per row writes the pixels.
                if (value == 0x01010101u * (value & 0xFF)) {
                    // Four equal bytes (clearing, mostly): the row is one run of them.
                    std::memset(p, static_cast<int>(value & 0xFF), static_cast<std::size_t>(w) * 4);
                } else {
                    for (std::int32_t i = 0; i < w; ++i, p += 4) std::memcpy(p, &value, 4);
                }
                break;
            case kImageTypeBS:
                // Example: white 0x00FFFFFF gives (510 + 1020 + 255) / 7 = 255, so the grey value
                // always stays within 0..255.
                std::memset(p, (2 * red + 4 * green + blue) / 7, static_cast<std::size_t>(w));
                break;
            default:
                return;
        }
    }
}

bool ImageBitmap::liesInMemory() const {
    if (width_ <= 0 || height_ <= 0) return true;
    if (!memory_ || bytesPerPixel_ <= 0) return false;
    const auto block = reinterpret_cast<std::uintptr_t>(memory_.get());
    const auto origin = reinterpret_cast<std::uintptr_t>(origin_);
    // The origin must lie inside the block, its end included, before the distance origin - block
    // is used as a non-negative offset.
    if (origin < block || origin - block > memory_.size()) return false;
    const std::int64_t first = static_cast<std::int64_t>(origin - block);
    // last is the offset of the last row. With a negative pitch it lies below first, so min and
    // max cover bottom-up storage. Example: pitch 4, height 2, width 3 at 1 byte per pixel, block
    // 8: first 0, last 4, and 4 + 3 <= 8 holds.
    const std::int64_t last = first + std::int64_t{height_ - 1} * pitch_;
    const std::int64_t rowBytes = std::int64_t{width_} * bytesPerPixel_;
    if (rowBytes > std::abs(std::int64_t{pitch_}) && height_ > 1) return false;  // rows would overlap
    return std::min(first, last) >= 0 &&
           std::max(first, last) + rowBytes <= static_cast<std::int64_t>(memory_.size());
}

std::optional<ImageBitmap::Layout> ImageBitmap::computeLayout(std::int32_t width, std::int32_t height,
                                                              std::int32_t bytesPerPixel, std::int32_t alignment) {
    if (bytesPerPixel <= 0 || alignment <= 0 || (alignment & (alignment - 1)) != 0) return std::nullopt;
    if (!acceptImageSize(width, height)) return std::nullopt;
    // Within the size limit neither the pitch nor the block size can overflow.
    const std::int64_t pitch =
        (std::int64_t{width} * bytesPerPixel + alignment - 1) & ~(std::int64_t{alignment} - 1);
    return Layout{static_cast<std::int32_t>(pitch), static_cast<std::size_t>(pitch * height)};
}

ImageMemoryPtr ImageBitmap::allocatePixels(const Layout& layout, bool clear) {
    ImageMemoryPtr memory = ImageMemoryPtr::allocate(layout.bytes);
    if (clear && layout.bytes > 0) std::memset(memory.get(), 0, layout.bytes);
    return memory;
}

void ImageBitmap::copyContentFrom(const ImageBitmap& source) {
    // Copies only the overlap of the two sizes, using this image's bytes per pixel for both
    // images. When the overlap width is 0, rowBytes > 0 stops the loop before any copy.
    const std::int32_t rows = std::min(height_, source.height_);
    const std::int64_t rowBytes = std::int64_t{std::min(width_, source.width_)} * bytesPerPixel_;
    for (std::int32_t y = 0; y < rows && rowBytes > 0; ++y) {
        std::memcpy(getPixelAddress(0, y), source.getPixelAddress(0, y), static_cast<std::size_t>(rowBytes));
    }
    offsetX_ = source.offsetX_;
    offsetY_ = source.offsetY_;
    clip_ = source.clip_;
    memory_.setResolution(source.memory_.getResolution());
}

}  // namespace lumo::image
