/*
 * Implements the box blur's geometry and drawing. The output frame and the needed input both grow
 * by the radii on every side. apply() blurs the source over the grown rectangle, dividing by a
 * value derived from the radii and BBLUR_SCALE. The chain calls outputFrame() when applying, then
 * inputRect() and apply() when rendering.
 */
#include "layers/filter/BoxBlurFilter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tov::imagefilter {
namespace {

constexpr std::array<LayerPropertyInfo, BoxBlurFilter::kCount> kInfos{{
    {"BBLUR_WIDTH", false, LayerPropertyInfo::kNumber, 1},
    {"BBLUR_HEIGHT", false, LayerPropertyInfo::kNumber, 1},
    {"BBLUR_SCALE", false, LayerPropertyInfo::kNumber, 1},
}};
// Radii 0 and scale 100 are exactly the identity case, so a new filter leaves the image unchanged
// until a property is set.
constexpr std::array<std::int32_t, BoxBlurFilter::kCount> kDefaults{0, 0, 100};

// True only when saturating to int32 leaves the value unchanged.
bool fits(std::int64_t v) { return v == lumo::saturateToInt32(v); }

}  // namespace

BoxBlurFilter::BoxBlurFilter() : PropertyFilter("BOX_BLUR_FILTER", kInfos, kDefaults) {}

bool BoxBlurFilter::isIdentity() const { return value(kWidth) == 0 && value(kHeight) == 0 && value(kScale) == 100; }

FilterFrame BoxBlurFilter::outputFrame(const FilterFrame& in) const {
    const std::int64_t w = value(kWidth), h = value(kHeight);
    // The layer origin moves right and down by the radii inside the grown image: a 10x10 frame at
    // anchor 0 with radii 2 becomes anchor 2, size 14x14, covering the layer rectangle (-2, -2,
    // 14, 14); make() empties it when that is too large.
    return FilterFrame::make(in.anchorX + w, in.anchorY + h, in.width + 2 * w, in.height + 2 * h, in.extra);
}

lumo::Rect BoxBlurFilter::inputRect(const lumo::Rect& needed, const FilterFrame&) const {
    const std::int64_t w = value(kWidth), h = value(kHeight);
    // Each output pixel sums the box around it, so the input needed is the needed area grown by
    // the radii: (5, 5, 4, 4) with radii 1 needs (4, 4, 6, 6).
    return lumo::Rect{lumo::saturateToInt32(needed.x - w), lumo::saturateToInt32(needed.y - h),
                      lumo::saturateToInt32(needed.width + 2 * w), lumo::saturateToInt32(needed.height + 2 * h)};
}

std::int32_t BoxBlurFilter::divisor(std::int32_t w, std::int32_t h, std::int32_t scale) {
    // The box sides reach 2^32 + 1, so their product with the scale may not
    // fit 64 bits: each step saturates before it could overflow.
    const std::int64_t boxW = 2 * std::int64_t{w} + 1, boxH = 2 * std::int64_t{h} + 1;
    // A negative radius or a scale of 0 or less gives the plain divisor 1.
    if (boxW <= 0 || boxH <= 0 || scale <= 0) return 1;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int64_t area = (boxW > kMax * 100 / boxH) ? kMax * 100 : boxW * boxH;
    // Example: radii 1 give a 3x3 area of 9; scale 100 gives 9, and scale 50 gives 4 (450 / 100 in
    // integers).
    const std::int64_t d = (area > kMax * 100 / scale) ? kMax : area * scale / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, 1, kMax));
}

bool BoxBlurFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = sourceRect(source);
    if (s.isEmpty()) return true;
    const std::int32_t w = value(kWidth), h = value(kHeight);
    // The blurred rectangle in layer coordinates is the source rectangle grown by the radii,
    // computed in 64 bits because the growth can leave the int32 range.
    const std::int64_t dx = std::int64_t{s.x} - w, dy = std::int64_t{s.y} - h;
    const std::int64_t dw = std::int64_t{s.width} + 2 * std::int64_t{w};
    const std::int64_t dh = std::int64_t{s.height} + 2 * std::int64_t{h};
    // A blurred image whose rectangle leaves the int32 range has no frame, so
    // nothing of it is ever asked for.
    if (!fits(dx) || !fits(dy) || !fits(dw) || !fits(dh) || !fits(dx + dw) || !fits(dy + dh)) return true;
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    target.boxBlur(source, i32(dx), i32(dy), i32(dw), i32(dh), s.x, s.y, s.width, s.height, i32(dx), i32(dy), w, h,
                   divisor(w, h, value(kScale)));
    // Reports success also when nothing was drawn.
    return true;
}

}  // namespace tov::imagefilter
