/*
 * Routes a clipped colour fill to a row kernel chosen by blend mode, target format and the
 * colour's alpha. fillRectModeSwitch turns the mode into a slot, then sends slot 0 to the format's
 * normal operation and every other slot to fillOpacitySelector. The selector and the normal
 * operations choose between an SSE2 kernel and a portable one through useMmxKernels(). The shared
 * launch helper turns the record into a first-pixel address, a pitch, a size and a FillColor.
 */
#include "image/blend/FillLaunchers.h"

#include <array>
#include <cstddef>

#include "image/CpuFeatures.h"
#include "image/ImageBitmap.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendRowKernels.h"
#include "image/blend/PixelBlend.h"
#include "image/blend/RgbAddFill.h"
#include "image/blend/RgbTowardFill.h"
#include "image/kernels/FillCompositeKernels.h"

namespace lumo::image {
namespace {

// Mode 0 of blendRgbRgb writes only blue, green and red. It serves the 24-bit opaque rows and also
// the 4-byte keep-alpha rows, where it leaves each pixel's fourth byte untouched.
void storeRgb(std::uint8_t* d, const std::uint8_t* s) { blendRgbRgb<0>(d, s); }
// Copies all four bytes, so the colour's alpha byte lands in the target; its only caller runs for
// alpha 255.
void storeArgb(std::uint8_t* d, const std::uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = s[3];
}

// The launcher of every member: one address and one pitch, then the kernel.
// The opaque class hands the kernel a colour whose alpha byte is 0; its
// kernels never read it.
void launch(const FillRecord& r, FillKernel kernel, bool opaque) {
    FillColor color = FillColor::fromArgb(r.color);
    if (opaque) color.bgra[3] = 0;
    // A first-pixel address plus the pitch is all a kernel needs to step from row to row.
    kernel(r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height, color);
}

// Opacity class of modes 1..12 and 20 for one target format.
void fillOpacitySelector(const FillRecord& r, int slot, FillFamily opaqueFamily, FillFamily translucentFamily) {
    // The top byte of the packed colour, so 0x80FF0000 gives 128.
    const std::uint32_t alpha = r.color >> 24;
    const bool rgbTarget = opaqueFamily == FillFamily::RgbOpaque;
    // Only 24-bit targets try an SSE2 kernel here, chosen by translucency and slot. A null result,
    // a 32-bit target or alpha 0 falls through to the branches below.
    const FillKernel rgbSimd = rgbTarget && alpha != 0 && useMmxKernels() ? rgbFillKernelSse2(alpha != 255, slot) : nullptr;
    if (rgbSimd != nullptr) {
        launch(r, rgbSimd, alpha == 255);
    } else if (alpha == 255) {
        launch(r, fillKernel(opaqueFamily, slot), true);
    } else if (alpha != 0 && slot == 1 && translucentFamily == FillFamily::ArgbTranslucent) {
        (useMmxKernels() ? kernelFillArgbAddSse2 : kernelFillArgbAdd)(r.target->getPixelAddress(r.x, r.y),
                                                                      r.target->getPitch(), r.width, r.height, r.color);
    } else if (alpha != 0) {
        // Any other alpha from 1 to 254. Alpha 0 matches no branch and draws nothing.
        launch(r, fillKernel(translucentFamily, slot), false);
    }
}

}  // namespace

void fillNormalOperationRgb(const FillRecord& r) {
    const std::uint32_t alpha = r.color >> 24;
    // A transparent colour returns before the target is touched.
    if (alpha == 0) return;
    const FillColor color = FillColor::fromArgb(r.color);
    std::uint8_t* first = r.target->getPixelAddress(r.x, r.y);
    if (alpha == 255) {
        // Opaque rows are plain 3-byte stores with no arithmetic.
        fillRows<3, &storeRgb>(first, r.target->getPitch(), r.width, r.height, color);
    } else if (useMmxKernels()) {
        fillRowsTowardRgbSse2(first, r.target->getPitch(), r.width, r.height, color);
    } else {
        fillRowsTowardRgb(first, r.target->getPitch(), r.width, r.height, color);
    }
}

void fillNormalOperationArgb(const FillRecord& r) {
    const std::uint32_t alpha = r.color >> 24;
    if (alpha == 0) return;
    if (alpha == 255) {
        // Stores the colour's own alpha byte of 255, so every covered pixel becomes fully opaque.
        fillRows<4, &storeArgb>(r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height,
                                FillColor::fromArgb(r.color));
    } else {
        (useMmxKernels() ? kernelFillArgbOverSse2 : kernelFillArgbOver)(r.target->getPixelAddress(r.x, r.y),
                                                                        r.target->getPitch(), r.width, r.height,
                                                                        r.color);
    }
}

// There is no early return for alpha 0 here, unlike the normal operations, so such a colour still
// reaches fillRowsKeepAlpha.
void fillKeepAlphaOperation(const FillRecord& r) {
    const FillColor color = FillColor::fromArgb(r.color);
    std::uint8_t* first = r.target->getPixelAddress(r.x, r.y);
    if ((r.color >> 24) == 255) {
        // The 3-byte store runs at a 4-byte stride, so each target pixel keeps its alpha byte.
        fillRows<4, &storeRgb>(first, r.target->getPitch(), r.width, r.height, color);
    } else {
        fillRowsKeepAlpha(first, r.target->getPitch(), r.width, r.height, color);
    }
}

void fillRectModeSwitch(const FillRecord& r, std::uint32_t mode) {
    if (r.target == nullptr) return;
    const int slot = blendModeSlot(mode);
    // An unknown mode draws nothing, unlike the pixel-op selectors, which fall back to slot 0.
    if (slot < 0) return;
    switch (r.target->getType()) {
        case kImageTypeBRGB:
            if (slot == 0) {
                fillNormalOperationRgb(r);
            } else {
                fillOpacitySelector(r, slot, FillFamily::RgbOpaque, FillFamily::RgbTranslucent);
            }
            break;
        case kImageTypeBARGB:
            if (slot == 0) {
                fillNormalOperationArgb(r);
            } else {
                fillOpacitySelector(r, slot, FillFamily::ArgbOpaque, FillFamily::ArgbTranslucent);
            }
            break;
        // Every other target format draws nothing.
        default:
            break;
    }
}

}  // namespace lumo::image
