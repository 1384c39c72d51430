#pragma once
// The drawing dispatch: tables keyed by operation, target format, source
// format(s) and opacity class, each row naming the routine that runs for that
// combination. A row holds a portable routine and, where one exists, the SIMD
// routine chosen when its processor test passes (the single-precision kernel
// under the SSE test first, then the integer SIMD kernel under the MMX test);
// with VELMARIN_NO_SIMD set the portable routine runs. A combination without a
// row draws nothing: there are no errors and no format conversions.
//
// The rows themselves are in DrawTables.cpp, readable top to bottom.

#include <cstdint>
#include <span>

#include "image/draw/DrawParams.h"
#include "image/filters/ColorAdjust.h"
#include "image/filters/Wave.h"

namespace lumo::image {

enum class DrawOp : std::uint8_t {
    Draw,             // drawImage, drawImageOpacity
    Add,              // addImage, addImageOpacity
    Copy,             // copyImage
    CopyKeepAlpha,    // copyImageKeepAlpha
    CopyScaleAlpha,   // copyImageAlpha, copyImageScaleAlpha
    CopyPatterned,    // copyImagePatterned
    DrawTinted,       // drawImageTinted
    ThresholdRamp,    // drawThresholdRamp
    CopyMasked,       // copyImageMasked, copyImageMaskedRange
    Stretch,          // drawImageStretched
    AddStretch,       // addImageStretched
    CopyStretch,      // copyImageStretched
    Transform,        // drawImageTransformed
    AddTransform,     // addImageTransformed
    Scaled,           // drawImageScaled
    BoxBlur,          // boxBlur
    AdjustHsl,        // adjustHsl
    Colorize,         // colorize
    TintMonochrome,   // tintMonochrome
    HorizontalWave,   // drawHorizontalWave
    VerticalWave,     // drawVerticalWave
    CrossFade,        // drawImagesCrossFade
    CrossFadeMasked,  // drawImagesCrossFadeMasked
    CopyCrossFade,    // crossFadeImages
};

// Opacity of 255 or more is opaque, 1..254 translucent, 0 or less nothing.
enum class OpacityClass : std::uint8_t { Opaque, Translucent, Nothing };

constexpr OpacityClass opacityClassOf(std::int32_t opacity) {
    return opacity >= 255 ? OpacityClass::Opaque : opacity > 0 ? OpacityClass::Translucent : OpacityClass::Nothing;
}

// The format slot of an operation with fewer sources.
inline constexpr std::int8_t kNoFormat = -2;

template <class Record>
struct DrawRow {
    using Routine = void (*)(const Record&);
    DrawOp op;
    std::int8_t target;
    std::int8_t source;
    std::int8_t second;  // kNoFormat for one-source operations
    OpacityClass opacity;
    // The single-precision SIMD kernel, run under the SSE test; may be null.
    Routine floatSimd;
    // The SIMD kernel, or a kernel that keeps the SIMD path's rounding in
    // plain integers, run under the MMX test; may be null.
    Routine simd;
    Routine portable;  // never null
};

std::span<const DrawRow<BlitParams>> blitTable();
std::span<const DrawRow<StretchParams>> stretchTable();
std::span<const DrawRow<CrossFadeParams>> crossFadeTable();
std::span<const DrawRow<TransformParams>> transformTable();
std::span<const DrawRow<ScaledParams>> scaledTable();
std::span<const DrawRow<BoxBlurParams>> boxBlurTable();
std::span<const DrawRow<HslParams>> hslTable();
std::span<const DrawRow<MonochromeParams>> monochromeTable();
std::span<const DrawRow<WaveParams>> waveTable();

// The dispatch steps. Null images, a target that is no bitmap, and
// combinations without a row draw nothing.
void dispatchBlit(DrawOp op, const BlitParams& params);
void dispatchStretch(DrawOp op, const StretchParams& params);
void dispatchCrossFade(DrawOp op, const CrossFadeParams& params);
void dispatchTransform(DrawOp op, const TransformParams& params);
void dispatchScaled(DrawOp op, const ScaledParams& params);
void dispatchBoxBlur(DrawOp op, const BoxBlurParams& params);
void dispatchHsl(DrawOp op, const HslParams& params);
void dispatchMonochrome(DrawOp op, const MonochromeParams& params);
void dispatchWave(DrawOp op, const WaveParams& params);

}  // namespace lumo::image
