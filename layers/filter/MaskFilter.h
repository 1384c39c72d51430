#pragma once
// "MASK_FILTER": multiplies the input's alpha by a factor out of 255 read
// through a threshold ramp (0 up to MASK_COMP_MID - MASK_COMP_WIDTH, 255 from
// MASK_COMP_MID + MASK_COMP_WIDTH - 1): of the 8-bit mask image (an image
// resource, MASK_IMAGE, its origin at MASK_X, MASK_Y in the layer) where it
// reaches, of MASK_VALUE elsewhere and everywhere without a mask.

#include <array>
#include <cstdint>
#include <memory>

#include "layers/filter/Filter.h"

namespace tov {
class SecReader;
}

namespace tov::imagefilter {

class MaskFilter : public PropertyFilter {
public:
    enum Property : std::int32_t { kImage = 0, kValue, kX, kY, kMid, kWidth, kCount };

    explicit MaskFilter(const SecReader* reader);

    FilterFrame outputFrame(const FilterFrame& input) const override { return input; }
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame&) const override { return needed; }
    bool isIdentity() const override;
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;

    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }
    // The ramp for the current mid and width.
    std::array<std::uint8_t, 256> ramp() const;

private:
    void propertyChanged(std::int32_t index) override;

    const SecReader* reader_;
    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov::imagefilter
