/*
 * Bilinear scaling kernels that pick a filtered source pixel for every target pixel and hand it to
 * a per-pixel write. startRow sets RowFilter to a target row and must come before pixel for that
 * row. pixel then returns four bytes (blue, green, red, alpha) filtered across and down.
 * scaleScalar passes those bytes to an operation lambda, while scaleSimd hands a generator over
 * pixel to writeGathered together with a rule functor. The Buffered forms cache horizontally
 * filtered source rows in the caller's buffer0 and buffer1 and swap them as the source row
 * advances.
 */
#include "image/kernels/ScaleKernels.h"

#include <cstring>
#include <utility>

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

// A pixel as four bytes blue, green, red, alpha; a 24-bit pixel gets alpha 255.
template <int Bytes>
std::uint32_t readPixel(const std::uint8_t* p) {
    // Alpha 255 on 3-byte pixels lets them pass the four-channel filter as opaque; memcpy reads
    // the 4-byte pixel whatever its alignment.
    if constexpr (Bytes == 3) {
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | 0xFF000000u;
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// a + floor((b - a) * f / 65536) on each byte, saturated.
std::uint32_t interpolate(std::uint32_t a, std::uint32_t b, std::int32_t f) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const std::int32_t x = static_cast<std::int32_t>((a >> (8 * c)) & 0xFF);
        const std::int32_t y = static_cast<std::int32_t>((b >> (8 * c)) & 0xFF);
        // The right shift floors negative steps: x = 10, y = 0, f = 32768 gives 10 + (-5) = 5, and
        // y - x = -1 at f = 32768 gives one below x. The product stays below 2^24 because |y - x|
        // <= 255 and f < 65536.
        std::int32_t v = x + ((y - x) * f >> 16);
        // The clamp keeps each channel within a byte before it is packed back.
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        out |= static_cast<std::uint32_t>(v) << (8 * c);
    }
    return out;
}

template <int Bytes>
std::uint32_t horizontalScalar(const std::uint8_t* sourceRow, std::int32_t X) {
    // X = 0x28000 reads column 2 and, with fx = 0x8000, blends halfway toward column 3. When fx =
    // 0, p + Bytes is never touched, which keeps the last column addressable.
    const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(X >> 16) * Bytes;
    const std::int32_t fx = X & 0xFFFF;
    const std::uint32_t p00 = readPixel<Bytes>(p);
    return fx == 0 ? p00 : interpolate(p00, readPixel<Bytes>(p + Bytes), fx);
}

std::uint32_t verticalScalar(std::uint32_t top, std::uint32_t bottom, std::int32_t fy) {
    return fy == 0 ? top : interpolate(top, bottom, fy);
}

#if defined(__SSE2__)
using namespace kernel::sse2;

__m128i channels(std::uint32_t v) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero), zero);
}

// The low 32 bits of the lane products; the same bits for signed lanes.
__m128i mullo32(__m128i a, __m128i b) {
    // SSE2 multiplies only lanes 0 and 2 into 64-bit products. Shifting each 64-bit half right by
    // 32 brings lanes 1 and 3 down, and the shuffles and the unpack put the four low halves back
    // in lane order.
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

std::uint32_t interpolateSimd(std::uint32_t a, std::uint32_t b, std::int32_t f) {
    const __m128i x = channels(a);
    // The arithmetic shift floors like the scalar form, and packs followed by packus saturate to
    // 0..255 like the scalar clamp, so both paths give the same bytes.
    const __m128i v = _mm_add_epi32(x, _mm_srai_epi32(mullo32(_mm_sub_epi32(channels(b), x), _mm_set1_epi32(f)), 16));
    const __m128i w = _mm_packs_epi32(v, v);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}

template <int Bytes>
std::uint32_t horizontalSimd(const std::uint8_t* sourceRow, std::int32_t X) {
    const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(X >> 16) * Bytes;
    const std::int32_t fx = X & 0xFFFF;
    const std::uint32_t p00 = readPixel<Bytes>(p);
    return fx == 0 ? p00 : interpolateSimd(p00, readPixel<Bytes>(p + Bytes), fx);
}

std::uint32_t verticalSimd(std::uint32_t top, std::uint32_t bottom, std::int32_t fy) {
    return fy == 0 ? top : interpolateSimd(top, bottom, fy);
}
#endif

template <int SourceBytes, bool Simd>
std::uint32_t horizontal(const std::uint8_t* sourceRow, std::int32_t X) {
#if defined(__SSE2__)
    // Simd selects the SSE2 path only when it is compiled in; otherwise the scalar path runs.
    if constexpr (Simd) return horizontalSimd<SourceBytes>(sourceRow, X);
#endif
    return horizontalScalar<SourceBytes>(sourceRow, X);
}

template <bool Simd>
std::uint32_t vertical(std::uint32_t top, std::uint32_t bottom, std::int32_t fy) {
#if defined(__SSE2__)
    if constexpr (Simd) return verticalSimd(top, bottom, fy);
#endif
    return verticalScalar(top, bottom, fy);
}

// Produces the filtered source pixel of each target column of one row, either
// directly from the source or from the row buffers.
template <int SourceBytes, bool Simd, bool Buffered>
class RowFilter {
public:
    // upper_ and lower_ start on the caller's buffers and are swapped later, so either buffer may
    // hold either row.
    explicit RowFilter(const ScaleArgs& a) : a_(a), upper_(a.buffer0), lower_(a.buffer1) {}

    void startRow(std::int32_t y) {
        const std::int32_t Y = a_.sourceY[y];
        r_ = Y >> 16;
        fy_ = Y & 0xFFFF;
        top_ = row(a_.source, a_.sourcePitch, r_);
        // The next source row is addressed only when fy is nonzero, so an exact position on the
        // last row reads no row beyond it.
        below_ = fy_ != 0 ? row(a_.source, a_.sourcePitch, r_ + 1) : nullptr;
        if constexpr (Buffered) {
            // Stepping down one source row reuses work. After row 4 (upper 4, lower 5), a move to
            // row 5 swaps the buffers, leaving upper 5 and lower 4; the check below then refills
            // lower with row 6, so one row is filtered instead of two. A jump of more than one row
            // refills both.
            if (upperRow_ != r_) {
                if (lowerRow_ == r_) {
                    std::swap(upper_, lower_);
                    std::swap(upperRow_, lowerRow_);
                } else {
                    fill(upper_, top_);
                    upperRow_ = r_;
                }
            }
            // The lower buffer is filled only when the filter needs it. The 64-bit compare keeps r
            // + 1 from overflowing and keeps -1 a value no row matches.
            if (fy_ != 0 && lowerRow_ != std::int64_t{r_} + 1) {
                fill(lower_, below_);
                lowerRow_ = std::int64_t{r_} + 1;
            }
        }
    }

    std::uint32_t pixel(std::int32_t x) const {
        if constexpr (Buffered) {
            // A buffered entry already holds the horizontal result for column x, so only the
            // vertical step remains.
            return fy_ == 0 ? upper_[x] : vertical<Simd>(upper_[x], lower_[x], fy_);
        } else {
            const std::uint32_t t = horizontal<SourceBytes, Simd>(top_, a_.sourceX[x]);
            // The direct form filters both rows horizontally for every pixel.
            return fy_ == 0 ? t : vertical<Simd>(t, horizontal<SourceBytes, Simd>(below_, a_.sourceX[x]), fy_);
        }
    }

private:
    void fill(std::uint32_t* buffer, const std::uint8_t* sourceRow) {
        // Each buffer gets one filtered pixel per target column, width entries in all.
        for (std::int32_t x = 0; x < a_.width; ++x) buffer[x] = horizontal<SourceBytes, Simd>(sourceRow, a_.sourceX[x]);
    }

    // This is a reference, so the ScaleArgs must outlive the filter.
    const ScaleArgs& a_;
    std::uint32_t* upper_;
    std::uint32_t* lower_;
    // -1 marks a buffer that holds no row yet.
    std::int64_t upperRow_ = -1, lowerRow_ = -1;
    std::int32_t r_ = 0, fy_ = 0;
    const std::uint8_t* top_ = nullptr;
    const std::uint8_t* below_ = nullptr;
};

template <int TargetBytes, int SourceBytes, bool Buffered, class Op>
void scaleScalar(const ScaleArgs& a, Op op) {
    RowFilter<SourceBytes, false, Buffered> filter(a);
    for (std::int32_t y = 0; y < a.height; ++y) {
        filter.startRow(y);
        std::uint8_t* d = row(a.target, a.targetPitch, y);
        for (std::int32_t x = 0; x < a.width; ++x, d += TargetBytes) {
            std::uint8_t s[4];
            const std::uint32_t v = filter.pixel(x);
            // The pixel's bytes reach the operation in memory order, the same order readPixel
            // loaded them in, so s[3] is the filtered alpha (255 for 24-bit sources).
            std::memcpy(s, &v, 4);
            op(d, s);
        }
    }
}

#if defined(__SSE2__)
// Four target pixels a step (fewer at the row end).
template <int TargetBytes, int SourceBytes, bool Buffered, class Rule>
void scaleSimd(const ScaleArgs& a, const Rule& rule) {
    RowFilter<SourceBytes, true, Buffered> filter(a);
    for (std::int32_t y = 0; y < a.height; ++y) {
        filter.startRow(y);
        // The generator walks x from 0 on each row, one column per call.
        std::int32_t x = 0;
        writeGathered<TargetBytes>(
            row(a.target, a.targetPitch, y), a.width, [&] { return filter.pixel(x++); }, rule);
    }
}

struct StoreSource {
    // Returns the source lanes unchanged, which is the plain store of 24 from 24.
    __m128i operator()(__m128i, __m128i s) const { return s; }
};

template <bool Buffered>
void rgbRgbSimd(const ScaleArgs& a) {
    scaleSimd<3, 3, Buffered>(a, StoreSource());
}
template <bool Buffered>
void rgbRgbOpacitySimd(const ScaleArgs& a, std::int32_t opacity) {
    scaleSimd<3, 3, Buffered>(a, LerpByOpacity(opacity));
}
template <bool Buffered>
void rgbArgbSimd(const ScaleArgs& a) {
    scaleSimd<3, 4, Buffered>(a, LerpByAlpha());
}
template <bool Buffered>
void rgbArgbOpacitySimd(const ScaleArgs& a, std::int32_t opacity) {
    scaleSimd<3, 4, Buffered>(a, LerpByAlphaOpacity(opacity));
}
#endif

void storeColor(std::uint8_t* d, const std::uint8_t* s) { kernel::copyColor(d, s); }
// Blends by the filtered alpha even when it is 0 or 255.
void noShortcutBlend(std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, s[3]); }

}  // namespace

void kernelScaleRgbRgb(const ScaleArgs& a) { scaleScalar<3, 3, false>(a, storeColor); }
void kernelScaleRgbRgbBuffered(const ScaleArgs& a) { scaleScalar<3, 3, true>(a, storeColor); }
void kernelScaleRgbRgbOpacity(const ScaleArgs& a, std::int32_t opacity) {
    // The opacity is masked to 8 bits and used as the lerp weight for every pixel.
    scaleScalar<3, 3, false>(
        a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, opacity & 0xFF); });
}
void kernelScaleRgbRgbOpacityBuffered(const ScaleArgs& a, std::int32_t opacity) {
    scaleScalar<3, 3, true>(
        a, [opacity](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, opacity & 0xFF); });
}
void kernelScaleRgbArgb(const ScaleArgs& a) { scaleScalar<3, 4, false>(a, noShortcutBlend); }
void kernelScaleRgbArgbBuffered(const ScaleArgs& a) { scaleScalar<3, 4, true>(a, noShortcutBlend); }
void kernelScaleRgbArgbOpacity(const ScaleArgs& a, std::int32_t opacity) {
    // The filtered alpha is scaled by the opacity: o = 128 with alpha 255 gives 127.
    scaleScalar<3, 4, false>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, o * s[3] >> 8); });
}
void kernelScaleRgbArgbOpacityBuffered(const ScaleArgs& a, std::int32_t opacity) {
    scaleScalar<3, 4, true>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::lerpColor(d, s, o * s[3] >> 8); });
}
void kernelScaleArgbRgb(const ScaleArgs& a) {
    // A 24-bit source makes the target pixel opaque.
    scaleScalar<4, 3, false>(a, [](std::uint8_t* d, const std::uint8_t* s) {
        kernel::copyColor(d, s);
        d[3] = 255;
    });
}
void kernelScaleArgbRgbOpacity(const ScaleArgs& a, std::int32_t opacity) {
    scaleScalar<4, 3, false>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, o, false); });
}
void kernelScaleArgbArgb(const ScaleArgs& a) {
    // OVER takes the filtered alpha as the source alpha.
    scaleScalar<4, 4, false>(a, [](std::uint8_t* d, const std::uint8_t* s) { kernel::over(d, s, s[3], true); });
}
void kernelScaleArgbArgbOpacity(const ScaleArgs& a, std::int32_t opacity) {
    scaleScalar<4, 4, false>(
        a, [o = opacity & 0xFF](std::uint8_t* d, const std::uint8_t* s) {
            kernel::over(d, s, alphaAtOpacity(s[3], o), false);
        });
}

#if !defined(__SSE2__)

// Without SSE2, each Sse2 name calls its integer form, so callers link against the same set of
// names either way.
void kernelScaleRgbRgbSse2(const ScaleArgs& a) { kernelScaleRgbRgb(a); }
void kernelScaleRgbRgbBufferedSse2(const ScaleArgs& a) { kernelScaleRgbRgbBuffered(a); }
void kernelScaleRgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { kernelScaleRgbRgbOpacity(a, o); }
void kernelScaleRgbRgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t o) {
    kernelScaleRgbRgbOpacityBuffered(a, o);
}
void kernelScaleRgbArgbSse2(const ScaleArgs& a) { kernelScaleRgbArgb(a); }
void kernelScaleRgbArgbBufferedSse2(const ScaleArgs& a) { kernelScaleRgbArgbBuffered(a); }
void kernelScaleRgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { kernelScaleRgbArgbOpacity(a, o); }
void kernelScaleRgbArgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t o) {
    kernelScaleRgbArgbOpacityBuffered(a, o);
}
void kernelScaleArgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { kernelScaleArgbRgbOpacity(a, o); }
void kernelScaleArgbArgbSse2(const ScaleArgs& a) { kernelScaleArgbArgb(a); }
void kernelScaleArgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { kernelScaleArgbArgbOpacity(a, o); }

#else

// Each Sse2 form maps to scaleSimd with the rule for its pair; the 32-bit targets have only direct
// forms.
void kernelScaleRgbRgbSse2(const ScaleArgs& a) { rgbRgbSimd<false>(a); }
void kernelScaleRgbRgbBufferedSse2(const ScaleArgs& a) { rgbRgbSimd<true>(a); }
void kernelScaleRgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { rgbRgbOpacitySimd<false>(a, o); }
void kernelScaleRgbRgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t o) { rgbRgbOpacitySimd<true>(a, o); }
void kernelScaleRgbArgbSse2(const ScaleArgs& a) { rgbArgbSimd<false>(a); }
void kernelScaleRgbArgbBufferedSse2(const ScaleArgs& a) { rgbArgbSimd<true>(a); }
void kernelScaleRgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t o) { rgbArgbOpacitySimd<false>(a, o); }
void kernelScaleRgbArgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t o) { rgbArgbOpacitySimd<true>(a, o); }

void kernelScaleArgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity) {
    scaleSimd<4, 3, false>(a, OverConstant(opacity));
}
void kernelScaleArgbArgbSse2(const ScaleArgs& a) { scaleSimd<4, 4, false>(a, Over()); }
void kernelScaleArgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity) {
    scaleSimd<4, 4, false>(a, OverOpacity(opacity));
}

#endif

}  // namespace lumo::image
