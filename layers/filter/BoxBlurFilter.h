#pragma once
// "BOX_BLUR_FILTER": the image engine's box blur with radii BBLUR_WIDTH and
// BBLUR_HEIGHT. The image grows by the radii on every side; BBLUR_SCALE
// (percent) scales the divisor of the alpha sum, so below 100 the blurred
// alpha thickens and above 100 it thins.

#include "layers/filter/Filter.h"

namespace tov::imagefilter {

class BoxBlurFilter : public PropertyFilter {
public:
    enum Property : std::int32_t { kWidth = 0, kHeight, kScale, kCount };

    BoxBlurFilter();

    FilterFrame outputFrame(const FilterFrame& input) const override;
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame& input) const override;
    bool isIdentity() const override;
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;

    // max(1, (2w + 1) (2h + 1) scale / 100), computed in 64 bits and limited
    // to the int32 range.
    static std::int32_t divisor(std::int32_t w, std::int32_t h, std::int32_t scale);
};

}  // namespace tov::imagefilter
