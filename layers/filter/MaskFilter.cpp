/*
 * Scales the input's alpha by a mask image placed at an offset in the layer. Each mask pixel, or
 * MASK_VALUE where the mask does not reach, is passed through a 256-entry threshold ramp built
 * from the mid and width properties. The mask resource is reloaded only when its index changes,
 * while apply rebuilds the ramp, the constant and the offset on every call.
 */
#include "layers/filter/MaskFilter.h"

#include <algorithm>

#include "image/cache/ImageResourceCache.h"
#include "image/draw/ThresholdRamp.h"

namespace tov::imagefilter {
namespace {

constexpr std::array<LayerPropertyInfo, MaskFilter::kCount> kInfos{{
    {"MASK_IMAGE", true, LayerPropertyInfo::kImage, 1},
    {"MASK_VALUE", false, LayerPropertyInfo::kNumber, 1},
    {"MASK_X", false, LayerPropertyInfo::kNumber, 1},
    {"MASK_Y", false, LayerPropertyInfo::kNumber, 1},
    {"MASK_COMP_MID", false, LayerPropertyInfo::kNumber, 1},
    {"MASK_COMP_WIDTH", false, LayerPropertyInfo::kNumber, 1},
}};
constexpr std::array<std::int32_t, MaskFilter::kCount> kDefaults{-1, 0, 0, 0, 128, 128};

}  // namespace

MaskFilter::MaskFilter(const SecReader* reader) : PropertyFilter("MASK_FILTER", kInfos, kDefaults), reader_(reader) {}

void MaskFilter::propertyChanged(std::int32_t index) {
    if (index == kImage) image_ = getImageResource(value(kImage), reader_);
}

bool MaskFilter::isIdentity() const {
    // The mid and width are summed in 64 bits so that large values cannot overflow. The defaults
    // sum to 256, so a fresh filter is not an identity even without a mask.
    return !image_ && value(kValue) >= 255 && std::int64_t{value(kMid)} + value(kWidth) <= 254;
}

std::array<std::uint8_t, 256> MaskFilter::ramp() const {
    const std::int64_t mid = value(kMid);
    // A width below 2 becomes 1 only for the ramp's upper end; the lower end still subtracts the
    // raw width. The defaults (mid 128, width 128) give ends 0 and 255.
    const std::int64_t width = value(kWidth) < 2 ? 1 : value(kWidth);
    std::array<std::uint8_t, 256> table{};
    fillThresholdRamp(table.data(), 256, 0, 255, lumo::saturateToInt32(mid - value(kWidth)),
                      lumo::saturateToInt32(mid + width - 1));
    return table;
}

bool MaskFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = sourceRect(source);
    // With nothing to mask, the call reports success and leaves the target untouched.
    if (s.isEmpty()) return true;
    const std::array<std::uint8_t, 256> table = ramp();
    // This constant stands in wherever there is no mask pixel: MASK_VALUE clamped to 0..255 and
    // looked up in the same ramp.
    const std::int32_t constant = table[static_cast<std::size_t>(std::clamp(value(kValue), 0, 255))];
    // The mask pixel over layer point p is the mask's own point p - (MASK_X, MASK_Y).
    const std::int32_t mx = lumo::saturateToInt32(std::int64_t{s.x} - value(kX));
    // Example: a source starting at (10, 5) with MASK_X 3 and MASK_Y 2 reads the mask from (7, 3).
    const std::int32_t my = lumo::saturateToInt32(std::int64_t{s.y} - value(kY));
    target.copyImageMaskedRange(source, s.x, s.y, s.x, s.y, s.width, s.height, image_.get(), constant, mx, my, 256,
                                table.data());
    return true;
}

}  // namespace tov::imagefilter
