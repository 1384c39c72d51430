#pragma once
// The two overlays that paint over the input's rectangle and keep its alpha:
// "COLOR_OVERLAY_FILTER" (a colour at COLOVL_OPACITY) and
// "NOISE_OVERLAY_FILTER" (noise from a seed, combined by a blend mode). Both
// leave the frame as it is.

#include "layers/filter/Filter.h"

namespace tov::imagefilter {

class ColorOverlayFilter : public PropertyFilter {
public:
    enum Property : std::int32_t { kRed = 0, kGreen, kBlue, kOpacity, kCount };

    ColorOverlayFilter();

    FilterFrame outputFrame(const FilterFrame& input) const override { return input; }
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame&) const override { return needed; }
    bool isIdentity() const override { return value(kOpacity) <= 0; }
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;
};

class NoiseOverlayFilter : public PropertyFilter {
public:
    enum Property : std::int32_t {
        kPhase = 0,
        kSelectB,
        kSelectG,
        kSelectR,
        kSelectA,
        kColorB,
        kColorG,
        kColorR,
        kColorA,
        kBlend,
        kCount
    };

    NoiseOverlayFilter();

    FilterFrame outputFrame(const FilterFrame& input) const override { return input; }
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame&) const override { return needed; }
    bool isIdentity() const override;
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;

    // A channel selector's bit shift: 8 x selector for 1 to 7, else 0. Shifts
    // below 32 take a byte of the pixel's noise hash, 32 to 56 a byte of the
    // fixed colour (blue, green, red, alpha).
    static std::uint32_t selectorShift(std::int32_t selector);

private:
    // The fixed colour, each byte clamped to 0..255.
    lumo::image::ColorARGB fixedColor() const;
};

}  // namespace tov::imagefilter
