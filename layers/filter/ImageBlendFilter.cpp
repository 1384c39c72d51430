/*
 * Mixes the layer's input with a second image resource, which is loaded whenever the image
 * property changes and kept in image_. outputFrame widens the frame to the union of the input and
 * the second image, so apply can cross-fade over that union. Where only one of the two has pixels,
 * apply copies that one with its alpha scaled by its share of the rate. The same image_ is handed
 * out as the replacement image when the rate makes the output the second image itself.
 */
#include "layers/filter/ImageBlendFilter.h"

#include <algorithm>
#include <array>

#include "image/cache/ImageResourceCache.h"

namespace tov::imagefilter {
namespace {

constexpr std::array<LayerPropertyInfo, ImageBlendFilter::kCount> kInfos{{
    {"IMGBLEND_IMAGE", true, LayerPropertyInfo::kImage, 1},
    {"IMGBLEND_RATE", false, LayerPropertyInfo::kNumber, 1},
}};
// Image -1 means no resource, and rate 0 makes a fresh filter an identity.
constexpr std::array<std::int32_t, ImageBlendFilter::kCount> kDefaults{-1, 0};

}  // namespace

ImageBlendFilter::ImageBlendFilter(const SecReader* reader)
    : PropertyFilter("IMAGE_BLEND_FILTER", kInfos, kDefaults), reader_(reader) {}

void ImageBlendFilter::propertyChanged(std::int32_t index) {
    // Only the image index loads a resource; the rate is read each time apply runs.
    if (index == kImage) image_ = getImageResource(value(kImage), reader_);
}

bool ImageBlendFilter::isIdentity() const { return value(kRate) <= 0; }

bool ImageBlendFilter::replacesImage() const { return value(kRate) > 254; }

FilterFrame ImageBlendFilter::outputFrame(const FilterFrame& in) const {
    lumo::Rect area;
    // An empty input contributes an empty rect, so the union is the second image's rect alone; the
    // anchor is the negated corner, e.g. a union starting at (-4, -2) gives anchor (4, 2).
    lumo::uniteRects(area, in.isEmpty() ? lumo::Rect{} : in.rect(), sourceRect(image_.get()));
    if (area.isEmpty()) return FilterFrame::make(0, 0, 0, 0, in.extra);
    return FilterFrame::make(-std::int64_t{area.x}, -std::int64_t{area.y}, area.width, area.height, in.extra);
}

lumo::Rect ImageBlendFilter::inputRect(const lumo::Rect& needed, const FilterFrame&) const { return needed; }

bool ImageBlendFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    // A rate above 255 acts as 255 and a negative rate as 0.
    const std::int32_t rate = std::clamp(value(kRate), 0, 255);
    const lumo::Rect s = sourceRect(source);
    const lumo::Rect b = sourceRect(image_.get());
    if (!s.isEmpty() && !b.isEmpty()) {
        lumo::Rect u;
        lumo::uniteRects(u, s, b);
        // Both images have pixels, so they are cross-faded over the union of their rectangles,
        // with the rate weighting the second image.
        target.crossFadeImagesPadded(source, image_.get(), u.x, u.y, u.x, u.y, u.x, u.y, u.width, u.height, rate);
    } else if (!s.isEmpty()) {
        // Only the input has pixels, so it fades out as the rate grows, e.g. rate 64 scales its
        // alpha by 191.
        target.copyImageScaleAlpha(source, s.x, s.y, s.x, s.y, s.width, s.height, 255 - rate);
    } else if (!b.isEmpty()) {
        // Only the second image has pixels, so it appears at the rate's alpha.
        target.copyImageScaleAlpha(image_.get(), b.x, b.y, b.x, b.y, b.width, b.height, rate);
    }
    return true;
}

}  // namespace tov::imagefilter
