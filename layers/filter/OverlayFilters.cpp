/*
 * Two overlay filters that first copy the input unchanged and then paint over its rectangle while
 * keeping each pixel's alpha. The colour overlay fills with one ARGB colour built from four
 * clamped byte properties. The noise overlay fills each channel from a byte of a per-pixel noise
 * hash or of a fixed colour, chosen by selector shifts, and combines the result with a blend mode.
 * Neither filter changes the frame, and both report success on an empty input without writing the
 * target.
 */
#include "layers/filter/OverlayFilters.h"

#include <algorithm>
#include <array>

namespace tov::imagefilter {
namespace {

constexpr std::array<LayerPropertyInfo, ColorOverlayFilter::kCount> kColorInfos{{
    {"COLOVL_RED", false, LayerPropertyInfo::kNumber, 1},
    {"COLOVL_GREEN", false, LayerPropertyInfo::kNumber, 1},
    {"COLOVL_BLUE", false, LayerPropertyInfo::kNumber, 1},
    {"COLOVL_OPACITY", false, LayerPropertyInfo::kNumber, 1},
}};
constexpr std::array<std::int32_t, ColorOverlayFilter::kCount> kColorDefaults{0, 0, 0, 0};

constexpr std::array<LayerPropertyInfo, NoiseOverlayFilter::kCount> kNoiseInfos{{
    {"NOISE_PHASE", false, LayerPropertyInfo::kNumber, 1},
    {"NOISE_B", true, LayerPropertyInfo::kNumber, 1},
    {"NOISE_G", true, LayerPropertyInfo::kNumber, 1},
    {"NOISE_R", true, LayerPropertyInfo::kNumber, 1},
    {"NOISE_A", true, LayerPropertyInfo::kNumber, 1},
    {"NOISE_COLOR_B", false, LayerPropertyInfo::kNumber, 1},
    {"NOISE_COLOR_G", false, LayerPropertyInfo::kNumber, 1},
    {"NOISE_COLOR_R", false, LayerPropertyInfo::kNumber, 1},
    {"NOISE_COLOR_A", false, LayerPropertyInfo::kNumber, 1},
    {"NOISE_BLEND", true, LayerPropertyInfo::kNumber, 1},
}};
// The alpha selector defaults to 7, which is shift 56, the fixed colour's alpha byte; that byte
// defaults to 255. Blue, green and red default to selector 0, the low byte of the noise hash.
constexpr std::array<std::int32_t, NoiseOverlayFilter::kCount> kNoiseDefaults{0, 0, 0, 0, 7, 0, 0, 0, 255, 0};

// Clamping to one byte keeps a shifted value from spilling into a neighbouring channel of the ARGB
// word.
std::uint32_t byteOf(std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// Copies the source unchanged; the overlay then paints over its rectangle.
lumo::Rect copySource(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = sourceRect(source);
    // An alpha scale of 255 copies the pixels as they are.
    if (!s.isEmpty()) target.copyImageScaleAlpha(source, s.x, s.y, s.x, s.y, s.width, s.height, 255);
    return s;
}

}  // namespace

ColorOverlayFilter::ColorOverlayFilter() : PropertyFilter("COLOR_OVERLAY_FILTER", kColorInfos, kColorDefaults) {}

bool ColorOverlayFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = copySource(target, source);
    if (s.isEmpty()) return true;
    // Opacity becomes the alpha byte, e.g. red 255 at opacity 128 packs to 0x80FF0000.
    const lumo::image::ColorARGB color = byteOf(value(kOpacity)) << 24 | byteOf(value(kRed)) << 16 |
                                         byteOf(value(kGreen)) << 8 | byteOf(value(kBlue));
    target.fillRectKeepAlpha(s.x, s.y, s.width, s.height, color);
    return true;
}

NoiseOverlayFilter::NoiseOverlayFilter() : PropertyFilter("NOISE_OVERLAY_FILTER", kNoiseInfos, kNoiseDefaults) {}

std::uint32_t NoiseOverlayFilter::selectorShift(std::int32_t selector) {
    // Example: selector 3 gives shift 24, the top byte of the hash; selector 5 gives 40, the green
    // byte of the fixed colour; 0, 8 or a negative value gives 0.
    return (selector >= 1 && selector <= 7) ? static_cast<std::uint32_t>(selector) * 8 : 0;
}

lumo::image::ColorARGB NoiseOverlayFilter::fixedColor() const {
    return byteOf(value(kColorA)) << 24 | byteOf(value(kColorR)) << 16 | byteOf(value(kColorG)) << 8 |
           byteOf(value(kColorB));
}

bool NoiseOverlayFilter::isIdentity() const {
    const std::uint32_t shift = selectorShift(value(kSelectA));
    // An alpha taken from the noise hash may be non-zero anywhere, so only an alpha taken from the
    // fixed colour can make the filter an identity.
    if (shift < 32) return false;
    // Subtracting 32 indexes into the fixed colour, e.g. selector 7 with NOISE_COLOR_A 0 tests
    // bits 24..31 and is an identity. Selectors 4 to 6 test the blue, green or red byte instead.
    return ((fixedColor() >> (shift - 32)) & 0xFFu) == 0;
}

bool NoiseOverlayFilter::apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) {
    const lumo::Rect s = copySource(target, source);
    if (s.isEmpty()) return true;
    lumo::image::NoiseSelectors selectors;
    selectors.blue = selectorShift(value(kSelectB));
    selectors.green = selectorShift(value(kSelectG));
    selectors.red = selectorShift(value(kSelectR));
    selectors.alpha = selectorShift(value(kSelectA));
    target.fillNoiseModeKeepAlpha(s.x, s.y, s.width, s.height, fixedColor(), selectors,
                                  static_cast<std::uint32_t>(value(kPhase)), value(kBlend));
    return true;
}

}  // namespace tov::imagefilter
