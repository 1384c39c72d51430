#pragma once
// Sixteen pixels a step for the affine form of the untested bilinear members
// over 32-bit texels (table positions 5, 7, 13 and 15), in the copy built for
// processors with AVX-512BW: the arithmetic of turnedEights lane for lane,
// twice as wide (and the texture lines of the spans beside asked for as
// there). Each pixel's texel and its right neighbour come in one
// 8-byte read, and again from the row below (see filterSixteen); a group
// touching the last column (which has no right neighbour) takes
// bilinearEight twice. Onto 24-bit targets the sixteen pixels are read and
// written as their 48 bytes; onto 32-bit ones each half is composed as
// turnedEights composes it. A group whose samples are all transparent leaves
// the target untouched without reading it. The span's last pixels, fewer
// than sixteen, are a group of their own, read and written through masks.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "render3d/raster/SimdSpanExactSteps.h"
#include "render3d/raster/SimdSpanPixels.h"
#include "render3d/raster/SimdSpanPrefetch.h"
#include "render3d/raster/SimdSpanTurnedEights.h"
#include "render3d/raster/SimdSpanWide.h"

#define VELMARIN_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// 512-bit values pass between these functions only after they are inlined
// into the AVX-512 span copy, so no call crosses that boundary.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace lumo::gl::simd_span {

// The multiples 0, 1, .. 15 of a run's stride, made again only where the
// stride changes.
struct StrideRamp {
    std::int32_t stride;
    __m512i lanes;
};
VELMARIN_AVX512 inline StrideRamp strideRamp(std::int32_t stride) {
    return {stride, _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                       _mm512_set1_epi32(stride))};
}

// The next sixteen values of s as bit patterns; ramp holds the multiples of
// the stride of the run the values came from last.
VELMARIN_AVX512 inline __m512i exactSixteen(ExactSteps& s, StrideRamp& ramp) {
    if (s.within(16)) {
        if (s.stride() != ramp.stride) ramp = strideRamp(s.stride());
        const __m512i values = _mm512_add_epi32(_mm512_set1_epi32(s.bits()), ramp.lanes);
        s.advance(16);
        return values;
    }
    alignas(64) float out[16];
    s.serial(out, 16);
    return _mm512_castps_si512(_mm512_load_ps(out));
}

// u limited to at most hi, then at least 0 (a NaN takes hi), truncated.
VELMARIN_AVX512 inline __m512i limitSixteen(__m512 u, __m512 hi) {
    return _mm512_cvttps_epi32(_mm512_max_ps(_mm512_min_ps(u, hi), _mm512_setzero_ps()));
}

// a + floor((b - a) f / 512) on 16-bit lanes, as lerpLanes<9>.
VELMARIN_AVX512 inline __m512i lerpLanesSixteen(__m512i a, __m512i b, __m512i f) {
    return _mm512_add_epi16(a, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(b, a), 7), f));
}

// Sixteen adjacent 24-bit pixels as the low bytes of 32-bit lanes (byte 3 of
// each lane zero), and back; exactly the 48 bytes are touched, in a 32-byte
// and a 16-byte access (masked ones would stall the next group's read of
// what this one wrote). The first 48 bytes of bytes spread to the lanes,
// and the lanes packed into the first 48 bytes:
VELMARIN_AVX512 inline __m512i spreadSixteen24(__m512i bytes) {
    // Bytes 12k .. 12k + 11 into 128-bit lane k, then spread to four lanes.
    const __m512i lanes =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11), bytes);
    const __m512i spread = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    return _mm512_shuffle_epi8(lanes, spread);
}
VELMARIN_AVX512 inline __m512i packSixteen24(__m512i v) {
    const __m512i pack24 =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15),
                                    _mm512_shuffle_epi8(v, pack24));
}
VELMARIN_AVX512 inline __m512i loadSixteen24(const std::uint8_t* p) {
    return spreadSixteen24(_mm512_inserti32x4(
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 2));
}
VELMARIN_AVX512 inline void storeSixteen24(std::uint8_t* p, __m512i v) {
    const __m512i packed = packSixteen24(v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm512_extracti32x4_epi32(packed, 2));
}

// Sixteen 32-bit lanes moved toward s by the alphas a2 (each pixel's alpha
// in both 16-bit halves of its lane), as lerpPixelsEight: each byte becomes
// d + (((s - d) a mod 65536) >> 8) mod 256. The bytes are taken in place,
// the even ones from the low halves of the 16-bit lanes and the odd ones
// from the high halves, where the sum's carry leaves the lane by itself.
VELMARIN_AVX512 inline __m512i lerpPixelsSixteen(__m512i d, __m512i s, __m512i a2) {
    const __m512i low = _mm512_set1_epi16(0x00FF), high = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const __m512i de = _mm512_and_si512(d, low), se = _mm512_and_si512(s, low);
    const __m512i even = _mm512_add_epi16(
        de, _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(se, de), a2), 8));
    const __m512i odd = _mm512_add_epi16(
        _mm512_and_si512(d, high),
        _mm512_and_si512(_mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8)), a2),
                         high));
    // (even & low) | odd.
    return _mm512_ternarylogic_epi32(even, low, odd, 0xEA);
}

// The texel pairs of sixteen pixels, each pixel's texel and its right
// neighbour from one 8-byte read at its byte offset: 128-bit lane k of leading
// holds the pairs of pixels 4k and 4k + 1, that of trailing those of 4k + 2 and
// 4k + 3, the order filterHalf takes them in (no lane crossing). The reads
// are single loads (gathers are slow on some processors that have them).
struct PairsSixteen {
    __m512i leading, trailing;
};
// The 8-byte reads at the offsets at[0] and at[1], each moved on by down,
// as one register.
inline __m128i texelPairTwo(const std::uint8_t* texture, const std::int32_t* at, std::ptrdiff_t down) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texture + at[0] + down));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texture + at[1] + down)));
}
// The pairs of pixels 4k and 4k + 1 from the offsets at on (k = 0 .. 3)
// in lane k.
VELMARIN_AVX512 inline __m512i texelPairsFourLanes(const std::uint8_t* texture, const std::int32_t* at,
                                                   std::ptrdiff_t down) {
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(texelPairTwo(texture, at, down)),
                                                texelPairTwo(texture, at + 4, down), 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(texelPairTwo(texture, at + 8, down)),
                                                 texelPairTwo(texture, at + 12, down), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}
// The pairs at the sixteen offsets at, each moved on by down.
VELMARIN_AVX512 inline PairsSixteen texelPairsSixteen(const std::uint8_t* texture, const std::int32_t* at,
                                                      std::ptrdiff_t down) {
    return {texelPairsFourLanes(texture, at, down), texelPairsFourLanes(texture, at + 2, down)};
}

// The two pixels of each 128-bit lane of top and bottom (pixels 4k, 4k + 1
// from leading pairs, 4k + 2, 4k + 3 from trailing ones) filtered across by wx and
// down by wy, each pixel's weights in the four 16-bit lanes of its texel.
VELMARIN_AVX512 inline __m512i filterHalf(__m512i top, __m512i bottom, __m512i wx, __m512i wy) {
    // The left and the right texels of the two pairs as 16-bit lanes.
    const __m512i left = _mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
    const __m512i right =
        _mm512_broadcast_i32x4(_mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
    const __m512i tl = _mm512_shuffle_epi8(top, left), tr = _mm512_shuffle_epi8(top, right);
    const __m512i bl = _mm512_shuffle_epi8(bottom, left), br = _mm512_shuffle_epi8(bottom, right);
    return lerpLanesSixteen(lerpLanesSixteen(tl, tr, wx), lerpLanesSixteen(bl, br, wx), wy);
}

// The texels of sixteen pixels at 23.9 positions u, v none of which is in
// the last column, from the byte offsets at: the pairs of their row and of
// the row below. A pixel whose vertical weight is zero reads its own row
// again, or, where no pixel of the group is in the last row, the row below,
// which its weight leaves out all the same: then one offset serves both
// reads.
struct TexelsSixteen {
    PairsSixteen top, bottom;
};
VELMARIN_AVX512 inline TexelsSixteen readSixteen(const std::uint8_t* texture, std::ptrdiff_t pitch, __m512i at,
                                                bool lastRowSeen, __m512i v, const TexelLinesBeside& beside) {
    alignas(64) std::int32_t offsets[16];
    _mm512_store_si512(offsets, at);
    beside.request(offsets[0], offsets[15]);
    TexelsSixteen t;
    t.top = texelPairsSixteen(texture, offsets, 0);
    if (!lastRowSeen) {
        t.bottom = texelPairsSixteen(texture, offsets, pitch);
    } else {
        alignas(64) std::int32_t below[16];
        _mm512_store_si512(below, _mm512_mask_add_epi32(at, _mm512_test_epi32_mask(v, _mm512_set1_epi32(511)), at,
                                                        _mm512_set1_epi32(static_cast<int>(pitch))));
        t.bottom = texelPairsSixteen(texture, below, 0);
    }
    return t;
}

// The 9-bit bilinear samples of the sixteen pixels at u, v from their texels.
VELMARIN_AVX512 inline __m512i filterSixteen(const TexelsSixteen& t, __m512i u, __m512i v) {
    const __m512i nine = _mm512_set1_epi32(511);
    // Each pixel's weights in the four 16-bit lanes of its unpacked texel:
    // those of pixels 4k and 4k + 1 of lane k, then of 4k + 2 and 4k + 3.
    const __m512i fx = _mm512_and_si512(u, nine), fy = _mm512_and_si512(v, nine);
    const __m512i leading = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i trailing =
        _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    return _mm512_packus_epi16(filterHalf(t.top.leading, t.bottom.leading, _mm512_shuffle_epi8(fx, leading),
                                          _mm512_shuffle_epi8(fy, leading)),
                               filterHalf(t.top.trailing, t.bottom.trailing, _mm512_shuffle_epi8(fx, trailing),
                                          _mm512_shuffle_epi8(fy, trailing)));
}

// 128-bit quarter Q of a 512-bit register.
template <int Q>
VELMARIN_AVX512 inline __m128i quarterOf(__m512i x) {
    return _mm512_extracti32x4_epi32(x, Q);
}

// Sixteen samples s composed onto the 32-bit pixels at target by the rule of
// position P, each half as turnedEights composes it; a half none of whose
// lanes is set in seen is left alone.
template <int P>
VELMARIN_AVX512 inline void composeSixteen32(std::uint8_t* target, __m512i s, __mmask16 seen, __m512i o) {
    const __m256i halves[2] = {_mm512_castsi512_si256(s), _mm512_extracti64x4_epi64(s, 1)};
    for (int h = 0; h < 2; ++h) {
        if (((seen >> (8 * h)) & 0xFF) == 0) continue;
        std::uint8_t* t = target + 32 * h;
        if constexpr (!Layout<P>::kOpacity) {
            auto* at = reinterpret_cast<__m256i*>(t);
            _mm256_storeu_si256(at, overOwnAlphaEight(_mm256_loadu_si256(at), halves[h]));
        } else {
            const __m128i o4 = _mm512_castsi512_si128(o);
            sse2::store(t, writeRule<P>(sse2::load(t), _mm256_castsi256_si128(halves[h]), o4));
            sse2::store(t + 16, writeRule<P>(sse2::load(t + 16), _mm256_extracti128_si256(halves[h], 1), o4));
        }
    }
}

// The n pixels of an affine span from target on in groups of sixteen, as
// turnedEights (whose fit the caller has checked), the last group masked to
// the pixels left; returns the pixels drawn (n).
template <int P>
VELMARIN_AVX512 std::int32_t turnedSixteens(ExactAffineSteps& steps, RowStep down, float hiU, float hiV,
                                            const std::uint8_t* texture, std::ptrdiff_t pitch, std::uint8_t* target,
                                            std::int32_t n, std::int32_t opacity) {
    using L = Layout<P>;
    static_assert(L::kBilinear && L::kTexture32);
    const __m512 limitU = _mm512_set1_ps(hiU), limitV = _mm512_set1_ps(hiV);
    const __m512 back = _mm512_set1_ps(256.0f);
    const __m512i rowBytes = _mm512_set1_epi32(static_cast<int>(pitch));
    // Positions are limited to at most hiU and hiV, whole texels: a position
    // at least the limit is in the last column or row.
    const __m512i lastColumn = _mm512_set1_epi32(static_cast<std::int32_t>(hiU));
    const __m512i lastRow = _mm512_set1_epi32(static_cast<std::int32_t>(hiV));
    // A pitch of 16 bits: each offset row * pitch + column * 4 is one
    // multiply-add of the 16-bit row and column (both below 16384).
    const bool narrow = pitch >= -32768 && pitch <= 32767;
    const __m512i rowAndColumnBytes =
        _mm512_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(pitch) & 0xFFFF) | (4u << 16)));
    StrideRamp rampU = strideRamp(steps.u().stride()), rampV = strideRamp(steps.v().stride());
    const TexelGrid<4> grid(texture, pitch);
    const __m512i o = _mm512_set1_epi32(opacity & 0xFF);
    const TexelLinesBeside beside(steps, down, texture, pitch);
    // A group's positions, and its texels where none is in the last column
    // (which has no right neighbour to read in one go).
    struct Group {
        __m512i u, v;
        bool edge;
        TexelsSixteen texels;
    };
    auto read = [&](Group& g) VELMARIN_AVX512 {
        g.u = limitSixteen(_mm512_sub_ps(_mm512_castsi512_ps(exactSixteen(steps.u(), rampU)), back), limitU);
        g.v = limitSixteen(_mm512_sub_ps(_mm512_castsi512_ps(exactSixteen(steps.v(), rampV)), back), limitV);
        g.edge = _mm512_cmpge_epi32_mask(g.u, lastColumn) != 0;
        if (g.edge) return;
        __m512i at;
        if (narrow) {
            // The row in the low 16 bits of each lane, the column in the high ones.
            const __m512i both = _mm512_ternarylogic_epi32(_mm512_srli_epi32(g.v, 9), _mm512_slli_epi32(g.u, 7),
                                                           _mm512_set1_epi32(static_cast<int>(0xFFFF0000u)), 0xF8);
            at = _mm512_madd_epi16(both, rowAndColumnBytes);
        } else {
            at = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(g.v, 9), rowBytes),
                                  _mm512_slli_epi32(_mm512_srai_epi32(g.u, 9), 2));
        }
        g.texels = readSixteen(texture, pitch, at, _mm512_cmpge_epi32_mask(g.v, lastRow) != 0, g.v, beside);
    };
    // Each group's texels are read a group ahead, so that the reads of the
    // next wait while this one is filtered and composed.
    Group next;
    if (n >= 1) read(next);
    std::int32_t k = 0;
    for (; k < n; k += 16, target += 16 * L::kPixelBytes) {
        const Group g = next;
        if (k + 16 < n) read(next);
        // The span's last pixels, fewer than sixteen, go as a group whose
        // other lanes are neither read nor written: their positions go on
        // past the span's end, limited to the texture as every position is,
        // so every texel they read is inside it.
        const std::int32_t left = n - k;
        const __mmask16 live = left >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
        const __m512i u = g.u, v = g.v;
        __m512i s;
        if (g.edge) {
            const __m256i first = bilinearEight(grid, {quarterOf<0>(u), quarterOf<0>(v)},
                                                {quarterOf<1>(u), quarterOf<1>(v)});
            const __m256i second = bilinearEight(grid, {quarterOf<2>(u), quarterOf<2>(v)},
                                                 {quarterOf<3>(u), quarterOf<3>(v)});
            s = _mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1);
        } else {
            s = filterSixteen(g.texels, u, v);
        }

        // Every sample transparent: the target stays as it is (onto 24-bit
        // pixels the blend weight counts, onto 32-bit ones the sample's alpha).
        // A transparent sample composed leaves its pixel as it is all the
        // same, so groups that are not skipped compose all their lanes.
        if constexpr (!L::kTarget32) {
            // Each pixel's blend weight in both 16-bit halves of its lane.
            const __m512i alphas = _mm512_shuffle_epi8(
                s, _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1)));
            const __m512i a2 =
                L::kOpacity ? _mm512_srli_epi16(_mm512_mullo_epi16(alphas, _mm512_set1_epi16(static_cast<short>(opacity & 0xFF))), 8)
                            : alphas;
            if (_mm512_mask_test_epi32_mask(live, a2, a2) == 0) continue;
            if (left >= 16) {
                storeSixteen24(target, lerpPixelsSixteen(loadSixteen24(target), s, a2));
            } else {
                const __mmask64 bytes = (std::uint64_t{1} << (3 * left)) - 1;
                const __m512i d = spreadSixteen24(_mm512_maskz_loadu_epi8(bytes, target));
                _mm512_mask_storeu_epi8(target, bytes, packSixteen24(lerpPixelsSixteen(d, s, a2)));
            }
        } else {
            const __mmask16 seen =
                _mm512_mask_test_epi32_mask(live, s, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
            if (seen == 0) continue;
            if (left < 16) {
                // The live pixels composed in a copy of the group's lanes.
                alignas(64) std::uint8_t lanes[64];
                _mm512_store_si512(lanes, _mm512_maskz_loadu_epi32(live, target));
                composeSixteen32<P>(lanes, s, 0xFFFF, o);
                _mm512_mask_storeu_epi32(target, live, _mm512_load_si512(lanes));
                continue;
            }
            composeSixteen32<P>(target, s, seen, o);
        }
    }
    // The last group may run past the span's end; only n pixels were drawn.
    if (k > n) k = n;
    return k;
}

}  // namespace lumo::gl::simd_span

#undef VELMARIN_AVX512
