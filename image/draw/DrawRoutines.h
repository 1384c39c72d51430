#pragma once
// The routines the drawing tables name: adapters that turn a record into the
// addresses, pitches and parameters of one kernel, and the few routines that
// belong to the selection itself (palette copy, run-coded draws behind their
// bounds check, the threshold ramp, the dissolve and the masked cross-fade of
// a 32-bit target).

#include <array>
#include <cstdint>

#include "image/Image.h"
#include "image/ImageBS.h"
#include "image/ImageBitmap.h"
#include "image/draw/DrawParams.h"
#include "image/kernels/ImageRowKernels.h"
#include "image/kernels/StretchKernels.h"
#include "image/filters/AreaAverage.h"
#include "image/filters/BoxBlur.h"
#include "image/filters/ColorAdjust.h"
#include "image/filters/Wave.h"
#include "image/kernels/ScaleKernels.h"
#include "image/kernels/ScaleRows.h"
#include "image/kernels/StretchRows.h"
#include "image/kernels/TransformKernels.h"
#include "image/kernels/TransformRows.h"

namespace lumo::image {

// The ordered 8 x 4 dither patterns of the dissolve, one byte per row (bit 7
// the leftmost pixel); level k sets 2k of the 32 bits and keeps those of the
// levels below.
inline constexpr std::array<std::uint32_t, 17> kDissolvePatterns = {
    0x00000000, 0x88000000, 0x88002200, 0xAA002200, 0xAA00AA00, 0xAA44AA00, 0xAA44AA11, 0xAA55AA11, 0xAA55AA55,
    0xEE55AA55, 0xEE55BB55, 0xFF55BB55, 0xFF55FF55, 0xFFDDFF55, 0xFFDDFF77, 0xFFFFFF77, 0xFFFFFFFF,
};

// Level 16 shows only the first image, level 0 only the second.
constexpr std::int32_t dissolveLevel(std::int32_t ratio) {
    return (255 - ratio + 15) / 16;
}

namespace draw_detail {

using SameSizeKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t,
                                std::int32_t);
using SameSizeOpacityKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t);
using CrossFadeWeightKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t,
                                       const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using CrossFadeDitherKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t,
                                       const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                                       std::int32_t, std::int32_t);
using CrossFadeMaskKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t,
                                     const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*,
                                     std::int32_t);

inline std::uint8_t* targetOf(const BlitParams& p) {
    return p.target->getPixelAddress(p.dx, p.dy);
}
inline const std::uint8_t* sourceOf(const BlitParams& p) {
    return p.source->getPixelAddress(p.sx, p.sy);
}

template <SameSizeKernel K>
void sameSize(const BlitParams& p) {
    K(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width, p.height);
}

template <SameSizeOpacityKernel K>
void sameSizeOpacity(const BlitParams& p) {
    K(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width, p.height, p.opacity);
}

// The byte copies take a row length in bytes.
template <SameSizeKernel K, std::int32_t BytesPerPixel>
void copyRows(const BlitParams& p) {
    K(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width * BytesPerPixel, p.height);
}

enum class RowFamily { Draw, Add, CopyAlpha };

template <RowFamily F, RowFormat T, RowFormat S, bool WithOpacity>
void rowKernel(const BlitParams& p) {
    ImageRowKernel k = F == RowFamily::Draw  ? drawImageRowKernel(T, S, WithOpacity)
                       : F == RowFamily::Add ? addImageRowKernel(T, S, WithOpacity)
                                             : copyAlphaRowKernel(T, S, WithOpacity);
    if (k == nullptr) return;  // the coverage test catches a row whose kernel is missing
    k(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width, p.height,
      WithOpacity ? static_cast<std::uint32_t>(p.opacity) : 0u);
}

template <RowFormat S>
void tintedRows(const BlitParams& p) {
    const ImageRowKernel k = tintedRowKernel(RowFormat::Rgb, S);
    if (k != nullptr)
        k(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width, p.height, p.value);
}

using TintKernel = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
                            std::uint32_t);
template <TintKernel K>
void sameSizeColor(const BlitParams& p) {
    K(targetOf(p), p.target->getPitch(), sourceOf(p), p.source->getPitch(), p.width, p.height, p.value);
}

inline StretchArgs stretchArgsOf(const StretchParams& p) {
    return {p.target->getPixelAddress(0, 0), p.target->getPitch(), p.dx, p.dy, p.dw, p.dh,
            p.source->getPixelAddress(0, 0), p.source->getPitch(), p.sx, p.sy, p.sw, p.sh,
            p.left, p.top, p.right, p.bottom};
}

template <void (*K)(const StretchArgs&)>
void stretch(const StretchParams& p) {
    K(stretchArgsOf(p));
}

template <void (*K)(const StretchArgs&, std::int32_t)>
void stretchOpacity(const StretchParams& p) {
    K(stretchArgsOf(p), p.opacity);
}

template <void (*K)(const TransformArgs&)>
void transform(const TransformParams& p) {
    K(TransformArgs::from(p.setup, p.target->getBytesPerPixel()));
}

template <void (*K)(const TransformArgs&, std::int32_t)>
void transformOpacity(const TransformParams& p) {
    K(TransformArgs::from(p.setup, p.target->getBytesPerPixel()), p.opacity);
}

template <SampleOp Op, SampleFormat T, SampleFormat S>
void stretchPortable(const StretchParams& p) {
    stretchRows(Op, T, S, stretchArgsOf(p), p.opacity);
}

template <SampleOp Op, SampleFormat T, SampleFormat S>
void transformPortable(const TransformParams& p) {
    transformRows(Op, T, S, p.setup, p.opacity);
}

// The row resampler's arguments of a scaled draw: the whole source may be read.
inline ScaleRowArgs scaleRowArgsOf(const ScaledParams& p) {
    return ScaleRowArgs{p.target->getPixelAddress(0, 0),
                        p.target->getPitch(),
                        p.dx,
                        p.dy,
                        p.dw,
                        p.dh,
                        p.left,
                        p.top,
                        p.right,
                        p.bottom,
                        p.source->getPixelAddress(0, 0),
                        p.source->getPitch(),
                        p.sx,
                        p.sy,
                        p.sw,
                        p.sh,
                        0,
                        0,
                        p.source->getWidth(),
                        p.source->getHeight()};
}

template <SampleFormat T, SampleFormat S>
void scalePortable(const ScaledParams& p) {
    scaleRows(T, S, scaleRowArgsOf(p), p.opacity);
}

// 24 from 32 with the scale kernels' blend, over the row resampler.
inline void scaleRowsKernelBlendRgbArgb(const ScaledParams& p) {
    scaleRowsRgbArgbKernelBlend(scaleRowArgsOf(p), p.opacity);
}

using ScaleKernel = void (*)(const ScaleArgs&);
using ScaleOpacityKernel = void (*)(const ScaleArgs&, std::int32_t);
// The coordinate tables of the SIMD scale kernels and, for the row-buffered
// forms, two row buffers; the kernel runs only when both tables are non-empty.
void runScaleKernel(const ScaledParams& p, ScaleKernel plain, ScaleOpacityKernel withOpacity, bool buffered);

// A 24-bit target taller than its source takes the row-buffered form.
template <ScaleKernel K, ScaleKernel Buffered = nullptr>
void scale(const ScaledParams& p) {
    const bool buffered = Buffered != nullptr && p.dh > p.sh;
    runScaleKernel(p, buffered ? Buffered : K, nullptr, buffered);
}

template <ScaleOpacityKernel K, ScaleOpacityKernel Buffered = nullptr>
void scaleOpacity(const ScaledParams& p) {
    const bool buffered = Buffered != nullptr && p.dh > p.sh;
    runScaleKernel(p, nullptr, buffered ? Buffered : K, buffered);
}

template <SampleFormat T, SampleFormat S>
void blur(const BoxBlurParams& p) {
    const BoxBlurArgs args{p.target->getPixelAddress(0, 0),
                           p.target->getPitch(),
                           p.dx,
                           p.dy,
                           p.dw,
                           p.dh,
                           p.source->getPixelAddress(0, 0),
                           p.source->getPitch(),
                           p.sx,
                           p.sy,
                           p.sw,
                           p.sh,
                           p.ax - p.sx,
                           p.ay - p.sy,
                           p.rx,
                           p.ry,
                           p.divisor};
    boxBlur(T, S, args);
}

using HslRoutine = void (*)(ImageBitmap&, const ImageBitmap&, const HslParams&);
template <HslRoutine R>
void hsl(const HslParams& p) {
    R(*p.target, static_cast<const ImageBitmap&>(*p.source), p);
}

using MonochromeRoutine = void (*)(ImageBitmap&, const ImageBitmap&, const MonochromeParams&);
template <MonochromeRoutine R>
void monochrome(const MonochromeParams& p) {
    R(*p.target, static_cast<const ImageBitmap&>(*p.source), p);
}

using WaveRoutine = void (*)(ImageBitmap&, const ImageBitmap&, const WaveParams&);
template <WaveRoutine R>
void wave(const WaveParams& p) {
    R(*p.target, static_cast<const ImageBitmap&>(*p.source), p);
}

void colorizeRgbKernel(const HslParams& params);
void monotoneRgbKernel(const MonochromeParams& params);
void copyStretchedRgb(const StretchParams& params);

inline std::uint8_t* targetOf(const CrossFadeParams& p) {
    return p.target->getPixelAddress(p.dx, p.dy);
}
inline const std::uint8_t* firstOf(const CrossFadeParams& p) {
    return p.first->getPixelAddress(p.ax, p.ay);
}
inline const std::uint8_t* secondOf(const CrossFadeParams& p) {
    return p.second->getPixelAddress(p.bx, p.by);
}

// Weight of the first image, 255 - ratio: ratio 0 would show it.
template <CrossFadeWeightKernel K>
void crossFadeByWeight(const CrossFadeParams& p) {
    K(targetOf(p), p.target->getPitch(), firstOf(p), p.first->getPitch(), secondOf(p), p.second->getPitch(), p.width,
      p.height, 255 - p.ratio);
}

// Weight of the second image, the ratio itself.
template <CrossFadeWeightKernel K>
void crossFadeByRatio(const CrossFadeParams& p) {
    K(targetOf(p), p.target->getPitch(), firstOf(p), p.first->getPitch(), secondOf(p), p.second->getPitch(), p.width,
      p.height, p.ratio);
}

// The dither is anchored to the target position, not to the sources.
template <CrossFadeDitherKernel K>
void dissolve(const CrossFadeParams& p) {
    K(targetOf(p), p.target->getPitch(), firstOf(p), p.first->getPitch(), secondOf(p), p.second->getPitch(), p.width,
      p.height, kDissolvePatterns[static_cast<std::size_t>(dissolveLevel(p.ratio))], p.dx, p.dy);
}

template <CrossFadeMaskKernel K>
void crossFadeByMask(const CrossFadeParams& p) {
    K(targetOf(p), p.target->getPitch(), firstOf(p), p.first->getPitch(), secondOf(p), p.second->getPitch(), p.width,
      p.height, p.mask->getPixelAddress(p.dx, p.dy), p.mask->getPitch());
}

}  // namespace draw_detail

// 24-bit target from an indexed source: each pixel the blue, green and red of
// its palette entry.
void drawPaletteRgb(const BlitParams& params);
// Run-coded sources onto 24-bit targets. The codes are read only after every
// row offset and every run the rectangle reaches has been found inside the
// source's memory block; a damaged block draws nothing.
void drawRunCodedCopyRgb(const BlitParams& params);
void drawRunCodedBlendRgb(const BlitParams& params);
void drawRunCodedBlendRgbSse2(const BlitParams& params);
void drawRunCodedBlendRgbOpacity(const BlitParams& params);
void drawRunCodedBlendRgbOpacitySse2(const BlitParams& params);
// Whether the codes of rows firstRow .. firstRow + rows - 1 lie inside the
// block as far as the first columns pixels of each row.
bool runCodedRowsReadable(const Image& source, bool flagged, std::int32_t firstRow, std::int32_t rows,
                          std::int32_t columns);
// 8-bit target: each source byte through the ramp of the record's thresholds.
void drawThresholdRampBs(const BlitParams& params);
// 32-bit target: the source colour with its alpha (32-bit source: times the
// coverage / 255; 24-bit: the coverage), the coverage first mapped through the
// record's table when it has one.
void copyMaskedArgbArgb(const BlitParams& params);
void copyMaskedArgbRgb(const BlitParams& params);
void copyPatternedRgb(const BlitParams& params);

// 32-bit target from two 24-bit images through a coverage image read at the
// target position: B + ((A - B) * m >> 8) per channel, alpha 255.
void crossFadeMaskedArgbRgb(const CrossFadeParams& params);
// crossFadeImages with one 32-bit and one 24-bit image, in either order.
void crossFadeMixedArgb(const CrossFadeParams& params);

}  // namespace lumo::image
