#pragma once
// Noise fills after clipping: the opacity-class choice from the alpha
// selector and the launchers that build the generator state and call the noise
// kernel for (blend mode, target format, class, keep-alpha variant).

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/blend/NoiseGenerator.h"

namespace lumo::image {

class ImageBitmap;

struct NoiseRecord {
    ImageBitmap* target = nullptr;
    std::int32_t x = 0;  // raw target pixel, clipped
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ColorARGB color = 0;  // source of the fixed channel values
    NoiseSelectors selectors;
    std::uint32_t seed = 0;
};

enum class NoiseClass { Nothing, Opaque, Translucent };

// Nothing when the alpha selector fixes the alpha to 0; opaque when it fixes it
// to 255; translucent otherwise, in particular for an alpha taken from the hash.
NoiseClass noiseOpacityClass(const NoiseRecord& record);

// The blend-mode switch of the noise fills: modes 0..12 and 20 on 24-bit and
// 32-bit targets; keepAlpha leaves a 32-bit target's alpha bytes as they were.
// Any other mode, target format or a null target draws nothing.
void fillNoiseModeSwitch(const NoiseRecord& record, std::uint32_t mode, bool keepAlpha);

}  // namespace lumo::image
