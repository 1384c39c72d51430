#pragma once
// SSE2 building blocks shared by the kernels' SIMD forms. The interpolation
// keeps the MMX arithmetic: the product of the signed difference and the
// weight is cut to its low 16 bits and shifted logically, then added to the
// target; the low byte of that sum is exactly d + ((s - d) * a >> 8).
//
// Only included inside "#if defined(__SSE2__)".

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace lumo::image::kernel::sse2 {

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load64(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store64(std::uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// Three bytes of a 24-bit pixel as the low bytes of a 32-bit value; never
// reads past the pixel.
inline std::uint32_t load24(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
}
inline void store24(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}

// A pixel of Bytes bytes (3 or 4) as the low bytes of a 32-bit value, and
// back; neither touches a byte past the pixel.
template <int Bytes>
inline std::uint32_t loadPixel(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bytes);
    return v;
}
template <int Bytes>
inline void storePixel(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, Bytes);
}

// Four gathered 32-bit values as lanes. Built from registers rather than
// loaded from the array the values were just stored to, which would stall on
// store forwarding.
inline __m128i lanes(const std::uint32_t (&v)[4]) {
    return _mm_set_epi32(static_cast<int>(v[3]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                         static_cast<int>(v[0]));
}

// 16-bit lanes: d + ((s - d) * a >> 8), kept to the low byte.
inline __m128i lerp16(__m128i d, __m128i s, __m128i a) {
    const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8);
    return _mm_and_si128(_mm_add_epi16(d, step), _mm_set1_epi16(0xFF));
}

// 16 bytes: every byte moves toward s by its weight in a (bytes 0..255).
inline __m128i lerpBytes(__m128i d, __m128i s, __m128i aLo, __m128i aHi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = lerp16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), aLo);
    const __m128i hi = lerp16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), aHi);
    return _mm_packus_epi16(lo, hi);
}

// 32-bit lanes holding values below 65536 -> each value in the four 16-bit
// lanes of its pixel, for the low two pixels and the high two.
inline __m128i spreadLo(__m128i v32) {
    const __m128i both = _mm_or_si128(v32, _mm_slli_epi32(v32, 16));
    return _mm_unpacklo_epi32(both, both);
}
inline __m128i spreadHi(__m128i v32) {
    const __m128i both = _mm_or_si128(v32, _mm_slli_epi32(v32, 16));
    return _mm_unpackhi_epi32(both, both);
}

// Lanes of mask set take a, the others b.
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Four pixels (32-bit lanes, blue, green, red in the low bytes) moved toward
// the source pixels by the weights in a (32-bit lanes, 0..255); lanes of copy
// take the source instead. Byte 3 of the result is the lerp of byte 3.
inline __m128i lerpPixels(__m128i d, __m128i s, __m128i a, __m128i copy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = lerp16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), spreadLo(a));
    const __m128i hi = lerp16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), spreadHi(a));
    return select(copy, s, _mm_packus_epi16(lo, hi));
}

// OVER of four 32-bit pixels with the effective source alphas a (32-bit
// lanes); the lanes of copy store the source colour with alpha a. The order of
// the cases is that of kernel::over. Groups of four that need only some of the
// cases (all skipped, all stored, all onto opaque targets) leave the others
// uncomputed.
inline __m128i overPixels(__m128i d, __m128i s, __m128i a, __m128i copy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i skip = _mm_cmpeq_epi32(a, zero);
    if (_mm_movemask_epi8(skip) == 0xFFFF) return d;
    const __m128i da = _mm_srli_epi32(d, 24);
    const __m128i store = _mm_andnot_si128(skip, _mm_or_si128(copy, _mm_cmpeq_epi32(da, zero)));
    const __m128i stored = _mm_or_si128(_mm_andnot_si128(alphaByte, s), _mm_slli_epi32(a, 24));
    const __m128i done = _mm_or_si128(skip, store);
    if (_mm_movemask_epi8(done) == 0xFFFF) return select(store, stored, d);

    const __m128i opaque = _mm_cmpeq_epi32(da, ff);
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
    const __m128i s0 = _mm_unpacklo_epi8(s, zero), s1 = _mm_unpackhi_epi8(s, zero);
    const __m128i d0 = _mm_unpacklo_epi8(d, zero), d1 = _mm_unpackhi_epi8(d, zero);
    __m128i c0 = lerp16(d0, s0, aLo), c1 = lerp16(d1, s1, aHi);
    __m128i alpha = alphaByte;
    if (_mm_movemask_epi8(_mm_or_si128(done, opaque)) != 0xFFFF) {
        // f = ((255 - a) * da + 255) >> 8; the product fits the low 16 bits of each lane.
        const __m128i f = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(_mm_sub_epi32(ff, a), da), ff), 8);
        const __m128i ra = _mm_add_epi32(a, f);
        // 65536 / ra truncated: the single-precision quotient is off by far less
        // than the distance 1/ra to the next integer, so truncating it is exact.
        // Lanes with ra = 0 are never selected.
        const __m128i g =
            _mm_cvttps_epi32(_mm_div_ps(_mm_set1_ps(65536.0f), _mm_cvtepi32_ps(_mm_max_epi16(ra, _mm_set1_epi32(1)))));
        const __m128i f2 = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        const __m128i g2 = _mm_or_si128(g, _mm_slli_epi32(g, 16));
        const __m128i x0 = _mm_add_epi16(_mm_mullo_epi16(s0, aLo), _mm_mullo_epi16(d0, _mm_unpacklo_epi32(f2, f2)));
        const __m128i x1 = _mm_add_epi16(_mm_mullo_epi16(s1, aHi), _mm_mullo_epi16(d1, _mm_unpackhi_epi32(f2, f2)));
        const __m128i general0 = _mm_mulhi_epu16(x0, _mm_unpacklo_epi32(g2, g2));
        const __m128i general1 = _mm_mulhi_epu16(x1, _mm_unpackhi_epi32(g2, g2));
        c0 = select(_mm_unpacklo_epi32(opaque, opaque), c0, general0);
        c1 = select(_mm_unpackhi_epi32(opaque, opaque), c1, general1);
        alpha = select(opaque, alphaByte, _mm_slli_epi32(ra, 24));
    }
    const __m128i blended = _mm_or_si128(_mm_andnot_si128(alphaByte, _mm_packus_epi16(c0, c1)), alpha);
    return select(skip, d, select(store, stored, blended));
}

// ---- the resampling kernels (stretch, transform, scale) ----

inline __m128i alphaOf(__m128i s) { return _mm_srli_epi32(s, 24); }
// o * a >> 8 on 32-bit lanes holding bytes.
inline __m128i scaleByOpacity(__m128i a, __m128i o) { return _mm_srli_epi32(_mm_mullo_epi16(a, o), 8); }

// Writes count target pixels from d, four at a time (fewer at the end):
// nextSource() gives the next source pixel as a 32-bit value, and rule
// combines four target lanes with four source lanes.
template <int TargetBytes, class NextSource, class Rule>
void writeGathered(std::uint8_t* d, std::int64_t count, NextSource&& nextSource, const Rule& rule) {
    for (std::int64_t i = 0; i < count; i += 4, d += 4 * TargetBytes) {
        const std::int64_t n = count - i < 4 ? count - i : 4;
        std::uint32_t sv[4] = {}, dv[4] = {};
        for (std::int64_t k = 0; k < n; ++k) {
            sv[k] = nextSource();
            dv[k] = loadPixel<TargetBytes>(d + k * TargetBytes);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dv), rule(lanes(dv), lanes(sv)));
        for (std::int64_t k = 0; k < n; ++k) storePixel<TargetBytes>(d + k * TargetBytes, dv[k]);
    }
}

// Their write rules, each the SIMD form of one rule of KernelArithmetic.h.
// 24 from 24: d + ((s - d) * o >> 8).
struct LerpByOpacity {
    __m128i o;
    explicit LerpByOpacity(std::int32_t opacity) : o(_mm_set1_epi32(opacity & 0xFF)) {}
    __m128i operator()(__m128i d, __m128i s) const { return lerpPixels(d, s, o, _mm_setzero_si128()); }
};
// 24 from 32 by the source alpha, also at 255.
struct LerpByAlpha {
    __m128i operator()(__m128i d, __m128i s) const { return lerpPixels(d, s, alphaOf(s), _mm_setzero_si128()); }
};
// 24 from 32 with the shortcuts: alpha 255 stores the source.
struct BlendByAlpha {
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i a = alphaOf(s);
        return lerpPixels(d, s, a, _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
    }
};
// 24 from 32 by o * sa >> 8.
struct LerpByAlphaOpacity {
    __m128i o;
    explicit LerpByAlphaOpacity(std::int32_t opacity) : o(_mm_set1_epi32(opacity & 0xFF)) {}
    __m128i operator()(__m128i d, __m128i s) const {
        return lerpPixels(d, s, scaleByOpacity(alphaOf(s), o), _mm_setzero_si128());
    }
};
// 32 from 24 with the constant alpha o.
struct OverConstant {
    __m128i o;
    explicit OverConstant(std::int32_t opacity) : o(_mm_set1_epi32(opacity & 0xFF)) {}
    __m128i operator()(__m128i d, __m128i s) const { return overPixels(d, s, o, _mm_setzero_si128()); }
};
// 32 from 32; alpha 255 stores the source.
struct Over {
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i a = alphaOf(s);
        return overPixels(d, s, a, _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
    }
};
// 32 from 32 with the source alpha replaced by o * sa >> 8.
struct OverOpacity {
    __m128i o;
    explicit OverOpacity(std::int32_t opacity) : o(_mm_set1_epi32(opacity & 0xFF)) {}
    __m128i operator()(__m128i d, __m128i s) const {
        return overPixels(d, s, scaleByOpacity(alphaOf(s), o), _mm_setzero_si128());
    }
};

}  // namespace lumo::image::kernel::sse2
