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

// Four 32-bit target pixels composited with the source pixels at the alphas
// a (32-bit lanes, 0..255), in this order: lanes of skip keep the target;
// lanes of copy, or over a target of alpha 0, take (s, a); over alpha 255
// the colour is d + ((s - d) a >> 8) with alpha 255; the rest compose: the
// target weight wd = ((255 - a) Ad + 255) >> 8, the result alpha Ao = a + wd
// and the colour (s a + d wd) * floor(65536 / Ao) >> 16 (the arithmetic of
// kernel::over). OwnAlpha: a is the samples' own alpha, skip is a = 0 and copy
// a = 255, so a stored lane is the sample itself. ZeroSkipped: skip holds
// every lane of a = 0; then Ao >= 2 wherever the composed colour is kept (a
// of 1 to 254 over Ad of 1 to 254 gives wd >= 1). Otherwise a = 0 may compose,
// and Ao may be 1 (Ad = 1), which keeps s a + d wd itself. OpaqueGroups:
// groups whose composed lanes all lie over opaque targets take the blend
// alone (worth a branch where most targets are opaque).
template <bool OwnAlpha, bool ZeroSkipped = OwnAlpha, bool OpaqueGroups = false>
[[gnu::always_inline]] inline __m128i overLanes(__m128i d, __m128i s, __m128i a, __m128i skip, __m128i copy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm_movemask_epi8(skip) == 0xFFFF) return d;
    const __m128i da = _mm_srli_epi32(d, 24);
    const __m128i store = _mm_andnot_si128(skip, _mm_or_si128(copy, _mm_cmpeq_epi32(da, zero)));
    const __m128i stored = OwnAlpha ? s : _mm_or_si128(_mm_andnot_si128(alphaByte, s), _mm_slli_epi32(a, 24));
    const __m128i done = _mm_or_si128(skip, store);
    if (_mm_movemask_epi8(done) == 0xFFFF) return select(store, stored, d);

    // Both cases as (s a + d w) * r >> 16, with no branch between them (a
    // group of four often holds both). Composing: w = wd and
    // r = floor(65536 / Ao), taken from the single-precision quotient, which
    // lies closer to 65536 / Ao than 1 / Ao (the distance to the next
    // integer). Over alpha 255: w = 256 - a and r = 256 give
    // floor((256 d + (s - d) a) / 256), the blend; there the formulas above
    // give wd = 255 - a, Ao = 255 and r = 257, one more than wanted in each
    // (the masks are -1). Every sum is at most 255 * 256. Products below
    // 65536 sit in the low 16 bits of each 32-bit lane.
    const __m128i opaque = _mm_cmpeq_epi32(da, ff);
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    auto both = [](__m128i v) { return _mm_or_si128(v, _mm_slli_epi32(v, 16)); };
    auto combine = [&](__m128i blended) {
        // skip, store and the composed lanes are apart.
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(skip, d), _mm_and_si128(store, stored)),
                            _mm_andnot_si128(done, blended));
    };
    if (OpaqueGroups && _mm_movemask_epi8(_mm_or_si128(done, opaque)) == 0xFFFF) {
        // Only blends onto opaque targets: (d (256 - a) + s a) >> 8, alpha 255.
        const __m128i a2 = both(a), w2 = both(_mm_sub_epi32(_mm_set1_epi32(256), a));
        const __m128i xBr = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, low), a2),
                                          _mm_mullo_epi16(_mm_and_si128(d, low), w2));
        const __m128i xGa = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 8), a2),
                                          _mm_mullo_epi16(_mm_srli_epi16(d, 8), w2));
        const __m128i colour = _mm_or_si128(_mm_srli_epi16(xBr, 8), _mm_andnot_si128(low, xGa));
        return combine(_mm_or_si128(colour, alphaByte));
    }
    const __m128i wd = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(_mm_sub_epi32(ff, a), da), ff), 8);
    const __m128i ao = _mm_add_epi32(a, wd);
    const __m128i w = _mm_sub_epi32(wd, opaque);
    // Lanes whose Ao is below 2 are not composed (nor is their quotient kept).
    const __m128i divisor = ZeroSkipped ? ao : _mm_max_epi16(ao, _mm_set1_epi32(2));
    const __m128i r =
        _mm_add_epi32(_mm_cvttps_epi32(_mm_div_ps(_mm_set1_ps(65536.0f), _mm_cvtepi32_ps(divisor))), opaque);
    // Blue and red, then green and alpha, in the two 16-bit halves of each
    // pixel's lane, the weights in both halves: no byte shuffling at all.
    const __m128i a2 = both(a), w2 = both(w), r2 = both(r);
    const __m128i xBr = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, low), a2),
                                      _mm_mullo_epi16(_mm_and_si128(d, low), w2));
    const __m128i xGa = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 8), a2),
                                      _mm_mullo_epi16(_mm_srli_epi16(d, 8), w2));
    __m128i cBr = _mm_mulhi_epu16(xBr, r2);
    __m128i cGa = _mm_mulhi_epu16(xGa, r2);
    // Ao = 1 (a reciprocal of 65536) keeps s a + d wd itself; Ao = 0 is never
    // composed.
    if constexpr (!ZeroSkipped) {
        const __m128i one = _mm_andnot_si128(done, _mm_cmpeq_epi32(ao, _mm_set1_epi32(1)));
        if (_mm_movemask_epi8(one) != 0) {
            cBr = select(one, xBr, cBr);
            cGa = select(one, xGa, cGa);
        }
    }
    const __m128i colour = _mm_or_si128(cBr, _mm_slli_epi16(cGa, 8));
    return combine(_mm_or_si128(_mm_andnot_si128(alphaByte, colour), _mm_slli_epi32(ao, 24)));
}

// OVER of four 32-bit pixels with the effective source alphas a (32-bit
// lanes); the lanes of copy store the source colour with alpha a. The order of
// the cases is that of kernel::over.
inline __m128i overPixels(__m128i d, __m128i s, __m128i a, __m128i copy) {
    return overLanes<false, true, true>(d, s, a, _mm_cmpeq_epi32(a, _mm_setzero_si128()), copy);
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
    std::int64_t i = 0;
    if constexpr (TargetBytes == 4) {
        // Whole groups: the four target pixels in one load and one store.
        for (; i + 4 <= count; i += 4, d += 16) {
            const auto s0 = static_cast<int>(nextSource());
            const auto s1 = static_cast<int>(nextSource());
            const auto s2 = static_cast<int>(nextSource());
            const auto s3 = static_cast<int>(nextSource());
            store(d, rule(load(d), _mm_set_epi32(s3, s2, s1, s0)));
        }
    }
    for (; i < count; i += 4, d += 4 * TargetBytes) {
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
        return overLanes<true, true, true>(d, s, a, _mm_cmpeq_epi32(a, _mm_setzero_si128()),
                                           _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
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
