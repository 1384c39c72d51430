#include "image/kernels/StretchKernels.h"

#include <cstring>

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

// Source index of consecutive target positions: index = floor(position *
// sourceSize / targetSize), advanced by a remainder.
struct Stepper {
    std::int64_t index, remainder;
    std::int64_t sourceSize, targetSize;

    Stepper(std::int32_t first, std::int32_t sourceSize_, std::int32_t targetSize_)
        : sourceSize(sourceSize_), targetSize(targetSize_) {
        const std::int64_t acc = static_cast<std::int64_t>(first) * sourceSize;
        index = acc / targetSize;
        remainder = acc % targetSize;
    }
    void next() {
        remainder += sourceSize;
        while (remainder >= targetSize) {
            remainder -= targetSize;
            ++index;
        }
    }
};

// Calls drawRow(target row at column left, source row, column stepper, count)
// for every drawn row.
template <class DrawRow>
void stretchRows(const StretchArgs& a, DrawRow drawRow) {
    const std::int32_t columns = a.targetWidth - a.right - a.left;
    const std::int32_t rows = a.targetHeight - a.bottom - a.top;
    if (columns <= 0 || rows <= 0) return;
    Stepper v(a.top, a.sourceHeight, a.targetHeight);
    for (std::int32_t y = 0; y < rows; ++y, v.next()) {
        std::uint8_t* d = row(a.target, a.targetPitch, a.top + y);
        const std::uint8_t* s = row(a.source, a.sourcePitch, static_cast<std::int32_t>(v.index));
        drawRow(d, s, Stepper(a.left, a.sourceWidth, a.targetWidth), columns);
    }
}

template <int TargetBytes, int SourceBytes, class Op>
void stretchScalar(const StretchArgs& a, Op op) {
    stretchRows(a, [&](std::uint8_t* d, const std::uint8_t* s, Stepper u, std::int32_t count) {
        d += static_cast<std::ptrdiff_t>(a.left) * TargetBytes;
        for (std::int32_t i = 0; i < count; ++i, u.next(), d += TargetBytes) op(d, s + u.index * SourceBytes);
    });
}

void storeArgbOpaque(std::uint8_t* d, const std::uint8_t* s) {
    kernel::copyColor(d, s);
    d[3] = 255;
}

#if defined(__SSE2__)
using namespace kernel::sse2;

template <int Bytes>
std::uint32_t loadPixel(const std::uint8_t* p) {
    if constexpr (Bytes == 3) {
        return load24(p);
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
void storePixel(std::uint8_t* p, std::uint32_t v) {
    if constexpr (Bytes == 3) {
        store24(p, v);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// Four target pixels a step (fewer at the row end): the source pixels are
// gathered into 32-bit lanes, op combines them with the target lanes.
template <int TargetBytes, int SourceBytes, class Op>
void stretchSimd(const StretchArgs& a, Op op) {
    stretchRows(a, [&](std::uint8_t* d, const std::uint8_t* s, Stepper u, std::int32_t count) {
        d += static_cast<std::ptrdiff_t>(a.left) * TargetBytes;
        for (std::int32_t i = 0; i < count; i += 4) {
            const std::int32_t n = count - i < 4 ? count - i : 4;
            std::uint32_t sv[4] = {}, dv[4] = {};
            for (std::int32_t k = 0; k < n; ++k, u.next()) {
                sv[k] = loadPixel<SourceBytes>(s + u.index * SourceBytes);
                dv[k] = loadPixel<TargetBytes>(d + static_cast<std::ptrdiff_t>(i + k) * TargetBytes);
            }
            const __m128i r = op(lanes(dv), lanes(sv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dv), r);
            for (std::int32_t k = 0; k < n; ++k)
                storePixel<TargetBytes>(d + static_cast<std::ptrdiff_t>(i + k) * TargetBytes, dv[k]);
        }
    });
}

__m128i alphaOf(__m128i s) { return _mm_srli_epi32(s, 24); }
__m128i scaled(__m128i alpha, __m128i o) { return _mm_srli_epi32(_mm_mullo_epi16(alpha, o), 8); }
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

void kernelStretchRgbArgbMmxScalar(const StretchArgs& a) {
    stretchScalar<3, 4>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, s[3]); });
}

void kernelStretchRgbArgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<3, 4>(a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::blendOpacity(d, s, opacity); });
}

void kernelStretchArgbRgb(const StretchArgs& a) { stretchScalar<4, 3>(a, storeArgbOpaque); }

void kernelStretchArgbRgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<4, 3>(a,
                        [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, o, false); });
}

void kernelStretchArgbArgb(const StretchArgs& a) {
    stretchScalar<4, 4>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, s[3], true); });
}

void kernelStretchArgbArgbOpacity(const StretchArgs& a, std::int32_t opacity) {
    stretchScalar<4, 4>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, o * s[3] >> 8, false); });
}

#if !defined(__SSE2__)

void kernelStretchRgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchRgbRgbOpacity(a, opacity);
}
void kernelStretchAddRgbMmx(const StretchArgs& a, std::int32_t opacity) { kernelStretchAddRgb(a, opacity); }
void kernelStretchRgbArgbMmx(const StretchArgs& a) { kernelStretchRgbArgbMmxScalar(a); }
void kernelStretchRgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchRgbArgbOpacity(a, opacity);
}
void kernelStretchArgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchArgbRgbOpacity(a, opacity);
}
void kernelStretchArgbArgbMmx(const StretchArgs& a) { kernelStretchArgbArgb(a); }
void kernelStretchArgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    kernelStretchArgbArgbOpacity(a, opacity);
}

#else

void kernelStretchRgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    stretchSimd<3, 3>(a, [o](__m128i d, __m128i s) { return lerpPixels(d, s, o, _mm_setzero_si128()); });
}

void kernelStretchAddRgbMmx(const StretchArgs& a, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    stretchSimd<3, 3>(a, [o](__m128i d, __m128i s) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), o), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), o), 8);
        return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
    });
}

void kernelStretchRgbArgbMmx(const StretchArgs& a) {
    stretchSimd<3, 4>(a, [](__m128i d, __m128i s) { return lerpPixels(d, s, alphaOf(s), _mm_setzero_si128()); });
}

void kernelStretchRgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    stretchSimd<3, 4>(
        a, [o](__m128i d, __m128i s) { return lerpPixels(d, s, scaled(alphaOf(s), o), _mm_setzero_si128()); });
}

void kernelStretchArgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    stretchSimd<4, 3>(a, [o](__m128i d, __m128i s) { return overPixels(d, s, o, _mm_setzero_si128()); });
}

void kernelStretchArgbArgbMmx(const StretchArgs& a) {
    stretchSimd<4, 4>(a, [](__m128i d, __m128i s) {
        const __m128i sa = alphaOf(s);
        return overPixels(d, s, sa, _mm_cmpeq_epi32(sa, _mm_set1_epi32(255)));
    });
}

void kernelStretchArgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    stretchSimd<4, 4>(
        a, [o](__m128i d, __m128i s) { return overPixels(d, s, scaled(alphaOf(s), o), _mm_setzero_si128()); });
}

#endif

}  // namespace lumo::image
