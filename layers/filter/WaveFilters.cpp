/*
 * Shifts each column (vertical wave) or row (horizontal wave) of the input along the other axis by
 * a sine wave tied to the layer's origin. One WaveFilter class serves both directions, with
 * vertical_ choosing the axis; the two subclasses supply only the type name and property names.
 * outputFrame and inputRect grow the frame and the needed area by |amplitude| on both sides of the
 * shifted axis. apply then computes the band the shifted pixels can reach and hands the drawing to
 * the bitmap.
 */
#include "layers/filter/WaveFilters.h"

#include <array>
#include <cstdlib>

namespace tov::imagefilter {
namespace {

constexpr std::array<LayerPropertyInfo, WaveFilter::kCount> kVerticalInfos{{
    {"VWAVE_AMP", false, LayerPropertyInfo::kNumber, 1},
    {"VWAVE_PERIOD", false, LayerPropertyInfo::kNumber, 1},
    {"VWAVE_PHASE", false, LayerPropertyInfo::kNumber, 1},
}};
constexpr std::array<LayerPropertyInfo, WaveFilter::kCount> kHorizontalInfos{{
    {"HWAVE_AMP", false, LayerPropertyInfo::kNumber, 1},
    {"HWAVE_PERIOD", false, LayerPropertyInfo::kNumber, 1},
    {"HWAVE_PHASE", false, LayerPropertyInfo::kNumber, 1},
}};
// The period defaults to 100, and amplitude 0 makes a fresh filter an identity.
constexpr std::array<std::int32_t, WaveFilter::kCount> kDefaults{0, 100, 0};

}  // namespace

WaveFilter::WaveFilter(const char* typeName, std::span<const LayerPropertyInfo> infos, bool vertical)
    : PropertyFilter(typeName, infos, kDefaults), vertical_(vertical) {}

VerticalWaveFilter::VerticalWaveFilter() : WaveFilter("VER_WAVE_FILTER", kVerticalInfos, true) {}

HorizontalWaveFilter::HorizontalWaveFilter() : WaveFilter("HOR_WAVE_FILTER", kHorizontalInfos, false) {}

// The absolute value is taken in 64 bits, so an amplitude of INT32_MIN does not overflow.
std::int64_t WaveFilter::reach() const { return std::llabs(std::int64_t{value(kAmplitude)}); }

// Periods below 2, including zero and negatives, become 1, so the bitmap never receives a zero
// period.
std::int32_t WaveFilter::period() const { return value(kPeriod) < 2 ? 1 : value(kPeriod); }

FilterFrame WaveFilter::outputFrame(const FilterFrame& in) const {
    const std::int64_t a = reach();
    // For the vertical wave, the anchor's y and the height grow, e.g. amplitude -5 on 100 rows
    // gives 110 rows and an anchor y 5 larger.
    if (vertical_) return FilterFrame::make(in.anchorX, in.anchorY + a, in.width, in.height + 2 * a, in.extra);
    return FilterFrame::make(in.anchorX + a, in.anchorY, in.width + 2 * a, in.height, in.extra);
}

lumo::Rect WaveFilter::inputRect(const lumo::Rect& needed, const FilterFrame&) const {
    const std::int64_t a = reach();
    if (vertical_) {
        // Output rows y to y+h need input rows y-a to y+h+a, clamped to the int32 range.
        return lumo::Rect{needed.x, lumo::saturateToInt32(needed.y - a), needed.width,
                          lumo::saturateToInt32(needed.height + 2 * a)};
    }
    return lumo::Rect{lumo::saturateToInt32(needed.x - a), needed.y, lumo::saturateToInt32(needed.width + 2 * a),
                      needed.height};
}

bool WaveFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = sourceRect(source);
    // With nothing to shift, the call reports success and leaves the target untouched.
    if (s.isEmpty()) return true;
    const std::int64_t a = reach();
    // The band of rows (columns) that the shifted source may reach; beyond the
    // int32 range it is cut, as no target reaches that far.
    const std::int64_t first = (vertical_ ? std::int64_t{s.y} : std::int64_t{s.x}) - a;
    const std::int64_t length = (vertical_ ? std::int64_t{s.height} : std::int64_t{s.width}) + 2 * a;
    const std::int32_t bandStart = lumo::saturateToInt32(first);
    // The length is measured from the clamped start and then clamped again, e.g. a first row of
    // INT32_MIN - 10 starts the band at INT32_MIN and shortens it by 10.
    const std::int32_t bandLength = lumo::saturateToInt32(first + length - bandStart);
    // Lines count from the layer's origin: the first line drawn is s.x (s.y).
    if (vertical_) {
        target.drawVerticalWave(source, s.x, s.y, s.x, s.y, s.width, s.height, value(kAmplitude), period(),
                                value(kPhase), bandStart, bandLength, s.x);
    } else {
        target.drawHorizontalWave(source, s.x, s.y, s.x, s.y, s.width, s.height, value(kAmplitude), period(),
                                  value(kPhase), bandStart, bandLength, s.y);
    }
    return true;
}

}  // namespace tov::imagefilter
