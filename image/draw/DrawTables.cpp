// Every combination the drawing engine serves, one row each. Columns: the
// operation, the target format, the source format(s), the opacity class, then
// the single-precision SIMD routine, the SIMD routine (each used only when its
// processor test passes) and the portable routine. A combination without a row
// draws nothing.

#include <algorithm>

#include "image/CpuFeatures.h"
#include "image/draw/DrawDispatch.h"
#include "image/draw/DrawRoutines.h"
#include "image/kernels/BlendKernels.h"
#include "image/kernels/ColorKernels.h"
#include "image/kernels/CopyKernels.h"
#include "image/kernels/CrossFadeKernels.h"
#include "image/kernels/OverKernels.h"
#include "image/kernels/StretchKernels.h"
#include "image/kernels/TransformKernels.h"

namespace lumo::image {
namespace {

using namespace draw_detail;

// Short names for the image format codes that the rows match against the images' getType() values.
// NO fills the second-source column of every record kind except the cross-fade, whose rows name
// the formats of both source images.
constexpr std::int8_t RGB = kImageTypeBRGB, ARGB = kImageTypeBARGB, BI = kImageTypeBI, BS = kImageTypeBS,
                      CRGB = kImageTypeCRGB, CARGB = kImageTypeCARGB, NO = kNoFormat;
// A row matches only its exact opacity class. A call whose class has no row for its formats finds
// nothing and draws nothing; for example, 24-bit onto 24-bit is the only CopyScaleAlpha pair,
// other than 24-bit onto 32-bit, that lists NOTHING.
constexpr OpacityClass OPAQUE = OpacityClass::Opaque, TRANSLUCENT = OpacityClass::Translucent,
                       NOTHING = OpacityClass::Nothing;
// Format tags for the row-kernel lookups. rowKernel and tintedRows resolve them to a kernel each
// time they are called, not when the table is built.
constexpr RowFormat RA = RowFormat::Argb, RR = RowFormat::Rgb, RB = RowFormat::Bs;
// Format tags that the portable stretch, transform, scale and box-blur routines take as arguments.
constexpr SampleFormat SA = SampleFormat::Argb, SR = SampleFormat::Rgb, SB = SampleFormat::Bs;
// Tells the portable stretch and transform resamplers whether to compose each sample as drawImage
// does or to add it to the target.
constexpr SampleOp DRAWN = SampleOp::Draw, ADDED = SampleOp::Add;
// Chooses which of the three row-kernel lookups rowKernel asks: draw, add or copy-alpha.
constexpr RowFamily DRAW = RowFamily::Draw, ADD = RowFamily::Add, ALPHA = RowFamily::CopyAlpha;

using B = DrawRow<BlitParams>;
using Op = DrawOp;

// Same-size draws. Each row lists the operation, target, source, second (always NO here) and
// opacity class, then the float SIMD routine (nullptr in every row of this table), the SIMD
// routine and the portable routine. copyRows scales the width to bytes: a 10-pixel 24-bit row
// copies 30 bytes. Every row fills the portable column, which run calls without a null check.
constexpr B kBlitRows[] = {
    // drawImage, drawImageOpacity
    {Op::Draw, ARGB, ARGB, NO, OPAQUE, nullptr, sameSize<kernelOverArgbArgbSse2>, rowKernel<DRAW, RA, RA, false>},
    {Op::Draw, ARGB, ARGB, NO, TRANSLUCENT, nullptr, sameSizeOpacity<kernelOverArgbArgbOpacitySse2>,
     rowKernel<DRAW, RA, RA, true>},
    {Op::Draw, ARGB, RGB, NO, OPAQUE, nullptr, sameSize<kernelCopyArgbRgb>, rowKernel<DRAW, RA, RR, false>},
    {Op::Draw, ARGB, RGB, NO, TRANSLUCENT, nullptr, sameSizeOpacity<kernelOverArgbRgbOpacitySse2>,
     rowKernel<DRAW, RA, RR, true>},
    {Op::Draw, ARGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<DRAW, RA, RB, false>},
    {Op::Draw, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<DRAW, RA, RB, true>},
    {Op::Draw, RGB, RGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 3>, copyRows<kernelCopyBytes, 3>},
    {Op::Draw, RGB, RGB, NO, TRANSLUCENT, nullptr, sameSizeOpacity<kernelLerpRgbRgbOpacitySse2>,
     sameSizeOpacity<kernelLerpRgbRgbOpacity>},
    {Op::Draw, RGB, ARGB, NO, OPAQUE, nullptr, sameSize<kernelBlendRgbArgbSse2>, sameSize<kernelBlendRgbArgb>},
    {Op::Draw, RGB, ARGB, NO, TRANSLUCENT, nullptr, sameSizeOpacity<kernelBlendRgbArgbOpacitySse2>,
     sameSizeOpacity<kernelBlendRgbArgbOpacity>},
    {Op::Draw, RGB, BI, NO, OPAQUE, nullptr, nullptr, drawPaletteRgb},
    {Op::Draw, RGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<DRAW, RR, RB, false>},
    {Op::Draw, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<DRAW, RR, RB, true>},
    {Op::Draw, RGB, CRGB, NO, OPAQUE, nullptr, nullptr, drawRunCodedCopyRgb},
    {Op::Draw, RGB, CARGB, NO, OPAQUE, nullptr, drawRunCodedBlendRgbSse2, drawRunCodedBlendRgb},
    {Op::Draw, RGB, CARGB, NO, TRANSLUCENT, nullptr, drawRunCodedBlendRgbOpacitySse2, drawRunCodedBlendRgbOpacity},

    // addImage, addImageOpacity
    {Op::Add, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RA, RA, false>},
    {Op::Add, ARGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RA, RA, true>},
    {Op::Add, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RA, RR, false>},
    {Op::Add, ARGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RA, RR, true>},
    {Op::Add, ARGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RA, RB, false>},
    {Op::Add, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RA, RB, true>},
    {Op::Add, RGB, RGB, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RR, RR, false>},
    {Op::Add, RGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RR, RR, true>},
    {Op::Add, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RR, RA, false>},
    {Op::Add, RGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RR, RA, true>},
    {Op::Add, RGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<ADD, RR, RB, false>},
    {Op::Add, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ADD, RR, RB, true>},

    // copyImage: no blending; a 24-bit source keeps a 32-bit target's alpha
    {Op::Copy, ARGB, ARGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 4>, copyRows<kernelCopyBytes, 4>},
    {Op::Copy, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyRgbIntoArgb>},
    {Op::Copy, RGB, RGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 3>, copyRows<kernelCopyBytes, 3>},
    {Op::Copy, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyRgbArgb>},
    {Op::Copy, BS, BS, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 1>, copyRows<kernelCopyBytes, 1>},

    // copyImageKeepAlpha
    {Op::CopyKeepAlpha, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyArgbKeepAlpha>},
    {Op::CopyKeepAlpha, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyRgbIntoArgb>},
    {Op::CopyKeepAlpha, RGB, RGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 3>, copyRows<kernelCopyBytes, 3>},
    {Op::CopyKeepAlpha, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyRgbArgb>},

    // copyImageAlpha, copyImageScaleAlpha: replace, the alpha scaled by the
    // opacity; 24-bit targets from 24- and 32-bit sources copy at any opacity
    {Op::CopyScaleAlpha, ARGB, ARGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 4>,
     copyRows<kernelCopyBytes, 4>},
    {Op::CopyScaleAlpha, ARGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ALPHA, RA, RA, true>},
    {Op::CopyScaleAlpha, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyArgbRgb>},
    {Op::CopyScaleAlpha, ARGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ALPHA, RA, RR, true>},
    {Op::CopyScaleAlpha, ARGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<ALPHA, RA, RB, false>},
    {Op::CopyScaleAlpha, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ALPHA, RA, RB, true>},
    {Op::CopyScaleAlpha, RGB, RGB, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 3>, copyRows<kernelCopyBytes, 3>},
    {Op::CopyScaleAlpha, RGB, RGB, NO, TRANSLUCENT, nullptr, copyRows<kernelCopyBytesSse2, 3>,
     copyRows<kernelCopyBytes, 3>},
    {Op::CopyScaleAlpha, RGB, RGB, NO, NOTHING, nullptr, copyRows<kernelCopyBytesSse2, 3>,
     copyRows<kernelCopyBytes, 3>},
    {Op::CopyScaleAlpha, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, sameSize<kernelCopyRgbArgb>},
    {Op::CopyScaleAlpha, RGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, sameSize<kernelCopyRgbArgb>},
    {Op::CopyScaleAlpha, RGB, ARGB, NO, NOTHING, nullptr, nullptr, sameSize<kernelCopyRgbArgb>},
    {Op::CopyScaleAlpha, RGB, BS, NO, OPAQUE, nullptr, nullptr, rowKernel<ALPHA, RR, RB, false>},
    {Op::CopyScaleAlpha, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, rowKernel<ALPHA, RR, RB, true>},
    {Op::CopyScaleAlpha, BS, BS, NO, OPAQUE, nullptr, copyRows<kernelCopyBytesSse2, 1>, copyRows<kernelCopyBytes, 1>},
    {Op::CopyScaleAlpha, BS, BS, NO, TRANSLUCENT, nullptr, copyRows<kernelCopyBytesSse2, 1>,
     copyRows<kernelCopyBytes, 1>},

    // copyImagePatterned, drawImageTinted, drawThresholdRamp
    {Op::CopyPatterned, RGB, RGB, NO, OPAQUE, nullptr, nullptr, copyPatternedRgb},
    {Op::DrawTinted, RGB, RGB, NO, OPAQUE, nullptr, sameSizeColor<kernelTintRgbRgbSse2>, tintedRows<RR>},
    {Op::DrawTinted, RGB, ARGB, NO, OPAQUE, nullptr, sameSizeColor<kernelTintRgbArgbSse2>, tintedRows<RA>},
    {Op::ThresholdRamp, BS, BS, NO, OPAQUE, nullptr, nullptr, drawThresholdRampBs},

    // copyImageMasked, copyImageMaskedRange (the table travels in the record)
    {Op::CopyMasked, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, copyMaskedArgbArgb},
    {Op::CopyMasked, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, copyMaskedArgbRgb},
};

using S = DrawRow<StretchParams>;

// Stretched draws. stretchArgsOf hands the SIMD kernels both image origins, both rectangles and
// the clip edges. stretchPortable forwards the record's opacity even in opaque rows, so one
// instantiation serves both classes of a pair. The 24-bit onto 24-bit opaque row uses a plain
// kernel as its portable routine.
constexpr S kStretchRows[] = {
    // drawImageStretched
    {Op::Stretch, ARGB, ARGB, NO, OPAQUE, nullptr, stretch<kernelStretchArgbArgbSse2>, stretchPortable<DRAWN, SA, SA>},
    {Op::Stretch, ARGB, ARGB, NO, TRANSLUCENT, nullptr, stretchOpacity<kernelStretchArgbArgbOpacitySse2>,
     stretchPortable<DRAWN, SA, SA>},
    {Op::Stretch, ARGB, RGB, NO, OPAQUE, nullptr, stretch<kernelStretchArgbRgb>, stretchPortable<DRAWN, SA, SR>},
    {Op::Stretch, ARGB, RGB, NO, TRANSLUCENT, nullptr, stretchOpacity<kernelStretchArgbRgbOpacitySse2>,
     stretchPortable<DRAWN, SA, SR>},
    {Op::Stretch, ARGB, BS, NO, OPAQUE, nullptr, nullptr, stretchPortable<DRAWN, SA, SB>},
    {Op::Stretch, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<DRAWN, SA, SB>},
    {Op::Stretch, RGB, RGB, NO, OPAQUE, nullptr, nullptr, stretch<kernelStretchRgbRgb>},
    {Op::Stretch, RGB, RGB, NO, TRANSLUCENT, nullptr, stretchOpacity<kernelStretchRgbRgbOpacitySse2>,
     stretchOpacity<kernelStretchRgbRgbOpacity>},
    {Op::Stretch, RGB, ARGB, NO, OPAQUE, nullptr, stretch<kernelStretchRgbArgbLerpSse2>, stretch<kernelStretchRgbArgb>},
    {Op::Stretch, RGB, ARGB, NO, TRANSLUCENT, nullptr, stretchOpacity<kernelStretchRgbArgbOpacitySse2>,
     stretchOpacity<kernelStretchRgbArgbOpacity>},
    {Op::Stretch, RGB, BS, NO, OPAQUE, nullptr, nullptr, stretchPortable<DRAWN, SR, SB>},
    {Op::Stretch, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<DRAWN, SR, SB>},

    // addImageStretched; the 24-bit pair's ADD kernel has no opaque form, so
    // the opaque class adds the source whole on both paths
    {Op::AddStretch, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SA, SA>},
    {Op::AddStretch, ARGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<ADDED, SA, SA>},
    {Op::AddStretch, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SA, SR>},
    {Op::AddStretch, ARGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<ADDED, SA, SR>},
    {Op::AddStretch, ARGB, BS, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SA, SB>},
    {Op::AddStretch, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<ADDED, SA, SB>},
    {Op::AddStretch, RGB, RGB, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SR, SR>},
    {Op::AddStretch, RGB, RGB, NO, TRANSLUCENT, nullptr, stretchOpacity<kernelStretchAddRgbSse2>,
     stretchOpacity<kernelStretchAddRgb>},
    {Op::AddStretch, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SR, SA>},
    {Op::AddStretch, RGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<ADDED, SR, SA>},
    {Op::AddStretch, RGB, BS, NO, OPAQUE, nullptr, nullptr, stretchPortable<ADDED, SR, SB>},
    {Op::AddStretch, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, stretchPortable<ADDED, SR, SB>},

    // copyImageStretched: the area average when shrinking both ways, else nearest
    {Op::CopyStretch, RGB, RGB, NO, OPAQUE, nullptr, nullptr, copyStretchedRgb},
};

using T = DrawRow<TransformParams>;

// Transformed draws. They are reached only when setup.valid holds, because dispatchTransform
// checks it first. The SIMD column builds TransformArgs from the setup and the target's bytes per
// pixel. The portable column passes the setup and the opacity, so it ignores the record's other
// fields just as the kernels do.
constexpr T kTransformRows[] = {
    // drawImageTransformed: the nearest sample composed as drawImage composes.
    // 32 from 32 takes the scalar twins of the SSE2 forms (the same bytes):
    // the gathered rows were no faster.
    {Op::Transform, ARGB, ARGB, NO, OPAQUE, nullptr, transform<kernelTransformArgbArgb>,
     transformPortable<DRAWN, SA, SA>},
    {Op::Transform, ARGB, ARGB, NO, TRANSLUCENT, nullptr, transformOpacity<kernelTransformArgbArgbOpacity>,
     transformPortable<DRAWN, SA, SA>},
    {Op::Transform, ARGB, RGB, NO, OPAQUE, nullptr, transform<kernelTransformArgbRgb>,
     transformPortable<DRAWN, SA, SR>},
    {Op::Transform, ARGB, RGB, NO, TRANSLUCENT, nullptr, transformOpacity<kernelTransformArgbRgbOpacitySse2>,
     transformPortable<DRAWN, SA, SR>},
    {Op::Transform, ARGB, BS, NO, OPAQUE, nullptr, nullptr, transformPortable<DRAWN, SA, SB>},
    {Op::Transform, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<DRAWN, SA, SB>},
    {Op::Transform, RGB, RGB, NO, OPAQUE, nullptr, transform<kernelTransformRgbRgb>, transformPortable<DRAWN, SR, SR>},
    {Op::Transform, RGB, RGB, NO, TRANSLUCENT, nullptr, transformOpacity<kernelTransformRgbRgbOpacitySse2>,
     transformPortable<DRAWN, SR, SR>},
    {Op::Transform, RGB, ARGB, NO, OPAQUE, nullptr, transform<kernelTransformRgbArgbSse2>,
     transformPortable<DRAWN, SR, SA>},
    {Op::Transform, RGB, ARGB, NO, TRANSLUCENT, nullptr, transformOpacity<kernelTransformRgbArgbOpacitySse2>,
     transformPortable<DRAWN, SR, SA>},
    {Op::Transform, RGB, BS, NO, OPAQUE, nullptr, nullptr, transformPortable<DRAWN, SR, SB>},
    {Op::Transform, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<DRAWN, SR, SB>},

    // addImageTransformed: portable only
    {Op::AddTransform, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SA, SA>},
    {Op::AddTransform, ARGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SA, SA>},
    {Op::AddTransform, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SA, SR>},
    {Op::AddTransform, ARGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SA, SR>},
    {Op::AddTransform, ARGB, BS, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SA, SB>},
    {Op::AddTransform, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SA, SB>},
    {Op::AddTransform, RGB, RGB, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SR, SR>},
    {Op::AddTransform, RGB, RGB, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SR, SR>},
    {Op::AddTransform, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SR, SA>},
    {Op::AddTransform, RGB, ARGB, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SR, SA>},
    {Op::AddTransform, RGB, BS, NO, OPAQUE, nullptr, nullptr, transformPortable<ADDED, SR, SB>},
    {Op::AddTransform, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, transformPortable<ADDED, SR, SB>},
};

using Sc = DrawRow<ScaledParams>;

// Scaled draws. scale and scaleOpacity pass through runScaleKernel, which builds the coordinate
// tables. Only the 24-bit onto 24-bit translucent row names a buffered kernel, and that kernel is
// chosen only when dh > sh. A 100-row source drawn 150 rows tall takes the buffered form; drawn 80
// rows tall, it takes the plain one.
constexpr Sc kScaledRows[] = {
    // drawImageScaled: SIMD kernels over coordinate tables, else the portable resampler
    {Op::Scaled, ARGB, ARGB, NO, OPAQUE, nullptr, scale<kernelScaleArgbArgbSse2>, scalePortable<SA, SA>},
    {Op::Scaled, ARGB, ARGB, NO, TRANSLUCENT, nullptr, scaleOpacity<kernelScaleArgbArgbOpacitySse2>,
     scalePortable<SA, SA>},
    {Op::Scaled, ARGB, RGB, NO, OPAQUE, nullptr, scale<kernelScaleArgbRgb>, scalePortable<SA, SR>},
    {Op::Scaled, ARGB, RGB, NO, TRANSLUCENT, nullptr, scaleOpacity<kernelScaleArgbRgbOpacitySse2>,
     scalePortable<SA, SR>},
    {Op::Scaled, ARGB, BS, NO, OPAQUE, nullptr, nullptr, scalePortable<SA, SB>},
    {Op::Scaled, ARGB, BS, NO, TRANSLUCENT, nullptr, nullptr, scalePortable<SA, SB>},
    // 24 from 24 stored: the row resampler gives the kernel's bytes and runs
    // faster. 24 from 32: the kernels' blend (no shortcut at 0 or 255, rounded
    // down) gives other bytes than the portable one, so the SIMD column runs
    // the row resampler too and blends its rows by the kernels' rule.
    {Op::Scaled, RGB, RGB, NO, OPAQUE, nullptr, nullptr, scalePortable<SR, SR>},
    {Op::Scaled, RGB, RGB, NO, TRANSLUCENT, nullptr,
     scaleOpacity<kernelScaleRgbRgbOpacitySse2, kernelScaleRgbRgbOpacityBufferedSse2>, scalePortable<SR, SR>},
    {Op::Scaled, RGB, ARGB, NO, OPAQUE, nullptr, scaleRowsKernelBlendRgbArgb, scalePortable<SR, SA>},
    {Op::Scaled, RGB, ARGB, NO, TRANSLUCENT, nullptr, scaleRowsKernelBlendRgbArgb, scalePortable<SR, SA>},
    {Op::Scaled, RGB, BS, NO, OPAQUE, nullptr, nullptr, scalePortable<SR, SB>},
    {Op::Scaled, RGB, BS, NO, TRANSLUCENT, nullptr, nullptr, scalePortable<SR, SB>},
};

using Bb = DrawRow<BoxBlurParams>;

// Box blurs. Only the portable routines exist, and every row is opaque because dispatchBoxBlur
// always asks for that class. The blur adapter passes ax and ay relative to sx and sy. The only
// pair involving an 8-bit image is 8-bit onto 8-bit.
constexpr Bb kBoxBlurRows[] = {
    {Op::BoxBlur, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, blur<SA, SA>},
    {Op::BoxBlur, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, blur<SA, SR>},
    {Op::BoxBlur, RGB, RGB, NO, OPAQUE, nullptr, nullptr, blur<SR, SR>},
    {Op::BoxBlur, RGB, ARGB, NO, OPAQUE, nullptr, nullptr, blur<SR, SA>},
    {Op::BoxBlur, BS, BS, NO, OPAQUE, nullptr, nullptr, blur<SB, SB>},
};

using H = DrawRow<HslParams>;

// HSL adjustments and colorize. Target and source must have the same format. Colorize onto 24-bit
// alone has a SIMD routine, colorizeRgbKernel, which receives the record whole.
constexpr H kHslRows[] = {
    {Op::AdjustHsl, RGB, RGB, NO, OPAQUE, nullptr, nullptr, hsl<adjustHslRgb>},
    {Op::AdjustHsl, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, hsl<adjustHslArgb>},
    {Op::Colorize, RGB, RGB, NO, OPAQUE, nullptr, colorizeRgbKernel, hsl<colorizeRgb>},
    {Op::Colorize, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, hsl<colorizeArgb>},
};

using M = DrawRow<MonochromeParams>;

// Monochrome tints. As with the HSL rows, target and source share a format, and only the 24-bit
// pair has a SIMD routine.
constexpr M kMonochromeRows[] = {
    {Op::TintMonochrome, RGB, RGB, NO, OPAQUE, nullptr, monotoneRgbKernel, monochrome<tintMonochromeRgb>},
    {Op::TintMonochrome, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, monochrome<tintMonochromeArgb>},
};

using W = DrawRow<WaveParams>;

// Waves. They have only 32-bit targets: a wave onto a 24-bit or 8-bit target finds no row. The
// horizontal and vertical forms differ only in the routine named.
constexpr W kWaveRows[] = {
    {Op::HorizontalWave, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, wave<waveRowsArgb>},
    {Op::HorizontalWave, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, wave<waveRowsRgb>},
    {Op::VerticalWave, ARGB, ARGB, NO, OPAQUE, nullptr, nullptr, wave<waveColumnsArgb>},
    {Op::VerticalWave, ARGB, RGB, NO, OPAQUE, nullptr, nullptr, wave<waveColumnsRgb>},
};

using C = DrawRow<CrossFadeParams>;

// Cross-fades, keyed on the target and both source formats. Without SIMD, CrossFade falls back to
// the ordered dissolve instead of a blend, so the bytes depend on the path. dissolveLevel maps
// ratio 0 to level 16 (pattern all ones, first image only), 128 to level 8 (0xAA55AA55, half the
// pixels) and 255 to level 0. The 32-bit onto 32-bit CopyCrossFade row is the only row in any
// table with a float SIMD routine.
constexpr C kCrossFadeRows[] = {
    // drawImagesCrossFade: a blend with SIMD, the dissolve without
    {Op::CrossFade, RGB, RGB, RGB, TRANSLUCENT, nullptr, crossFadeByWeight<kernelCrossFadeRgbSse2>,
     dissolve<kernelCrossFadeDitherRgb>},
    {Op::CrossFade, ARGB, RGB, RGB, TRANSLUCENT, nullptr, crossFadeByWeight<kernelCrossFadeArgbRgbSse2>,
     dissolve<kernelCrossFadeDitherArgbRgb>},

    // drawImagesCrossFadeMasked
    {Op::CrossFadeMasked, RGB, RGB, RGB, OPAQUE, nullptr, crossFadeByMask<kernelCrossFadeMaskedRgbSse2>,
     crossFadeByMask<kernelCrossFadeMaskedRgb>},
    {Op::CrossFadeMasked, ARGB, RGB, RGB, OPAQUE, nullptr, nullptr, crossFadeMaskedArgbRgb},

    // crossFadeImages
    {Op::CopyCrossFade, ARGB, RGB, RGB, TRANSLUCENT, nullptr, crossFadeByWeight<kernelCrossFadeArgbRgbSse2>,
     dissolve<kernelCrossFadeDitherArgbRgb>},
    {Op::CopyCrossFade, ARGB, ARGB, ARGB, TRANSLUCENT, crossFadeByRatio<kernelCrossFadeArgbFloatSse2>,
     crossFadeByRatio<kernelCrossFadeArgbSse2>, crossFadeByRatio<crossFadeRowsArgbArgb>},
    {Op::CopyCrossFade, ARGB, ARGB, RGB, TRANSLUCENT, nullptr, nullptr, crossFadeMixedArgb},
    {Op::CopyCrossFade, ARGB, RGB, ARGB, TRANSLUCENT, nullptr, nullptr, crossFadeMixedArgb},
};

// Scans the rows in order and returns the first one equal on all five keys, or nullptr when none
// matches. A later duplicate of a row would never be reached.
template <class Record>
const DrawRow<Record>* findRow(std::span<const DrawRow<Record>> rows, DrawOp op, std::int32_t target,
                               std::int32_t source, std::int32_t second, OpacityClass opacity) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const DrawRow<Record>& r) {
        return r.op == op && r.target == target && r.source == source && r.second == second && r.opacity == opacity;
    });
    return it == rows.end() ? nullptr : &*it;
}

// Calls one routine of the row. The float SIMD routine needs its column filled and
// useSseKernels(); the SIMD routine needs its column filled and useMmxKernels(); otherwise the
// portable routine runs.
template <class Record>
void run(const DrawRow<Record>* row, const Record& record) {
    // A null row from findRow is the combination without a row: the call draws nothing and reports
    // nothing.
    if (row == nullptr) return;
    // The float routine is tried first. When SSE passes but the row has no float routine, control
    // falls through to the SIMD test rather than straight to the portable routine.
    if (row->floatSimd != nullptr && useSseKernels()) {
        row->floatSimd(record);
    } else if (row->simd != nullptr && useMmxKernels()) {
        row->simd(record);
    } else {
        // Reached with no check of the column, so a row added with an empty portable column would
        // crash whenever neither SIMD routine applies.
        row->portable(record);
    }
}

// The operations without an opacity of their own carry 255 in the record.
OpacityClass classOf(DrawOp op, std::int32_t opacity) {
    // Maps an operation and opacity to the class that findRow matches. Operations that always draw
    // whole get Opaque whatever value is passed. The two blending cross-fades get Translucent even
    // at ratio 0 or 255, so those ratios still take the blend or dissolve rows.
    switch (op) {
        case DrawOp::Copy:
        case DrawOp::CopyKeepAlpha:
        case DrawOp::CopyPatterned:
        case DrawOp::DrawTinted:
        case DrawOp::ThresholdRamp:
        case DrawOp::CopyMasked:
        case DrawOp::CrossFadeMasked:
        case DrawOp::CopyStretch:
            return OpacityClass::Opaque;
        // These cross-fade rows are listed only as TRANSLUCENT, so forcing the class here is what
        // lets any ratio find them.
        case DrawOp::CrossFade:
        case DrawOp::CopyCrossFade:
            return OpacityClass::Translucent;
        default:
            // Covers the operations not listed above, such as Draw, Add, CopyScaleAlpha, the
            // stretches, the transforms and Scaled. Their class follows the record's opacity
            // through opacityClassOf.
            return opacityClassOf(opacity);
    }
}

}  // namespace

// Each accessor returns a span over its constant table, so the span stays valid for the life of
// the program. The dispatchers below search these spans.
std::span<const DrawRow<BlitParams>> blitTable() {
    return kBlitRows;
}
std::span<const DrawRow<StretchParams>> stretchTable() {
    return kStretchRows;
}
std::span<const DrawRow<CrossFadeParams>> crossFadeTable() {
    return kCrossFadeRows;
}
std::span<const DrawRow<TransformParams>> transformTable() {
    return kTransformRows;
}
std::span<const DrawRow<ScaledParams>> scaledTable() {
    return kScaledRows;
}
std::span<const DrawRow<BoxBlurParams>> boxBlurTable() {
    return kBoxBlurRows;
}
std::span<const DrawRow<HslParams>> hslTable() {
    return kHslRows;
}
std::span<const DrawRow<MonochromeParams>> monochromeTable() {
    return kMonochromeRows;
}
std::span<const DrawRow<WaveParams>> waveTable() {
    return kWaveRows;
}

// A missing target or source draws nothing. Blit rows never name a second source, so kNoFormat is
// always the fourth key.
void dispatchBlit(DrawOp op, const BlitParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(blitTable(), op, p.target->getType(), p.source->getType(), kNoFormat, classOf(op, p.opacity)), p);
}

// The same lookup as dispatchBlit, over the stretch table and with the stretch record's opacity.
void dispatchStretch(DrawOp op, const StretchParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(stretchTable(), op, p.target->getType(), p.source->getType(), kNoFormat, classOf(op, p.opacity)), p);
}

// All three images are required. The rows' source columns are the first and second images'
// formats, and classOf ignores the ratio for the three cross-fade operations.
void dispatchCrossFade(DrawOp op, const CrossFadeParams& p) {
    if (p.target == nullptr || p.first == nullptr || p.second == nullptr) return;
    // The masked routines read the mask at the target position, so the masked cross-fade without a
    // mask stops here. The other cross-fades never read the mask.
    if (op == DrawOp::CrossFadeMasked && p.mask == nullptr) return;
    run(findRow(crossFadeTable(), op, p.target->getType(), p.first->getType(), p.second->getType(),
                classOf(op, p.ratio)),
        p);
}

// An invalid setup draws nothing, because every transform routine works from the setup alone.
void dispatchTransform(DrawOp op, const TransformParams& p) {
    if (p.target == nullptr || p.source == nullptr || !p.setup.valid) return;
    run(findRow(transformTable(), op, p.target->getType(), p.source->getType(), kNoFormat, classOf(op, p.opacity)), p);
}

// The operations below have one class each: their records carry no opacity,
// or, for the scaled draw, the class of its opacity.
void dispatchScaled(DrawOp op, const ScaledParams& p) {
    // Unlike the dispatchers after it, the scaled draw's class follows its opacity, which chooses
    // between the OPAQUE and TRANSLUCENT rows.
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(scaledTable(), op, p.target->getType(), p.source->getType(), kNoFormat, classOf(op, p.opacity)), p);
}

// Always asks for the opaque class, matching the one class its rows list.
void dispatchBoxBlur(DrawOp op, const BoxBlurParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(boxBlurTable(), op, p.target->getType(), p.source->getType(), kNoFormat, OpacityClass::Opaque), p);
}

// Asks for the opaque class; the operation in the record picks AdjustHsl or Colorize.
void dispatchHsl(DrawOp op, const HslParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(hslTable(), op, p.target->getType(), p.source->getType(), kNoFormat, OpacityClass::Opaque), p);
}

// Asks for the opaque class; only same-format 24-bit or 32-bit pairs have rows.
void dispatchMonochrome(DrawOp op, const MonochromeParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(monochromeTable(), op, p.target->getType(), p.source->getType(), kNoFormat, OpacityClass::Opaque), p);
}

// Asks for the opaque class; the operation in the record picks the horizontal or vertical wave.
void dispatchWave(DrawOp op, const WaveParams& p) {
    if (p.target == nullptr || p.source == nullptr) return;
    run(findRow(waveTable(), op, p.target->getType(), p.source->getType(), kNoFormat, OpacityClass::Opaque), p);
}

}  // namespace lumo::image
