#pragma once
// The screen's presentation image: a 24-bit, top-down image whose rows are
// padded to 4 bytes, the layout a device bitmap has. The screen draws into it
// and uploads its dirty rectangles to the window; the image itself knows
// nothing of the window system.

#include <cstdint>
#include <memory>

#include "image/ImageBRGB.h"

namespace lumo::image {

class DibSectionImage {
public:
    // Makes a zeroed image of the given size, replacing any earlier one. False
    // for an empty size, one the image model refuses, or no memory.
    bool create(std::int32_t width, std::int32_t height);
    void release() { image_.reset(); }

    const std::shared_ptr<ImageBRGB>& getImage() const { return image_; }

private:
    std::shared_ptr<ImageBRGB> image_;
};

}  // namespace lumo::image
