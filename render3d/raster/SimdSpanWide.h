#pragma once
// Eight pixels a step in the copy of the untested members built for
// processors with AVX2: positions still come four at a time; bilinear
// samples of 32-bit texels are filtered eight at once with the arithmetic of
// bilinearFour, and the 32-bit texel over 32-bit target members (table
// positions 3 and 7) compose eight at once with the arithmetic of
// sse2::overLanes<true>, lane for lane.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <immintrin.h>

#include <cstdint>

#include "render3d/raster/SimdSpanTexels.h"

namespace lumo::gl::simd_span {

// Values below 65536 in both 16-bit halves of their lanes.
__attribute__((target("avx2"))) inline __m256i bothHalves(__m256i v) {
    return _mm256_or_si256(v, _mm256_slli_epi32(v, 16));
}

// OVER of eight samples s with their own alphas onto eight target pixels d:
// alpha 0 keeps the target, alpha 255 or a target of alpha 0 stores the
// sample, over an opaque target d + ((s - d) a >> 8) with alpha 255, else
// the composite (s a + d wd) * floor(65536 / Ao) >> 16 with
// wd = ((255 - a) Ad + 255) >> 8 and Ao = a + wd.
__attribute__((target("avx2"))) inline __m256i overOwnAlphaEight(__m256i d, __m256i s) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ff = _mm256_set1_epi32(255);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i skip = _mm256_cmpeq_epi32(a, zero);
    if (_mm256_movemask_epi8(skip) == -1) return d;
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i store =
        _mm256_andnot_si256(skip, _mm256_or_si256(_mm256_cmpeq_epi32(a, ff), _mm256_cmpeq_epi32(da, zero)));
    const __m256i done = _mm256_or_si256(skip, store);
    if (_mm256_movemask_epi8(done) == -1) return _mm256_blendv_epi8(d, s, store);

    // Over alpha 255 the weights w = 256 - a and r = 256 give the blend: the
    // composite's wd and r each one more than wanted there (opaque is -1).
    const __m256i opaque = _mm256_cmpeq_epi32(da, ff);
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i wd =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(_mm256_sub_epi32(ff, a), da), ff), 8);
    const __m256i ao = _mm256_add_epi32(a, wd);
    const __m256i w = _mm256_sub_epi32(wd, opaque);
    const __m256i r = _mm256_add_epi32(
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_set1_ps(65536.0f), _mm256_cvtepi32_ps(ao))), opaque);
    const __m256i a2 = bothHalves(a), w2 = bothHalves(w), r2 = bothHalves(r);
    const __m256i xBr = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low), a2),
                                         _mm256_mullo_epi16(_mm256_and_si256(d, low), w2));
    const __m256i xGa = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a2),
                                         _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), w2));
    const __m256i colour =
        _mm256_or_si256(_mm256_mulhi_epu16(xBr, r2), _mm256_slli_epi16(_mm256_mulhi_epu16(xGa, r2), 8));
    const __m256i blended = _mm256_or_si256(_mm256_andnot_si256(alphaByte, colour), _mm256_slli_epi32(ao, 24));
    // skip, store and the composed lanes are apart.
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(skip, d), _mm256_and_si256(store, s)),
                           _mm256_andnot_si256(done, blended));
}

// a + floor((b - a) f / 512) on 16-bit lanes, as lerpLanes<9>.
__attribute__((target("avx2"))) inline __m256i lerpLanesEight(__m256i a, __m256i b, __m256i f) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f));
}

// Two 128-bit halves as one register, lo in the low half.
__attribute__((target("avx2"))) inline __m256i joinHalves(__m128i lo, __m128i hi) { return _mm256_set_m128i(hi, lo); }

// Pixels a and b of the group of p, then of the group of q, filtered across
// by wx and down by wy (16-bit lanes of unpacked pixels).
__attribute__((target("avx2"))) inline __m256i bilinearPairs(const TexelPairs& p, const TexelPairs& q, int a, int b,
                                                             __m256i wx, __m256i wy) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top =
        joinHalves(_mm_unpacklo_epi32(p.top[a], p.top[b]), _mm_unpacklo_epi32(q.top[a], q.top[b]));
    const __m256i bottom =
        joinHalves(_mm_unpacklo_epi32(p.bottom[a], p.bottom[b]), _mm_unpacklo_epi32(q.bottom[a], q.bottom[b]));
    return lerpLanesEight(
        lerpLanesEight(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero), wx),
        lerpLanesEight(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero), wx), wy);
}

// The 9-bit bilinear samples of eight pixels (two groups of four positions),
// with the arithmetic of bilinearFour lane for lane: registers hold pixels
// 0, 1 and 4, 5, then 2, 3 and 6, 7, so the final pack puts them in order.
__attribute__((target("avx2"))) inline __m256i bilinearEight(const TexelGrid<4>& grid, const FourPositions& first,
                                                             const FourPositions& second) {
    const TexelPairs p = texelPairs(grid, first.u, first.v);
    const TexelPairs q = texelPairs(grid, second.u, second.v);
    const __m128i mask = _mm_set1_epi32(511);
    const __m128i fx0 = _mm_and_si128(first.u, mask), fy0 = _mm_and_si128(first.v, mask);
    const __m128i fx1 = _mm_and_si128(second.u, mask), fy1 = _mm_and_si128(second.v, mask);
    const __m256i low = bilinearPairs(p, q, 0, 1, joinHalves(sse2::spreadLo(fx0), sse2::spreadLo(fx1)),
                                      joinHalves(sse2::spreadLo(fy0), sse2::spreadLo(fy1)));
    const __m256i high = bilinearPairs(p, q, 2, 3, joinHalves(sse2::spreadHi(fx0), sse2::spreadHi(fx1)),
                                       joinHalves(sse2::spreadHi(fy0), sse2::spreadHi(fy1)));
    return _mm256_packus_epi16(low, high);
}

// The bilinear samples of the groups of eight of an n-pixel span of 32-bit
// texels, positions from steps.next(limits), handed to write(first four,
// last four); returns the pixels done (a multiple of 8).
template <class Steps, class Limits, class Write>
__attribute__((target("avx2"))) std::int32_t bilinearEights(Steps& steps, const Limits& limits,
                                                             const TexelGrid<4>& grid, std::int32_t n,
                                                             Write&& write) {
    std::int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const FourPositions first = steps.next(limits);
        const FourPositions second = steps.next(limits);
        const __m256i samples = bilinearEight(grid, first, second);
        write(_mm256_castsi256_si128(samples), _mm256_extracti128_si256(samples, 1));
    }
    return k;
}

// The groups of eight of an n-pixel span from target on, positions from
// steps.next(limits); returns the pixels drawn (a multiple of 8), the rest
// is left to the four-pixel steps.
template <bool Bilinear, class Steps, class Limits>
__attribute__((target("avx2"))) std::int32_t overEights(Steps& steps, const Limits& limits,
                                                         const TexelGrid<4>& grid, std::uint8_t* target,
                                                         std::int32_t n) {
    std::int32_t k = 0;
    for (; k + 8 <= n; k += 8, target += 32) {
        const FourPositions first = steps.next(limits);
        const FourPositions second = steps.next(limits);
        __m256i samples;
        if constexpr (Bilinear)
            samples = bilinearEight(grid, first, second);
        else
            samples = _mm256_set_m128i(nearestFour(grid, second.u, second.v), nearestFour(grid, first.u, first.v));
        auto* at = reinterpret_cast<__m256i*>(target);
        _mm256_storeu_si256(at, overOwnAlphaEight(_mm256_loadu_si256(at), samples));
    }
    return k;
}

}  // namespace lumo::gl::simd_span
