#pragma once
// The portable row kernels of the rectangle operations whose pairings have no
// SIMD kernel: drawImage, addImage, copyImageAlpha/copyImageScaleAlpha,
// drawImageTinted, copyImageMasked(Range) and crossFadeImages. Each kernel
// serves one (target format, source format, parameter class), so its loop
// tests nothing per pixel. An 8-bit source counts as the grey colour (v, v, v)
// of a 24-bit source.
//
// The lookups return null for a pairing they do not serve.

#include <cstdint>

namespace lumo::image {

enum class RowFormat { Argb, Rgb, Bs };

// param: the opacity 0..254 of the opacity classes, the tint colour
// 0xAARRGGBB; ignored otherwise.
using ImageRowKernel = void (*)(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t param);

// Blend mode 0 in the class of the pairing, 32/32 at an opacity with the
// effective alpha of the SIMD kernels (drawArgbOverOpacity). 24/24 and 24/32
// are the SIMD kernels' (null here).
ImageRowKernel drawImageRowKernel(RowFormat target, RowFormat source, bool withOpacity);
// Blend mode 20 (premultiplied add) in the class of the pairing, except that
// a 24-bit target adds a 24-bit or 8-bit source with an opacity as
// min(d + (s * o >> 8), 255), the rule of the stretched and transformed adds.
ImageRowKernel addImageRowKernel(RowFormat target, RowFormat source, bool withOpacity);
// Replaces the target pixel; with an opacity the 32-bit target's alpha becomes
// a * o / 255 (32-bit source) or o.
ImageRowKernel copyAlphaRowKernel(RowFormat target, RowFormat source, bool withOpacity);
// Tint toward the colour by its alpha, then 24/24 stores, 24/32 skips alpha 0
// and otherwise moves by the alpha (no shortcut at 255).
ImageRowKernel tintedRowKernel(RowFormat target, RowFormat source);

// copyImageMasked onto a 32-bit target: the source colour with alpha
// a * m / 255 (32-bit source) or m (24-bit source). With a table (256
// entries), m is first mapped through it.
void maskedCopyRowsArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, const std::uint8_t* mask, std::int32_t maskPitch,
                            std::int32_t width, std::int32_t height, const std::uint8_t* table);
void maskedCopyRowsArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, const std::uint8_t* mask, std::int32_t maskPitch,
                           std::int32_t width, std::int32_t height, const std::uint8_t* table);

// crossFadeImages with ratio r (1..254) onto a 32-bit target. Two 32-bit
// sources: w1 = a1 * (255 - r), w2 = a2 * r, W = w1 + w2; W = 0 sets only the
// target alpha to 0; otherwise each colour (w1 * c1 + w2 * c2) / W and alpha
// W / 255. Any other pair of 24- and 32-bit sources: each channel
// c1 + (c2 - c1) * r / 255 truncated toward zero, alpha 255.
void crossFadeRowsArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                           std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                           std::int32_t width, std::int32_t height, std::int32_t ratio);
void crossFadeRowsMixed(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                        std::int32_t firstPitch, std::int32_t firstBytes, const std::uint8_t* second,
                        std::int32_t secondPitch, std::int32_t secondBytes, std::int32_t width, std::int32_t height,
                        std::int32_t ratio);

}  // namespace lumo::image
