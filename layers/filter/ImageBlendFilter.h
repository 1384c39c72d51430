#pragma once
// "IMAGE_BLEND_FILTER": mixes the input with a second image, an image
// resource (IMGBLEND_IMAGE, -1 for none), weighted IMGBLEND_RATE / 255. A rate
// of 0 or less changes nothing; above 254 the output is the second image
// itself.

#include <memory>

#include "layers/filter/Filter.h"

namespace tov {
class SecReader;
}

namespace tov::imagefilter {

class ImageBlendFilter : public PropertyFilter {
public:
    enum Property : std::int32_t { kImage = 0, kRate, kCount };

    explicit ImageBlendFilter(const SecReader* reader);

    FilterFrame outputFrame(const FilterFrame& input) const override;
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame& input) const override;
    bool isIdentity() const override;
    bool replacesImage() const override;
    std::shared_ptr<lumo::image::Image> replacementImage() const override { return image_; }
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;

    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

private:
    void propertyChanged(std::int32_t index) override;

    const SecReader* reader_;
    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov::imagefilter
