#pragma once
// The root of every picture the engine holds.
//
// Memory layout and coordinates (shared by the whole family):
// - memory: the block holding the pixels, owned by the image and freed with
//   it. It may be empty when the image is a view on memory held elsewhere.
// - origin: the address of raw pixel (0, 0). It need not be the start of the
//   block: a bottom-up bitmap has its origin on the last row of the block, a
//   cropped bitmap on the first pixel of its rectangle.
// - width, height: the extent in pixels; raw coordinates 0..width-1 and
//   0..height-1 are the image's own pixels.
// - offset x, y: the drawing offset. A coordinate (u, v) given to a drawing
//   operation (as target or as source) means raw pixel (u + offset x,
//   v + offset y); an image with offset (-10, -5) shows raw (0, 0) at (10, 5).
// - clip: a rectangle in raw coordinates, (0, 0, width, height) after
//   construction. Drawing into the image writes only inside clip ∩ bounds
//   (getWritableRect); drawing from it reads only inside its bounds, never
//   limited by its clip.
// getPixelAddress and getPitch work in raw coordinates and ignore offset and
// clip; addresses are computed in ptrdiff_t.
//
// getType tells the pixel formats apart: -1 this root (and ImageBitmap),
// 0 ImageBRGB, 1 ImageBARGB, 2 ImageBI, 3 ImageBS, 4 ImageCRGB, 5 ImageCARGB.

#include <cstdint>
#include <memory>

#include "image/ImageExtraInfo.h"
#include "image/ImageMemory.h"
#include "image/Rect.h"

namespace lumo::image {

// The largest image the engine makes or loads: at most kMaxImageSide pixels a
// side and kMaxImagePixels pixels in all. Every create, copy and loader asks
// acceptImageSize before it allocates, so a size read from a damaged file is
// refused (a null image and a log line) instead of taking the memory.
inline constexpr std::int32_t kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;

constexpr bool isImageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}
// isImageSizeAllowed, with a log line naming a refused size.
bool acceptImageSize(std::int64_t width, std::int64_t height);

enum ImageType : std::int32_t {
    kImageTypePlain = -1,
    kImageTypeBRGB = 0,
    kImageTypeBARGB = 1,
    kImageTypeBI = 2,
    kImageTypeBS = 3,
    kImageTypeCRGB = 4,
    kImageTypeCARGB = 5,
};

class Image {
public:
    Image(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
          std::int32_t offsetX, std::int32_t offsetY);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual std::int32_t getType() const { return kImageTypePlain; }
    // 1: colour channels only (24-bit), 3: colour and alpha (32-bit), 0 otherwise.
    virtual std::int32_t getChannelMask() const { return 0; }
    virtual bool isBitmap() const { return false; }
    virtual std::uint8_t* getPixelAddress(std::int32_t x, std::int32_t y) const;
    virtual std::int32_t getPitch() const { return 0; }
    virtual std::int32_t getBytesPerPixel() const { return 0; }
    // A copy with the same pixels, offset and clip and no extra info; null for
    // the formats that have no copy.
    virtual std::unique_ptr<Image> clone() const { return nullptr; }
    // Narrows a bitmap to a sub-rectangle in place; nothing for other images.
    virtual void crop(const Rect& rect);

    std::int32_t getWidth() const { return width_; }
    std::int32_t getHeight() const { return height_; }
    std::uint8_t* getOrigin() const { return origin_; }
    const ImageMemoryPtr& getMemory() const { return memory_; }

    std::int32_t getOffsetX() const { return offsetX_; }
    std::int32_t getOffsetY() const { return offsetY_; }
    void setOffset(std::int32_t x, std::int32_t y) {
        offsetX_ = x;
        offsetY_ = y;
    }

    const Rect& getClipRect() const { return clip_; }
    void setClipRect(const Rect& clip) { clip_ = clip; }
    // (0, 0, width, height); empty for an image without pixels.
    Rect getBounds() const { return Rect{0, 0, width_, height_}; }
    // The same pixels in drawing coordinates: (-offset x, -offset y, width,
    // height), the corner saturated as Rect's edges are.
    Rect getDrawingBounds() const {
        return Rect{saturateToInt32(-std::int64_t{offsetX_}), saturateToInt32(-std::int64_t{offsetY_}), width_,
                    height_};
    }
    // The pixels drawing may write: clip ∩ bounds.
    Rect getWritableRect() const;

    // The resolution ratios kept with the pixel memory (1/1 by default).
    const ResolutionRatio& getResolution() const { return memory_.getResolution(); }
    void setResolution(const ResolutionRatio& ratio) { memory_.setResolution(ratio); }

    const ImageExtraInfo* getExtraInfo() const { return extraInfo_.get(); }
    // Takes ownership (info may be null) and frees the record it replaces.
    void setExtraInfo(std::unique_ptr<ImageExtraInfo> info) { extraInfo_ = std::move(info); }

protected:
    ImageMemoryPtr memory_;
    std::uint8_t* origin_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t offsetX_;
    std::int32_t offsetY_;
    Rect clip_;
    std::unique_ptr<ImageExtraInfo> extraInfo_;
};

}  // namespace lumo::image
