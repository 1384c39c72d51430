#include "image/kernels/BlendKernels.h"

#include <cstring>

#include "image/kernels/KernelArithmetic.h"

#include "image/CpuFeatures.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelBlendRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += 4) kernel::blendWithShortcuts(d, s);
    }
}

void kernelLerpRgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                             std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t i = 0; i < width * 3; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
    }
}

void kernelBlendRgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                               std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += 4) kernel::blendOpacity(d, s, opacity);
    }
}

#if !defined(__SSE2__)

std::int32_t blendEightsRgbArgb(std::uint8_t*, const std::uint8_t*, std::int32_t, BlendRowRule, std::int32_t) {
    return 0;
}

void blendRowRgbArgbSse2(std::uint8_t* target, const std::uint8_t* source, std::int32_t width, bool byAlphaOnly,
                         std::int32_t opacity) {
    for (std::int32_t x = 0; x < width; ++x, target += 3, source += 4) {
        if (byAlphaOnly) {
            kernel::lerpColor(target, source, source[3]);
        } else {
            kernel::blendOpacity(target, source, opacity);
        }
    }
}

void kernelBlendRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    kernelBlendRgbArgb(target, targetPitch, source, sourcePitch, width, height);
}
void kernelLerpRgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                 std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                 std::int32_t opacity) {
    kernelLerpRgbRgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}
void kernelBlendRgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    kernelBlendRgbArgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}

#else

namespace {

using namespace kernel::sse2;

// Eight pixels a step where the processor has AVX2: the 24 target bytes are
// spread to 32-bit lanes by a byte shuffle (pixels 0-3 in the low half, 4-7
// in the high one), interpolated as 16-bit lanes and gathered back. Groups
// that are all clear are left alone, groups that are all copied take the
// source's colour bytes without arithmetic. opacity < 0 is the plain blend
// (copy at 255), otherwise the weight is opacity * sa >> 8. Returns the
// pixels done.
#if defined(__GNUC__) && defined(__x86_64__)
#define VELMARIN_BLEND_AVX2 1
#define VELMARIN_AVX2 __attribute__((target("avx2")))
// Two groups of twelve colour bytes, one in the low bytes of each half, as
// 24 bytes at p.
VELMARIN_AVX2 inline void storeColours(std::uint8_t* p, __m256i packed) {
    const __m128i c0 = _mm256_castsi256_si128(packed), c1 = _mm256_extracti128_si256(packed, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_srli_si128(c1, 4));
}
// 16-bit lanes: d + ((s - d) * w >> 8) to the low byte, or s where copy is set.
VELMARIN_AVX2 inline __m256i lerpHalf(__m256i dv, __m256i sv, __m256i w, __m256i copy) {
    const __m256i step = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sv, dv), w), 8);
    return _mm256_blendv_epi8(_mm256_and_si256(_mm256_add_epi16(dv, step), _mm256_set1_epi16(0xFF)), sv, copy);
}
// 16-bit lanes: d + ((s - d) * w / 256) truncated toward zero, or s where copy is set.
VELMARIN_AVX2 inline __m256i lerpTruncHalf(__m256i dv, __m256i sv, __m256i w, __m256i copy) {
    const __m256i up = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_subs_epu16(sv, dv), w), 8);
    const __m256i down = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_subs_epu16(dv, sv), w), 8);
    return _mm256_blendv_epi8(_mm256_sub_epi16(_mm256_add_epi16(dv, up), down), sv, copy);
}

// Bytes: d + ((s - d) * 255 >> 8), which is s - 1 where s > d and s
// elsewhere: the lerp at alpha 255 without its arithmetic.
VELMARIN_AVX2 inline __m256i lerpOpaque(__m256i dv, __m256i sv) {
    const __m256i notAbove = _mm256_cmpeq_epi8(_mm256_max_epu8(sv, dv), dv);
    return _mm256_sub_epi8(sv, _mm256_andnot_si256(notAbove, _mm256_set1_epi8(1)));
}

template <BlendRowRule Rule>
VELMARIN_AVX2 std::int32_t blendEightsAvx2(std::uint8_t* d, const std::uint8_t* s, std::int32_t width,
                                           std::int32_t opacity) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4,
                                            5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                                            8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Each pixel's alpha in the four 16-bit lanes of its channels, for the
    // pixels the low and the high byte unpacks hold.
    const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                                             -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1,
                                             11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi16(0xFF);
    const __m256i o16 = _mm256_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, d += 24, s += 32) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i alphas = _mm256_and_si256(sv, alphaBytes);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) continue;
        const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaBytes)) == -1;
        if (Rule != BlendRowRule::ScaledAlphaFloor && Rule != BlendRowRule::AlphaNoCopy && opacity < 0 && opaque) {
            storeColours(d, _mm256_shuffle_epi8(sv, gather));
            continue;
        }
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i t1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 16));
        // The target's colours as storeColours takes them (twelve bytes in each half).
        const __m256i packed = _mm256_inserti128_si256(_mm256_castsi128_si256(t0), _mm_alignr_epi8(t1, t0, 12), 1);
        if (Rule == BlendRowRule::AlphaNoCopy && opaque) {
            storeColours(d, lerpOpaque(packed, _mm256_shuffle_epi8(sv, gather)));
            continue;
        }
        const __m256i dv = _mm256_shuffle_epi8(packed, spread);
        __m256i wLo = _mm256_shuffle_epi8(sv, alphaLo), wHi = _mm256_shuffle_epi8(sv, alphaHi);
        __m256i copyLo = zero, copyHi = zero;
        if (Rule == BlendRowRule::AlphaNoCopy) {
            // the weight is the alpha itself
        } else if (Rule == BlendRowRule::ScaledAlphaFloor) {
            // floor(sa * o / 255)
            const __m256i m = _mm256_set1_epi16(static_cast<std::int16_t>(0x8081));
            wLo = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(wLo, o16), m), 7);
            wHi = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(wHi, o16), m), 7);
        } else if (opacity >= 0) {
            wLo = _mm256_srli_epi16(_mm256_mullo_epi16(wLo, o16), 8);
            wHi = _mm256_srli_epi16(_mm256_mullo_epi16(wHi, o16), 8);
        } else {
            copyLo = _mm256_cmpeq_epi16(wLo, low);
            copyHi = _mm256_cmpeq_epi16(wHi, low);
        }
        const __m256i dLo = _mm256_unpacklo_epi8(dv, zero), sLo = _mm256_unpacklo_epi8(sv, zero);
        const __m256i dHi = _mm256_unpackhi_epi8(dv, zero), sHi = _mm256_unpackhi_epi8(sv, zero);
        const __m256i lo = Rule == BlendRowRule::AlphaTruncated ? lerpTruncHalf(dLo, sLo, wLo, copyLo)
                                                                : lerpHalf(dLo, sLo, wLo, copyLo);
        const __m256i hi = Rule == BlendRowRule::AlphaTruncated ? lerpTruncHalf(dHi, sHi, wHi, copyHi)
                                                                : lerpHalf(dHi, sHi, wHi, copyHi);
        storeColours(d, _mm256_shuffle_epi8(_mm256_packus_epi16(lo, hi), gather));
    }
    return x;
}
#endif

// The four 3-byte pixels at p, one per 32-bit lane, read from exactly their
// 12 bytes; the top byte of a lane holds the next pixel's first byte (0 in the
// last lane) and is never stored.
inline __m128i loadFour24(const std::uint8_t* p) {
    std::uint32_t high = 0;
    std::memcpy(&high, p + 8, 4);
    const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_cvtsi32_si128(static_cast<int>(high)));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(x, _mm_srli_si128(x, 3)),
                              _mm_unpacklo_epi32(_mm_srli_si128(x, 6), _mm_srli_si128(x, 9)));
}

// The low three bytes of each lane as the four 3-byte pixels at p, writing
// exactly their 12 bytes: each 4-byte store reaches into the next pixel,
// which the next store writes again.
inline void storeFour24(std::uint8_t* p, __m128i v) {
    alignas(16) std::uint32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), v);
    std::memcpy(p, &out[0], 4);
    std::memcpy(p + 3, &out[1], 4);
    std::memcpy(p + 6, &out[2], 4);
    store24(p + 9, out[3]);
}

// Four 24-bit target pixels at a time, gathered into 32-bit lanes so that no
// byte past the row is read; the alpha weight of each lane comes from Weight.
template <BlendRowRule Rule = BlendRowRule::AlphaFloor, class Weight>
void blendRowsRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                      std::int32_t sourcePitch, std::int32_t width, std::int32_t height, Weight weight,
                      bool copyAt255, std::int32_t opacity) {
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
#ifdef VELMARIN_BLEND_AVX2
        if (useAvx2Kernels()) {
            x = blendEightsAvx2<Rule>(d, s, width, copyAt255 ? -1 : opacity & 0xFF);
            d += 3 * x;
            s += 4 * x;
        }
#endif
        for (; x + 4 <= width; x += 4, d += 12, s += 16) {
            const __m128i sv = load(s);
            const __m128i alphas = _mm_and_si128(sv, alphaBytes);
            // Clear groups stay as they are; opaque ones take the colours.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF) continue;
            const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaBytes)) == 0xFFFF;
            if (copyAt255 && opaque) {
                for (int k = 0; k < 4; ++k) kernel::copyColor(d + 3 * k, s + 4 * k);
                continue;
            }
            const __m128i dv = loadFour24(d);
            if (Rule == BlendRowRule::AlphaNoCopy && opaque) {
                // d + ((s - d) * 255 >> 8): s - 1 where s > d, else s.
                const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(sv, dv), dv);
                storeFour24(d, _mm_sub_epi8(sv, _mm_andnot_si128(notAbove, _mm_set1_epi8(1))));
                continue;
            }
            const __m128i a = weight(_mm_srli_epi32(sv, 24));
            const __m128i copy = copyAt255 ? _mm_cmpeq_epi32(a, ff) : _mm_setzero_si128();
            storeFour24(d, lerpPixels(dv, sv, a, copy));
        }
        for (; x < width; ++x, d += 3, s += 4) {
            const __m128i sv = _mm_cvtsi32_si128(static_cast<int>(load24(s) | std::uint32_t{s[3]} << 24));
            const __m128i a = weight(_mm_srli_epi32(sv, 24));
            const __m128i copy = copyAt255 ? _mm_cmpeq_epi32(a, ff) : _mm_setzero_si128();
            const __m128i dv = _mm_cvtsi32_si128(static_cast<int>(load24(d)));
            store24(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(lerpPixels(dv, sv, a, copy))));
        }
    }
}

}  // namespace

std::int32_t blendEightsRgbArgb(std::uint8_t* target, const std::uint8_t* source, std::int32_t width,
                                BlendRowRule rule, std::int32_t opacity) {
#ifdef VELMARIN_BLEND_AVX2
    if (!useAvx2Kernels()) return 0;
    switch (rule) {
        case BlendRowRule::AlphaFloor:
            return blendEightsAvx2<BlendRowRule::AlphaFloor>(target, source, width, opacity);
        case BlendRowRule::AlphaTruncated:
            return blendEightsAvx2<BlendRowRule::AlphaTruncated>(target, source, width, -1);
        case BlendRowRule::ScaledAlphaFloor:
            return blendEightsAvx2<BlendRowRule::ScaledAlphaFloor>(target, source, width, opacity & 0xFF);
        case BlendRowRule::AlphaNoCopy:
            return blendEightsAvx2<BlendRowRule::AlphaNoCopy>(target, source, width, 0);
    }
#endif
    (void)target, (void)source, (void)width, (void)rule, (void)opacity;
    return 0;
}

void blendRowRgbArgbSse2(std::uint8_t* target, const std::uint8_t* source, std::int32_t width, bool byAlphaOnly,
                         std::int32_t opacity) {
    if (byAlphaOnly) {
        blendRowsRgbArgb<BlendRowRule::AlphaNoCopy>(
            target, 0, source, 0, width, 1, [](__m128i a) { return a; }, false, 0);
    } else {
        kernelBlendRgbArgbOpacitySse2(target, 0, source, 0, width, 1, opacity);
    }
}

void kernelBlendRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    blendRowsRgbArgb(
        target, targetPitch, source, sourcePitch, width, height, [](__m128i a) { return a; }, true, 255);
}

void kernelBlendRgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    blendRowsRgbArgb(
        target, targetPitch, source, sourcePitch, width, height,
        [o](__m128i a) { return _mm_srli_epi32(_mm_mullo_epi16(a, o), 8); }, false, opacity);
}

void kernelLerpRgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                 std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                 std::int32_t opacity) {
    const __m128i a = _mm_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t i = 0;
        for (; i + 16 <= bytes; i += 16) store(d + i, lerpBytes(load(d + i), load(s + i), a, a));
        for (; i + 8 <= bytes; i += 8) store64(d + i, lerpBytes(load64(d + i), load64(s + i), a, a));
        for (; i < bytes; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
    }
}

#endif

}  // namespace lumo::image
