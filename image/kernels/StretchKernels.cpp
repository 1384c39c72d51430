/*
 * Implements the nearest-neighbour stretch kernels, each as a pixel rule handed to a row walker
 * built on forEachStretchedRow. stretchScalar applies a byte-level rule to one target and one
 * source pixel at a time. With SSE2, stretchSimd feeds source pixels through loadPixel into
 * writeGathered for a vector rule, and stretchRgbArgb gathers a whole row into a buffer for
 * blendRowRgbArgbSse2. Without SSE2, each Sse2 name forwards to its portable form, so every build
 * defines all of them.
 */
#include "image/kernels/StretchKernels.h"

#include <cstring>
#include <vector>

#include "image/kernels/BlendKernels.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

namespace {

// Calls op(target pixel, source pixel) for every drawn pixel.
template <int TargetBytes, int SourceBytes, class Op>
void stretchScalar(const StretchArgs& a, Op op) {
    forEachStretchedRow<TargetBytes>(a, [&](std::uint8_t* d, std::int64_t sourceRow, std::int64_t, StretchStep u,
                                            std::int64_t columns) {
        const std::uint8_t* s = a.source + sourceRow * a.sourcePitch;
        // u is this row's copy of the stepping at the first drawn column, so every row restarts at
        // the same source column. It also advances after the last pixel, which only moves the
        // index and forms no address.
        for (std::int64_t i = 0; i < columns; ++i, d += TargetBytes, u.next())
            op(d, s + (a.sx + u.index()) * SourceBytes);
    });
}

// A 24-bit source has no alpha byte, so the copied colour is stored with its fourth byte at 255
// and the pixel is opaque.
void storeArgbOpaque(std::uint8_t* d, const std::uint8_t* s) {
    kernel::copyColor(d, s);
    d[3] = 255;
}

#if defined(__SSE2__)
using namespace kernel::sse2;

// Four target pixels a step, their source pixels gathered into lanes.
template <int TargetBytes, int SourceBytes, class Rule>
void stretchSimd(const StretchArgs& a, const Rule& rule) {
    forEachStretchedRow<TargetBytes>(a, [&](std::uint8_t* d, std::int64_t sourceRow, std::int64_t, StretchStep u,
                                            std::int64_t columns) {
        const std::uint8_t* s = a.source + sourceRow * a.sourcePitch;
        writeGathered<TargetBytes>(
            d, columns,
            [&] {
                // Each call reads the current source pixel and then steps the column. The pixels
                // therefore follow the row only if the generator is called once per target pixel,
                // left to right.
                const std::uint32_t v = loadPixel<SourceBytes>(s + (a.sx + u.index()) * SourceBytes);
                u.next();
                return v;
            },
            rule);
    });
}
#endif

}  // namespace

void kernelStretchRgbRgb(const StretchArgs& a) { stretchScalar<3, 3>(a, kernel::copyColor); }

void kernelStretchRgbRgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<3, 3>(a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, opacity); });
}

void kernelStretchAddRgb(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<3, 3>(a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::addOpacity(d, s, opacity); });
}

void kernelStretchRgbArgb(const StretchArgs& a) { stretchScalar<3, 4>(a, kernel::blendWithShortcuts); }

void kernelStretchRgbArgbLerp(const StretchArgs& a) {
    stretchScalar<3, 4>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, s[3]); });
}

void kernelStretchRgbArgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<3, 4>(a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::blendOpacity(d, s, opacity); });
}

void kernelStretchArgbRgb(const StretchArgs& a) { stretchScalar<4, 3>(a, storeArgbOpaque); }

void kernelStretchArgbRgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    // Only the low byte of the opacity is kept, so the OVER rule always receives a value from 0 to
    // 255.
    stretchScalar<4, 3>(a,
                        [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, o, false); });
}

void kernelStretchArgbArgb(const StretchArgs& a) {
    stretchScalar<4, 4>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, s[3], true); });
}

void kernelStretchArgbArgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<4, 4>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) {
            kernel::over(d, s, alphaAtOpacity(s[3], o), false);
        });
}

#if !defined(__SSE2__)

// Portable build: each Sse2 entry point forwards to the portable kernel of the same name.
void kernelStretchRgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchRgbRgbOpacity(a, opacity);
}
void kernelStretchAddRgbSse2(const StretchArgs& a, std::int32_t opacity) { kernelStretchAddRgb(a, opacity); }
void kernelStretchRgbArgbLerpSse2(const StretchArgs& a) { kernelStretchRgbArgbLerp(a); }
void kernelStretchRgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchRgbArgbOpacity(a, opacity);
}
void kernelStretchArgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchArgbRgbOpacity(a, opacity);
}
void kernelStretchArgbArgbSse2(const StretchArgs& a) { kernelStretchArgbArgb(a); }
void kernelStretchArgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchArgbArgbOpacity(a, opacity);
}

#else

void kernelStretchRgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    stretchSimd<3, 3>(a, LerpByOpacity(opacity));
}

void kernelStretchAddRgbSse2(const StretchArgs& a, std::int32_t opacity) {
    // The byte opacity is copied into all eight 16-bit lanes. Because it is at most 255, each
    // product s * o is at most 65025, which fits an unsigned 16-bit lane whole, so mullo loses
    // nothing and the logical shift divides by 256.
    const __m128i o = _mm_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    stretchSimd<3, 3>(a, [o](__m128i d, __m128i s) {
        const __m128i zero = _mm_setzero_si128();
        // Source bytes are widened against zero, then scaled; for example, s = 200 and o = 128
        // give 25600 >> 8 = 100.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), o), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), o), 8);
        // The results are at most 254, so packus returns them to bytes unchanged. adds_epu8 then
        // clamps the sum: a target byte of 180 plus 100 gives 255.
        return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
    });
}

// 24 from 32: each row's source pixels are gathered into a buffer, which the
// row blend takes four (or, with AVX2, eight) at a time. The columns' source
// offsets are stepped once, at the first row, for all rows; a row that reads
// the same source row as the one before blends the pixels gathered for that
// one (the target, 24-bit, is never the 32-bit source).
void stretchRgbArgb(const StretchArgs& a, bool byAlphaOnly, std::int32_t opacity) {
    const auto count = static_cast<std::size_t>(a.drawnColumns());
    // Four bytes per drawn column; the row blend reads the gathered pixels packed side by side,
    // not at their source positions.
    std::vector<std::uint8_t> gathered(count * 4);
    std::vector<std::int64_t> offsets;
    const std::uint8_t* gatheredRow = nullptr;
    forEachStretchedRow<3>(a, [&](std::uint8_t* d, std::int64_t sourceRow, std::int64_t, StretchStep u,
                                  std::int64_t columns) {
        // An empty offsets vector marks the first call. Every row receives a copy of the same
        // first-column stepping, so byte offsets built from one row are valid for all. With
        // nothing drawn, this lambda never runs.
        if (offsets.empty()) {
            offsets.resize(count);
            for (std::size_t i = 0; i < count; ++i, u.next()) offsets[i] = (a.sx + u.index()) * 4;
        }
        const std::uint8_t* s = a.source + sourceRow * a.sourcePitch;
        // For example, sh = 2 and dh = 4 map the target rows to source rows 0, 0, 1, 1, so four
        // rows are blended from only two gathers. gatheredRow starts null, so the first row always
        // gathers.
        if (s != gatheredRow) {
            std::uint8_t* out = gathered.data();
            for (std::size_t i = 0; i < count; ++i, out += 4) std::memcpy(out, s + offsets[i], 4);
            gatheredRow = s;
        }
        // columns is at most dw, an int32, so the cast keeps its value.
        blendRowRgbArgbSse2(d, gathered.data(), static_cast<std::int32_t>(columns), byAlphaOnly, opacity);
    });
}

void kernelStretchRgbArgbLerpSse2(const StretchArgs& a) { stretchRgbArgb(a, true, 0); }

void kernelStretchRgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    stretchRgbArgb(a, false, opacity & 0xFF);
}

void kernelStretchArgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    stretchSimd<4, 3>(a, OverConstant(opacity));
}

void kernelStretchArgbArgbSse2(const StretchArgs& a) { stretchSimd<4, 4>(a, Over()); }

void kernelStretchArgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity) {
    stretchSimd<4, 4>(a, OverOpacity(opacity));
}

#endif

}  // namespace lumo::image
