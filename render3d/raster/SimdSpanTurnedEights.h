#pragma once
// Eight pixels a step for the affine form of the untested bilinear members
// over 32-bit texels (table positions 5, 7, 13 and 15): a sprite turned or
// scaled on the screen. The positions come from ExactSteps as integer
// multiply-adds on the sums' bit patterns; each pixel's texel and its right
// neighbour are read in one 8-byte load from offsets formed in vector lanes,
// from the row below where its weight is not zero and from the same row
// again where it is (a group touching the last column, which has no right
// neighbour, reads as bilinearEight does); the samples are filtered with
// the arithmetic of bilinearFour, and composed onto eight target pixels with the rule of the
// position lane for lane. A group whose samples are all transparent leaves
// the target untouched without reading it; nothing in a group branches per
// pixel. The texture lines of the spans beside are asked for as the groups
// go (see TexelLinesBeside).
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "render3d/raster/SimdSpanExactSteps.h"
#include "render3d/raster/SimdSpanPixels.h"
#include "render3d/raster/SimdSpanPrefetch.h"
#include "render3d/raster/SimdSpanWide.h"

namespace lumo::gl::simd_span {

// The next eight values of s as bit patterns.
__attribute__((target("avx2"))) inline __m256i exactEight(ExactSteps& s) {
    if (s.within(8)) {
        const __m256i values = _mm256_add_epi32(
            _mm256_set1_epi32(s.bits()),
            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(s.stride())));
        s.advance(8);
        return values;
    }
    alignas(32) float out[8];
    s.serial(out, 8);
    return _mm256_castps_si256(_mm256_load_ps(out));
}

// u limited to at most hi, then at least 0 (a NaN takes hi), truncated: the
// eight-lane form of limitFour.
__attribute__((target("avx2"))) inline __m256i limitEight(__m256 u, __m256 hi) {
    return _mm256_cvttps_epi32(_mm256_max_ps(_mm256_min_ps(u, hi), _mm256_setzero_ps()));
}

// a + floor((b - a) f / 256) & 0xFF on the 16-bit lanes of unpacked pixels,
// as sse2::lerp16.
__attribute__((target("avx2"))) inline __m256i lerpEight16(__m256i d, __m256i s, __m256i a) {
    const __m256i step = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s, d), a), 8);
    return _mm256_and_si256(_mm256_add_epi16(d, step), _mm256_set1_epi16(0xFF));
}

// Eight 32-bit lanes moved toward s by the alphas a (32-bit lanes of
// 0 .. 255), as sse2::lerpPixels without copied lanes.
__attribute__((target("avx2"))) inline __m256i lerpPixelsEight(__m256i d, __m256i s, __m256i a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a2 = bothHalves(a);
    const __m256i lo =
        lerpEight16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi32(a2, a2));
    const __m256i hi =
        lerpEight16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi32(a2, a2));
    return _mm256_packus_epi16(lo, hi);
}

// Eight adjacent 24-bit pixels as the low bytes of 32-bit lanes (byte 3 of
// each lane zero), and back; exactly the 24 bytes are touched.
__attribute__((target("avx2"))) inline __m256i loadEight24(const std::uint8_t* p) {
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), 1);
    // Bytes 0 to 15 in the low half, 12 to 23 in the high one.
    const __m256i halves = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    return _mm256_shuffle_epi8(halves, _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2,
                                                        -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
}
__attribute__((target("avx2"))) inline void storeEight24(std::uint8_t* p, __m256i v) {
    const __m256i pack24 = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                            9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack24), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(packed, 1));
}

// Each pixel's texel and its right neighbour in one 8-byte read at the
// byte offsets of eight pixels: pixels 0, 1, 4 and 5, then 2, 3, 6 and 7,
// each register holding left a, left b, right a, right b in each half.
struct PairsEight {
    __m256i first, second;
};
__attribute__((target("avx2"))) inline PairsEight texelPairsEight(const std::uint8_t* texture, __m256i offsets) {
    // Two offsets at a time through a 64-bit move, each sign-extended.
    const __m128i low = _mm256_castsi256_si128(offsets), high = _mm256_extracti128_si256(offsets, 1);
    const auto o01 = static_cast<std::int64_t>(_mm_cvtsi128_si64(low));
    const auto o23 = static_cast<std::int64_t>(_mm_extract_epi64(low, 1));
    const auto o45 = static_cast<std::int64_t>(_mm_cvtsi128_si64(high));
    const auto o67 = static_cast<std::int64_t>(_mm_extract_epi64(high, 1));
    auto two = [texture](std::int64_t both) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texture + static_cast<std::int32_t>(both)));
        return _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texture + (both >> 32))));
    };
    return {_mm256_shuffle_epi32(joinHalves(two(o01), two(o45)), _MM_SHUFFLE(3, 1, 2, 0)),
            _mm256_shuffle_epi32(joinHalves(two(o23), two(o67)), _MM_SHUFFLE(3, 1, 2, 0))};
}

// Four pixels' samples from their top pairs t and bottom pairs b (as
// texelPairsEight lays them out), filtered across by wx and down by wy.
__attribute__((target("avx2"))) inline __m256i filterPairs(__m256i t, __m256i b, __m256i wx, __m256i wy) {
    const __m256i zero = _mm256_setzero_si256();
    return lerpLanesEight(lerpLanesEight(_mm256_unpacklo_epi8(t, zero), _mm256_unpackhi_epi8(t, zero), wx),
                          lerpLanesEight(_mm256_unpacklo_epi8(b, zero), _mm256_unpackhi_epi8(b, zero), wx), wy);
}

// Whether turnedEights serves a texture: 32-bit offsets reach every texel
// and every texel has a right neighbour or a row below to stand for.
inline bool turnedEightsFit(std::ptrdiff_t pitch, std::int32_t width, std::int32_t height) {
    const std::int64_t span =
        static_cast<std::int64_t>(pitch < 0 ? -pitch : pitch) * (height - 1) + static_cast<std::int64_t>(width) * 4;
    return width >= 1 && height >= 1 && span < (std::int64_t{1} << 31);
}

// The groups of eight of an n-pixel affine span from target on (see the
// head of this file), positions from steps, limited to 23.9 positions of at
// most (hiU, hiV); returns the pixels drawn (a multiple of 8), the rest is
// left to the four-pixel steps, which continue from steps.
template <int P>
__attribute__((target("avx2"))) std::int32_t turnedEights(ExactAffineSteps& steps, RowStep down, float hiU, float hiV,
                                                          const std::uint8_t* texture, std::ptrdiff_t pitch,
                                                          std::int32_t width, std::uint8_t* target, std::int32_t n,
                                                          std::int32_t opacity) {
    using L = Layout<P>;
    static_assert(L::kBilinear && L::kTexture32);
    const __m256 limitU = _mm256_set1_ps(hiU), limitV = _mm256_set1_ps(hiV);
    const __m256 back = _mm256_set1_ps(256.0f);
    const __m256i nine = _mm256_set1_epi32(511);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rowBytes = _mm256_set1_epi32(static_cast<int>(pitch));
    const __m256i lastColumn = _mm256_set1_epi32(width - 1);
    const TexelGrid<4> grid(texture, pitch);
    const __m256i o = _mm256_set1_epi32(opacity & 0xFF);
    const TexelLinesBeside beside(steps, down, texture, pitch);
    std::int32_t k = 0;
    for (; k + 8 <= n; k += 8, target += 8 * L::kPixelBytes) {
        const __m256i u = limitEight(_mm256_sub_ps(_mm256_castsi256_ps(exactEight(steps.u())), back), limitU);
        const __m256i v = limitEight(_mm256_sub_ps(_mm256_castsi256_ps(exactEight(steps.v())), back), limitV);
        const __m256i column = _mm256_srai_epi32(u, 9);
        __m256i s;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(column, lastColumn)) != 0) {
            // The last column has no right neighbour to read in one go.
            s = bilinearEight(grid, {_mm256_castsi256_si128(u), _mm256_castsi256_si128(v)},
                              {_mm256_extracti128_si256(u, 1), _mm256_extracti128_si256(v, 1)});
        } else {
            const __m256i fx = _mm256_and_si256(u, nine), fy = _mm256_and_si256(v, nine);
            const __m256i at =
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 9), rowBytes), _mm256_slli_epi32(column, 2));
            beside.request(_mm256_cvtsi256_si32(at), _mm256_extract_epi32(at, 7));
            const PairsEight top = texelPairsEight(texture, at);
            const PairsEight bottom = texelPairsEight(
                texture, _mm256_add_epi32(at, _mm256_andnot_si256(_mm256_cmpeq_epi32(fy, zero), rowBytes)));
            // Each pixel's weights in the four 16-bit lanes of its unpacked texel.
            const __m256i fx2 = bothHalves(fx), fy2 = bothHalves(fy);
            const __m256i wxLo = _mm256_unpacklo_epi32(fx2, fx2), wxHi = _mm256_unpackhi_epi32(fx2, fx2);
            const __m256i wyLo = _mm256_unpacklo_epi32(fy2, fy2), wyHi = _mm256_unpackhi_epi32(fy2, fy2);
            s = _mm256_packus_epi16(filterPairs(top.first, bottom.first, wxLo, wyLo),
                                    filterPairs(top.second, bottom.second, wxHi, wyHi));
        }

        // Every sample transparent: the target stays as it is. (Onto 24-bit
        // pixels the blend weight counts; onto 32-bit ones a weight of zero
        // still composes where the sample's own alpha is not zero.)
        const __m256i as = _mm256_srli_epi32(s, 24);
        const __m256i a = L::kOpacity ? _mm256_srli_epi32(_mm256_mullo_epi16(as, o), 8) : as;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(L::kTarget32 ? as : a, zero)) == -1) continue;
        if constexpr (!L::kTarget32) {
            storeEight24(target, lerpPixelsEight(loadEight24(target), s, a));
        } else if constexpr (!L::kOpacity) {
            auto* t = reinterpret_cast<__m256i*>(target);
            _mm256_storeu_si256(t, overOwnAlphaEight(_mm256_loadu_si256(t), s));
        } else {
            const __m128i o4 = _mm256_castsi256_si128(o);
            sse2::store(target, writeRule<P>(sse2::load(target), _mm256_castsi256_si128(s), o4));
            sse2::store(target + 16, writeRule<P>(sse2::load(target + 16), _mm256_extracti128_si256(s, 1), o4));
        }
    }
    return k;
}

}  // namespace lumo::gl::simd_span
