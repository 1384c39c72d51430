/*
 * Launches clipped noise fills. fillNoiseModeSwitch drops null targets, unknown modes and formats
 * other than 24-bit and 32-bit. It then classifies the opacity from the alpha selector and picks a
 * kernel by family and slot. launch builds the generator from the fixed-channel colour and the
 * rectangle's origin, and hands it by value to the kernel.
 */
#include "image/blend/NoiseLaunchers.h"

#include "image/ImageBitmap.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendRowKernels.h"

namespace lumo::image {
namespace {

// Any type other than 24-bit is treated as 32-bit; the caller has already filtered out other
// formats.
NoiseFamily familyOf(std::int32_t targetType, bool keepAlpha, bool opaque) {
    if (targetType == kImageTypeBRGB) {
        if (keepAlpha) return opaque ? NoiseFamily::RgbKeepAlphaOpaque : NoiseFamily::RgbKeepAlphaTranslucent;
        return opaque ? NoiseFamily::RgbOpaque : NoiseFamily::RgbTranslucent;
    }
    if (keepAlpha) return opaque ? NoiseFamily::ArgbKeepAlphaOpaque : NoiseFamily::ArgbKeepAlphaTranslucent;
    return opaque ? NoiseFamily::ArgbOpaque : NoiseFamily::ArgbTranslucent;
}

// The opaque launcher builds its state from the colour with the alpha byte
// cleared and with the lookup that answers 255 for the alpha selector.
void launch(const NoiseRecord& r, NoiseKernel kernel, bool opaque) {
    FillColor color = FillColor::fromArgb(r.color);
    if (opaque) color.bgra[3] = 0;
    const NoiseGenerator generator = NoiseGenerator::make(r.selectors, color.bgra, opaque, r.x, r.y, r.width, r.seed);
    kernel(r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height, generator);
}

}  // namespace

NoiseClass noiseOpacityClass(const NoiseRecord& r) {
    const FillColor color = FillColor::fromArgb(r.color);
    // The lookup runs without the opaque flag, so selector 56 yields the colour's real alpha byte.
    const std::uint8_t alpha = noiseSelectorLookup(r.selectors.alpha, color.bgra, false);
    // Selector 56 with colour alpha 0 gives Nothing, and with alpha 255 it gives Opaque. A hash
    // selector such as 24 is not fixed, so its lookup value of 0 gives Translucent.
    if ((r.selectors.alpha & kNoiseSelectorFixed) != 0 && alpha == 0) return NoiseClass::Nothing;
    return alpha >= 255 ? NoiseClass::Opaque : NoiseClass::Translucent;
}

void fillNoiseModeSwitch(const NoiseRecord& r, std::uint32_t mode, bool keepAlpha) {
    if (r.target == nullptr) return;
    const int slot = blendModeSlot(mode);
    if (slot < 0) return;
    const std::int32_t type = r.target->getType();
    if (type != kImageTypeBRGB && type != kImageTypeBARGB) return;
    const NoiseClass cls = noiseOpacityClass(r);
    // The class is decided before launch, so a fill whose alpha is fixed at zero never builds a
    // generator.
    if (cls == NoiseClass::Nothing) return;
    const bool opaque = cls == NoiseClass::Opaque;
    launch(r, noiseKernel(familyOf(type, keepAlpha, opaque), slot), opaque);
}

}  // namespace lumo::image
