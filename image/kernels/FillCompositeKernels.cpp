#include "image/kernels/FillCompositeKernels.h"

#include <cstring>

#include "image/CpuFeatures.h"
#include "image/blend/BlendRowKernels.h"
#include "image/blend/PixelBlend.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The steps are templates on the register width. Their 256- and 512-bit
// copies are built for the baseline but inlined whole into the AVX2 and
// AVX-512 entry points, so no call crosses that boundary: the vectors they
// return only draw GCC's warning of a changed ABI. Vector arguments go by
// reference, as by value they draw a note that no pragma silences.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace lumo::image {

using kernel::row;

void kernelFillArgbOver(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        std::uint32_t color) {
    fillRows<4, &compositeArgbOver>(target, pitch, width, height, FillColor::fromArgb(color));
}

void kernelFillArgbAdd(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       std::uint32_t color) {
    fillRows<4, &blendArgbArgb<1>>(target, pitch, width, height, FillColor::fromArgb(color));
}

void kernelFillMaskedArgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                          const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color) {
    const FillColor c = FillColor::fromArgb(color);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        const std::uint8_t* m = row(mask, maskPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4) compositeArgbOverOpacity(d, c.bgra, m[x]);
    }
}

#if !defined(__SSE2__)

void kernelFillArgbOverSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            std::uint32_t color) {
    kernelFillArgbOver(target, pitch, width, height, color);
}
void kernelFillArgbAddSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                           std::uint32_t color) {
    kernelFillArgbAdd(target, pitch, width, height, color);
}
void kernelFillMaskedArgbSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                              const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color) {
    kernelFillMaskedArgb(target, pitch, width, height, mask, maskPitch, color);
}
std::int32_t overRowArgbArgbSse2(std::uint8_t*, const std::uint8_t*, std::int32_t) { return 0; }

#else

namespace {

// The operations of the steps below on 128-bit registers (eight pixels a
// step), on 256-bit ones (sixteen) and for the OVER row on 512-bit ones. Every operation stays inside its
// 128-bit half, so the one step serves both widths.
struct V128 {
    using I = __m128i;
    using F = __m128;
    static constexpr int kPixels = 8;
    static I load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static I zero() { return _mm_setzero_si128(); }
    static I set16(std::int32_t v) { return _mm_set1_epi16(static_cast<std::int16_t>(v)); }
    static I set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static I and_(I a, I b) { return _mm_and_si128(a, b); }
    static I or_(I a, I b) { return _mm_or_si128(a, b); }
    static I xor_(I a, I b) { return _mm_xor_si128(a, b); }
    static I cmpeq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static I minu8(I a, I b) { return _mm_min_epu8(a, b); }
    static I add8(I a, I b) { return _mm_add_epi8(a, b); }
    static std::uint32_t first(I a) { return static_cast<std::uint32_t>(_mm_cvtsi128_si32(a)); }
    static I andnot(I a, I b) { return _mm_andnot_si128(a, b); }
    static I select(I mask, I a, I b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static bool all(I mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static I add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I mullo16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I mulhiu16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    static I srli16(I a, int n) { return _mm_srli_epi16(a, n); }
    static I slli16(I a, int n) { return _mm_slli_epi16(a, n); }
    static I subsu16(I a, I b) { return _mm_subs_epu16(a, b); }
    static I max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I min16(I a, I b) { return _mm_min_epi16(a, b); }
    static I cmpeq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
    static I cmpgt16(I a, I b) { return _mm_cmpgt_epi16(a, b); }
    static I srli32(I a, int n) { return _mm_srli_epi32(a, n); }
    static I packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    // 32-bit lanes of 0..65536 to 16-bit ones, 65536 kept as 65535.
    static I packu32(I a, I b) {
        const I bias = _mm_set1_epi32(32768);
        return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias)), _mm_set1_epi16(-32768));
    }
    static I packus16(I a, I b) { return _mm_packus_epi16(a, b); }
    static I unpacklo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
    static I unpackhi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
    static I unpacklo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I unpackhi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    static F toFloat(I a) { return _mm_cvtepi32_ps(a); }
    static I truncate(F a) { return _mm_cvttps_epi32(a); }
    static F setf(float v) { return _mm_set1_ps(v); }
    static F addf(F a, F b) { return _mm_add_ps(a, b); }
    static F subf(F a, F b) { return _mm_sub_ps(a, b); }
    static F mulf(F a, F b) { return _mm_mul_ps(a, b); }
    static F divf(F a, F b) { return _mm_div_ps(a, b); }
    // Eight mask bytes in the lane order of the planes.
    static I maskPlane(const std::uint8_t* m) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m)), _mm_setzero_si128());
    }
};

// The 256-bit forms are instantiated from the shared templates inside
// flattened avx2 functions. Only GCC accepts that (clang checks each template
// on its own and refuses 256-bit values outside avx2 code), so a clang build
// fills with the 128-bit forms.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VELMARIN_FILL_AVX2 1
#define VELMARIN_AVX2 __attribute__((target("avx2")))
struct V256 {
    using I = __m256i;
    using F = __m256;
    static constexpr int kPixels = 16;
    VELMARIN_AVX2 static I load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    VELMARIN_AVX2 static void store(std::uint8_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    VELMARIN_AVX2 static I zero() { return _mm256_setzero_si256(); }
    VELMARIN_AVX2 static I set16(std::int32_t v) { return _mm256_set1_epi16(static_cast<std::int16_t>(v)); }
    VELMARIN_AVX2 static I set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    VELMARIN_AVX2 static I and_(I a, I b) { return _mm256_and_si256(a, b); }
    VELMARIN_AVX2 static I or_(I a, I b) { return _mm256_or_si256(a, b); }
    VELMARIN_AVX2 static I xor_(I a, I b) { return _mm256_xor_si256(a, b); }
    VELMARIN_AVX2 static I cmpeq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    VELMARIN_AVX2 static I minu8(I a, I b) { return _mm256_min_epu8(a, b); }
    VELMARIN_AVX2 static I add8(I a, I b) { return _mm256_add_epi8(a, b); }
    VELMARIN_AVX2 static std::uint32_t first(I a) {
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(a)));
    }
    VELMARIN_AVX2 static I andnot(I a, I b) { return _mm256_andnot_si256(a, b); }
    VELMARIN_AVX2 static I select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }
    VELMARIN_AVX2 static bool all(I mask) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask)) == 0xFFFFFFFFu;
    }
    VELMARIN_AVX2 static I add16(I a, I b) { return _mm256_add_epi16(a, b); }
    VELMARIN_AVX2 static I sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    VELMARIN_AVX2 static I mullo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    VELMARIN_AVX2 static I mulhiu16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
    VELMARIN_AVX2 static I srli16(I a, int n) { return _mm256_srli_epi16(a, n); }
    VELMARIN_AVX2 static I slli16(I a, int n) { return _mm256_slli_epi16(a, n); }
    VELMARIN_AVX2 static I subsu16(I a, I b) { return _mm256_subs_epu16(a, b); }
    VELMARIN_AVX2 static I max16(I a, I b) { return _mm256_max_epi16(a, b); }
    VELMARIN_AVX2 static I min16(I a, I b) { return _mm256_min_epi16(a, b); }
    VELMARIN_AVX2 static I cmpeq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
    VELMARIN_AVX2 static I cmpgt16(I a, I b) { return _mm256_cmpgt_epi16(a, b); }
    VELMARIN_AVX2 static I srli32(I a, int n) { return _mm256_srli_epi32(a, n); }
    VELMARIN_AVX2 static I packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
    VELMARIN_AVX2 static I packu32(I a, I b) { return _mm256_packus_epi32(a, b); }
    VELMARIN_AVX2 static I packus16(I a, I b) { return _mm256_packus_epi16(a, b); }
    VELMARIN_AVX2 static I unpacklo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
    VELMARIN_AVX2 static I unpackhi8(I a, I b) { return _mm256_unpackhi_epi8(a, b); }
    VELMARIN_AVX2 static I unpacklo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    VELMARIN_AVX2 static I unpackhi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
    VELMARIN_AVX2 static F toFloat(I a) { return _mm256_cvtepi32_ps(a); }
    VELMARIN_AVX2 static I truncate(F a) { return _mm256_cvttps_epi32(a); }
    VELMARIN_AVX2 static F setf(float v) { return _mm256_set1_ps(v); }
    VELMARIN_AVX2 static F addf(F a, F b) { return _mm256_add_ps(a, b); }
    VELMARIN_AVX2 static F subf(F a, F b) { return _mm256_sub_ps(a, b); }
    VELMARIN_AVX2 static F mulf(F a, F b) { return _mm256_mul_ps(a, b); }
    VELMARIN_AVX2 static F divf(F a, F b) { return _mm256_div_ps(a, b); }
    // The planes hold pixels 0-3 and 8-11 in the low half, 4-7 and 12-15 in
    // the high one.
    VELMARIN_AVX2 static I maskPlane(const std::uint8_t* m) {
        const I wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
        return _mm256_permute4x64_epi64(wide, 0xD8);
    }
};

// The 512-bit form (32 pixels a step) of the one-colour OVER row, for
// processors with AVX-512BW. Comparisons give masks there; they are turned
// back into lanes so the shared steps read them as they read the others.
#define VELMARIN_FILL_AVX512 1
#define VELMARIN_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
struct V512 {
    using I = __m512i;
    using F = __m512;
    static constexpr int kPixels = 32;
    VELMARIN_AVX512 static I load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    VELMARIN_AVX512 static void store(std::uint8_t* p, I v) { _mm512_storeu_si512(p, v); }
    VELMARIN_AVX512 static I zero() { return _mm512_setzero_si512(); }
    VELMARIN_AVX512 static I set16(std::int32_t v) { return _mm512_set1_epi16(static_cast<std::int16_t>(v)); }
    VELMARIN_AVX512 static I set32(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    VELMARIN_AVX512 static I and_(I a, I b) { return _mm512_and_si512(a, b); }
    VELMARIN_AVX512 static I or_(I a, I b) { return _mm512_or_si512(a, b); }
    VELMARIN_AVX512 static I xor_(I a, I b) { return _mm512_xor_si512(a, b); }
    VELMARIN_AVX512 static I cmpeq32(I a, I b) {
        return _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(a, b), -1);
    }
    VELMARIN_AVX512 static I minu8(I a, I b) { return _mm512_min_epu8(a, b); }
    VELMARIN_AVX512 static I add8(I a, I b) { return _mm512_add_epi8(a, b); }
    VELMARIN_AVX512 static std::uint32_t first(I a) {
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(a)));
    }
    VELMARIN_AVX512 static I andnot(I a, I b) { return _mm512_andnot_si512(a, b); }
    VELMARIN_AVX512 static I select(I mask, I a, I b) {
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(mask), b, a);
    }
    VELMARIN_AVX512 static bool all(I mask) { return _mm512_movepi8_mask(mask) == ~__mmask64{0}; }
    VELMARIN_AVX512 static I add16(I a, I b) { return _mm512_add_epi16(a, b); }
    VELMARIN_AVX512 static I sub16(I a, I b) { return _mm512_sub_epi16(a, b); }
    VELMARIN_AVX512 static I mullo16(I a, I b) { return _mm512_mullo_epi16(a, b); }
    VELMARIN_AVX512 static I mulhiu16(I a, I b) { return _mm512_mulhi_epu16(a, b); }
    VELMARIN_AVX512 static I srli16(I a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
    VELMARIN_AVX512 static I slli16(I a, int n) { return _mm512_slli_epi16(a, static_cast<unsigned>(n)); }
    VELMARIN_AVX512 static I subsu16(I a, I b) { return _mm512_subs_epu16(a, b); }
    VELMARIN_AVX512 static I max16(I a, I b) { return _mm512_max_epi16(a, b); }
    VELMARIN_AVX512 static I min16(I a, I b) { return _mm512_min_epi16(a, b); }
    VELMARIN_AVX512 static I cmpeq16(I a, I b) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }
    VELMARIN_AVX512 static I cmpgt16(I a, I b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
    VELMARIN_AVX512 static I srli32(I a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
    VELMARIN_AVX512 static I packs32(I a, I b) { return _mm512_packs_epi32(a, b); }
    VELMARIN_AVX512 static I packu32(I a, I b) { return _mm512_packus_epi32(a, b); }
    VELMARIN_AVX512 static I packus16(I a, I b) { return _mm512_packus_epi16(a, b); }
    VELMARIN_AVX512 static I unpacklo8(I a, I b) { return _mm512_unpacklo_epi8(a, b); }
    VELMARIN_AVX512 static I unpackhi8(I a, I b) { return _mm512_unpackhi_epi8(a, b); }
    VELMARIN_AVX512 static I unpacklo16(I a, I b) { return _mm512_unpacklo_epi16(a, b); }
    VELMARIN_AVX512 static I unpackhi16(I a, I b) { return _mm512_unpackhi_epi16(a, b); }
    VELMARIN_AVX512 static F toFloat(I a) { return _mm512_cvtepi32_ps(a); }
    VELMARIN_AVX512 static I truncate(F a) { return _mm512_cvttps_epi32(a); }
    VELMARIN_AVX512 static F setf(float v) { return _mm512_set1_ps(v); }
    VELMARIN_AVX512 static F addf(F a, F b) { return _mm512_add_ps(a, b); }
    VELMARIN_AVX512 static F subf(F a, F b) { return _mm512_sub_ps(a, b); }
    VELMARIN_AVX512 static F mulf(F a, F b) { return _mm512_mul_ps(a, b); }
    VELMARIN_AVX512 static F divf(F a, F b) { return _mm512_div_ps(a, b); }
};
#endif

// A step's pixels as planes of 16-bit lanes, one per channel.
template <class V>
struct Planes {
    typename V::I b, g, r, a;
};

template <class V>
inline Planes<V> toPlanes(const typename V::I& lo, const typename V::I& hi) {
    const auto low = V::set32(0xFF);
    const auto plane = [&](int shift) {
        return V::packs32(V::and_(V::srli32(lo, shift), low), V::and_(V::srli32(hi, shift), low));
    };
    return {plane(0), plane(8), plane(16), V::packs32(V::srli32(lo, 24), V::srli32(hi, 24))};
}

template <class V>
inline void fromPlanes(const Planes<V>& p, typename V::I& lo, typename V::I& hi) {
    const auto br = V::packus16(p.b, p.r);
    const auto ga = V::packus16(p.g, p.a);
    const auto bg = V::unpacklo8(br, ga);
    const auto ra = V::unpackhi8(br, ga);
    lo = V::unpacklo16(bg, ra);
    hi = V::unpackhi16(bg, ra);
}

// floor(x / 255) for every 16-bit x.
template <class V>
inline typename V::I divide255(const typename V::I& x) {
    return V::srli16(V::mulhiu16(x, V::set16(0x8081)), 7);
}

// d + ((c - d) * a >> 8), kept to the low byte.
template <class V>
inline typename V::I lerp(const typename V::I& d, const typename V::I& c, const typename V::I& a) {
    const auto step = V::srli16(V::mullo16(V::sub16(c, d), a), 8);
    return V::and_(V::add16(d, step), V::set16(0xFF));
}

// floor(n / v) for divisors v of 1..256 and n <= 255 * v, in 16-bit lanes.
// r = floor(65536 / v) (65535 for v = 1), taken from the single-precision
// quotient, which lies closer to 65536 / v than the distance 1 / v to the
// next integer; n * r >> 16 is then the quotient or one less (n r / 65536
// falls short of n / v by less than n / 65536 < 1), and the remainder left
// by that estimate tells which.
template <class V>
struct Divisor {
    typename V::I v, limit, r;

    explicit Divisor(const typename V::I& divisor) : v(divisor), limit(V::sub16(divisor, V::set16(1))) {
        const auto z = V::zero();
        const auto top = V::setf(65536.0f);
        const auto lo = V::truncate(V::divf(top, V::toFloat(V::unpacklo16(divisor, z))));
        const auto hi = V::truncate(V::divf(top, V::toFloat(V::unpackhi16(divisor, z))));
        r = V::packu32(lo, hi);
    }
    typename V::I quotient(const typename V::I& n) const {
        const auto q = V::mulhiu16(n, r);
        const auto rest = V::sub16(n, V::mullo16(q, v));
        return V::sub16(q, V::cmpgt16(rest, limit));
    }
};

// The colour as planes, and its channels times an alpha: one colour, or the
// source pixels of a step.
template <class V>
struct ColorPlanes {
    typename V::I b, g, r;
    explicit ColorPlanes(std::uint32_t color)
        : b(V::set16(color & 0xFF)), g(V::set16((color >> 8) & 0xFF)), r(V::set16((color >> 16) & 0xFF)) {}
    explicit ColorPlanes(const Planes<V>& p) : b(p.b), g(p.g), r(p.r) {}
    ColorPlanes(const ColorPlanes& c, const typename V::I& a)
        : b(V::mullo16(c.b, a)), g(V::mullo16(c.g, a)), r(V::mullo16(c.r, a)) {}
};

// compositeOver on one step with effective alphas a; constantProducts holds
// c times a where both are the same for every step (else they are formed
// here). Skip tells whether any lane may have a = 0.
template <class V, bool Skip = true>
inline void overStep(std::uint8_t* d, const ColorPlanes<V>& c, const typename V::I& a,
                     const ColorPlanes<V>* constantProducts = nullptr) {
    using I = typename V::I;
    const I zero = V::zero();
    const I ff = V::set16(255);
    const I skip = Skip ? V::cmpeq16(a, zero) : zero;
    if (Skip && V::all(skip)) return;
    I lo = V::load(d), hi = V::load(d + 4 * V::kPixels / 2);
    Planes<V> p = toPlanes<V>(lo, hi);
    // An opaque target moves toward the colour by a shift, unless the colour
    // is stored (a = 255), which the general step gives as it does where the
    // target is transparent.
    const I shifted = V::andnot(V::cmpeq16(a, ff), V::cmpeq16(p.a, ff));
    if (V::all(V::or_(shifted, skip))) {
        p.b = V::select(skip, p.b, lerp<V>(p.b, c.b, a));
        p.g = V::select(skip, p.g, lerp<V>(p.g, c.g, a));
        p.r = V::select(skip, p.r, lerp<V>(p.r, c.r, a));
    } else {
        // Both as floor((d w + c a) / v): composing, w = g and v = ao; the
        // shift is floor((256 d + (c - d) a) / 256), so w = 256 - a and
        // v = 256 there (ao is 255 there as well).
        const I g = divide255<V>(V::mullo16(V::sub16(ff, a), p.a));
        const I ao = V::add16(a, g);
        const I w = V::select(shifted, V::sub16(V::set16(256), a), g);
        const Divisor<V> div(V::max16(V::select(shifted, V::set16(256), ao), V::set16(1)));
        const ColorPlanes<V> ca = constantProducts != nullptr ? *constantProducts : ColorPlanes<V>(c, a);
        const bool anySkipped = Skip && !V::all(V::cmpeq16(skip, zero));
        const auto channel = [&](const I& dc, const I& cac) {
            const I out = div.quotient(V::add16(V::mullo16(dc, w), cac));
            return anySkipped ? V::select(skip, dc, out) : out;
        };
        p.b = channel(p.b, ca.b);
        p.g = channel(p.g, ca.g);
        p.r = channel(p.r, ca.r);
        p.a = V::select(skip, p.a, ao);
    }
    fromPlanes<V>(p, lo, hi);
    V::store(d, lo);
    V::store(d + 4 * V::kPixels / 2, hi);
}

// blendArgbArgb<1> with one colour: its alpha sa (1..255), its channels as
// planes and times sa, and as bytes in place with a zero alpha byte. scale is
// 257 sa + 1, for which floor(m scale / 65536) = floor(sa m / 255) for every
// byte m when sa < 255: the first exceeds m sa / 255 by m (255 - sa) /
// (255 * 65536) < 1 / 255, less than the distance from any fraction k / 255
// below an integer to that integer.
template <class V>
struct AddColor {
    typename V::I sa;
    ColorPlanes<V> c, sac;
    typename V::I bytes, scale;
    bool full;
    explicit AddColor(std::uint32_t color)
        : sa(V::set16(static_cast<std::int32_t>(color >> 24))),
          c(color),
          sac(c, sa),
          bytes(V::set32(color & 0xFFFFFF)),
          scale(V::set16(static_cast<std::int32_t>(257 * (color >> 24) + 1))),
          full((color >> 24) == 255) {}
};

// Whether every pixel of a register is opaque, as lanes.
template <class V>
inline typename V::I opaqueLanes(const typename V::I& px) {
    return V::cmpeq32(V::or_(px, V::set32(0xFFFFFF)), V::set32(0xFFFFFFFFu));
}

// One register of opaque target pixels. With Ad = 255 the weights are
// wb = sa, ws = 0, wd = 255 - sa and Ao = 255, and the weighted sum is
// 255 d + sa min(c, 255 - d): each channel rises by floor(sa min(c, 255 - d)
// / 255), without overflow, and the alpha (whose colour byte is 0) stays.
template <class V>
inline typename V::I addOpaque(const AddColor<V>& f, const typename V::I& px) {
    const auto room = V::minu8(f.bytes, V::xor_(px, V::set32(0xFFFFFFFFu)));
    if (f.full) return V::add8(px, room);
    const auto high = V::set16(0xFF00);
    const auto even = V::mulhiu16(V::andnot(high, room), f.scale);
    // The odd bytes as m * 256: the product's top byte is floor(m scale / 65536).
    const auto odd = V::and_(V::mulhiu16(V::and_(room, high), f.scale), high);
    return V::add8(px, V::or_(even, odd));
}

// blendArgbArgb<1> on one step of target pixels lo, hi, not all opaque,
// replaced by the results. With k = ceil(sa Ad / 255) the weights are
// wb = floor(sa Ad / 255), ws = sa - k and wd = Ad - k, so Ao = sa + Ad - k;
// and with t = d + c and e = max(t - 255, 0) the weighted sum
// wb min(t, 255) + ws c + wd d is Ad d + sa c - wb e - (k - wb) t, where
// k - wb is 0 or 1.
template <class V>
inline void addStep(const AddColor<V>& f, typename V::I& lo, typename V::I& hi) {
    using I = typename V::I;
    const I ff = V::set16(255);
    const ColorPlanes<V>& c = f.c;
    const ColorPlanes<V>& sac = f.sac;
    const I sa = f.sa;
    Planes<V> p = toPlanes<V>(lo, hi);
    const I x = V::mullo16(p.a, sa);
    const I wb = divide255<V>(x);
    // k = wb where sa Ad = 255 wb, else wb + 1.
    const I whole = V::cmpeq16(V::sub16(V::add16(x, wb), V::slli16(wb, 8)), V::zero());
    const I ao = V::sub16(V::sub16(V::add16(p.a, V::sub16(sa, V::set16(1))), wb), whole);
    const auto weighted = [&](const I& dc, const I& cc, const I& scc) {
        const I t = V::add16(dc, cc);
        const I sum = V::add16(V::mullo16(p.a, dc), scc);
        return V::sub16(V::sub16(sum, V::mullo16(wb, V::subsu16(t, ff))), V::andnot(whole, t));
    };
    const Divisor<V> div(ao);
    p.b = div.quotient(weighted(p.b, c.b, sac.b));
    p.g = div.quotient(weighted(p.g, c.g, sac.g));
    p.r = div.quotient(weighted(p.r, c.r, sac.r));
    p.a = ao;
    fromPlanes<V>(p, lo, hi);
}

// Each returns the pixels of the row it has done; the pixel form does the rest.
//
// With one colour the weight, the result alpha and the divisor depend on the
// target alpha alone, and a step's target alphas are mostly one value (a
// layer cleared to one colour, or brought to one alpha by repeated fills).
// The row keeps them for the last such alpha below 255 and takes a step of
// that alpha alone with them, without working them out again; other steps
// take overStep, as does an opaque step, which moves by the shift.
template <class V>
inline std::int32_t overRow(std::uint8_t* d, std::int32_t width, std::uint32_t color) {
    using I = typename V::I;
    constexpr int kHalf = 4 * V::kPixels / 2;
    const ColorPlanes<V> c(color);
    const I a = V::set16(static_cast<std::int32_t>(color >> 24));
    const ColorPlanes<V> ca(c, a);
    const I alphaBits = V::set32(0xFF000000u);
    // The kept target alpha in place in 32-bit lanes; 1 matches no pixel.
    I knownBits = V::set32(1);
    I w = V::zero(), ao = a;
    Divisor<V> div(a);
    std::int32_t x = 0;
    for (; x + V::kPixels <= width; x += V::kPixels, d += 4 * V::kPixels) {
        I lo = V::load(d), hi = V::load(d + kHalf);
        const I alphaLo = V::and_(lo, alphaBits), alphaHi = V::and_(hi, alphaBits);
        if (!V::all(V::and_(V::cmpeq32(alphaLo, knownBits), V::cmpeq32(alphaHi, knownBits)))) {
            const std::uint32_t firstBits = V::first(alphaLo);
            const I candidate = V::set32(firstBits);
            if (firstBits == 0xFF000000u ||
                !V::all(V::and_(V::cmpeq32(alphaLo, candidate), V::cmpeq32(alphaHi, candidate)))) {
                overStep<V, false>(d, c, a, &ca);
                continue;
            }
            // overStep's weights for a target alpha below 255.
            knownBits = candidate;
            w = divide255<V>(V::mullo16(V::sub16(V::set16(255), a), V::set16(static_cast<std::int32_t>(firstBits >> 24))));
            ao = V::add16(a, w);
            div = Divisor<V>(ao);
        }
        Planes<V> p = toPlanes<V>(lo, hi);
        p.b = div.quotient(V::add16(V::mullo16(p.b, w), ca.b));
        p.g = div.quotient(V::add16(V::mullo16(p.g, w), ca.g));
        p.r = div.quotient(V::add16(V::mullo16(p.r, w), ca.r));
        p.a = ao;
        fromPlanes<V>(p, lo, hi);
        V::store(d, lo);
        V::store(d + kHalf, hi);
    }
    return x;
}

// Groups of opaque target pixels take the opaque step, which leaves alone
// what it does not change. Equal target pixels give equal results, and
// uniform areas are common (a cleared layer, or a target that repeated fills
// have brought to a pixel the fill keeps): the row remembers the first pixel
// of the last group worked out in full and its result, and a group of that
// pixel alone, or of that pixel and opaque ones, takes the result where it
// applies.
template <class V>
inline std::int32_t addRow(std::uint8_t* d, std::int32_t width, std::uint32_t color) {
    using I = typename V::I;
    constexpr int kHalf = 4 * V::kPixels / 2;
    if (width < V::kPixels) return 0;
    const AddColor<V> f(color);
    std::uint32_t seen;
    std::memcpy(&seen, d, 4);
    std::uint32_t result = seen;
    const FillColor fill = FillColor::fromArgb(color);
    blendArgbArgb<1>(reinterpret_cast<std::uint8_t*>(&result), fill.bgra);
    I seenWide = V::set32(seen);
    I resultWide = V::set32(result);
    std::int32_t x = 0;
    for (; x + V::kPixels <= width; x += V::kPixels, d += 4 * V::kPixels) {
        I lo = V::load(d), hi = V::load(d + kHalf);
        if (V::all(opaqueLanes<V>(V::and_(lo, hi)))) {
            const I outLo = addOpaque<V>(f, lo), outHi = addOpaque<V>(f, hi);
            if (!V::all(V::and_(V::cmpeq32(outLo, lo), V::cmpeq32(outHi, hi)))) {
                V::store(d, outLo);
                V::store(d + kHalf, outHi);
            }
            continue;
        }
        const I sameLo = V::cmpeq32(lo, seenWide), sameHi = V::cmpeq32(hi, seenWide);
        if (V::all(V::and_(sameLo, sameHi))) {
            if (seen != result) {
                V::store(d, resultWide);
                V::store(d + kHalf, resultWide);
            }
            continue;
        }
        if (V::all(V::and_(V::or_(sameLo, opaqueLanes<V>(lo)), V::or_(sameHi, opaqueLanes<V>(hi))))) {
            const I outLo = V::select(sameLo, resultWide, addOpaque<V>(f, lo));
            const I outHi = V::select(sameHi, resultWide, addOpaque<V>(f, hi));
            V::store(d, outLo);
            V::store(d + kHalf, outHi);
            continue;
        }
        seen = V::first(lo);
        addStep<V>(f, lo, hi);
        result = V::first(lo);
        seenWide = V::set32(seen);
        resultWide = V::set32(result);
        V::store(d, lo);
        V::store(d + kHalf, hi);
    }
    return x;
}

template <class V>
inline std::int32_t maskedRow(std::uint8_t* d, const std::uint8_t* m, std::int32_t width, std::uint32_t color) {
    const ColorPlanes<V> c(color);
    const auto ca = V::set16(static_cast<std::int32_t>(color >> 24));
    std::int32_t x = 0;
    for (; x + V::kPixels <= width; x += V::kPixels, d += 4 * V::kPixels, m += V::kPixels)
        overStep<V>(d, c, divide255<V>(V::mullo16(V::maskPlane(m), ca)));
    return x;
}

// compositeArgbOver with a source row: clear groups skip, opaque ones store.
template <class V>
inline std::int32_t overSourceRow(std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
    constexpr int kHalf = 4 * V::kPixels / 2;
    const auto ff = V::set16(255);
    std::int32_t x = 0;
    for (; x + V::kPixels <= width; x += V::kPixels, d += 4 * V::kPixels, s += 4 * V::kPixels) {
        const auto lo = V::load(s), hi = V::load(s + kHalf);
        const Planes<V> p = toPlanes<V>(lo, hi);
        if (V::all(V::cmpeq16(p.a, ff))) {
            V::store(d, lo);
            V::store(d + kHalf, hi);
            continue;
        }
        overStep<V>(d, ColorPlanes<V>(p), p.a);
    }
    return x;
}

#ifdef VELMARIN_FILL_AVX2
__attribute__((target("avx2"), flatten)) std::int32_t overSourceRowAvx2(std::uint8_t* d, const std::uint8_t* s,
                                                                        std::int32_t width) {
    return overSourceRow<V256>(d, s, width);
}
__attribute__((target("avx2"), flatten)) std::int32_t overRowAvx2(std::uint8_t* d, std::int32_t width,
                                                                  std::uint32_t color) {
    return overRow<V256>(d, width, color);
}
__attribute__((target("avx2,avx512f,avx512bw"), flatten)) std::int32_t overRowAvx512(std::uint8_t* d,
                                                                                   std::int32_t width,
                                                                                   std::uint32_t color) {
    return overRow<V512>(d, width, color);
}
// The 512-bit steps where the processor has them, then the 256-bit ones.
std::int32_t overRowWidest(std::uint8_t* d, std::int32_t width, std::uint32_t color) {
    const std::int32_t x = useAvx512Kernels() ? overRowAvx512(d, width, color) : 0;
    return x + overRowAvx2(d + 4 * x, width - x, color);
}
__attribute__((target("avx2"), flatten)) std::int32_t addRowAvx2(std::uint8_t* d, std::int32_t width,
                                                                 std::uint32_t color) {
    return addRow<V256>(d, width, color);
}
__attribute__((target("avx2"), flatten)) std::int32_t maskedRowAvx2(std::uint8_t* d, const std::uint8_t* m,
                                                                    std::int32_t width, std::uint32_t color) {
    return maskedRow<V256>(d, m, width, color);
}
#endif

// The row loop: the widest form the processor runs, then the pixel form.
template <class Wide, class Narrow, class Pixel>
void fillRowsSimd(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height, Wide wide,
                  Narrow narrow, Pixel pixel) {
    const bool avx2 = useAvx2Kernels();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        std::int32_t x = avx2 ? wide(d, y, width) : 0;
        x += narrow(d + 4 * x, y, x, width - x);
        for (; x < width; ++x) pixel(d + 4 * x, y, x);
    }
}

}  // namespace

std::int32_t overRowArgbArgbSse2(std::uint8_t* target, const std::uint8_t* source, std::int32_t width) {
    std::int32_t x = 0;
#ifdef VELMARIN_FILL_AVX2
    if (useAvx2Kernels()) x = overSourceRowAvx2(target, source, width);
#endif
    return x + overSourceRow<V128>(target + 4 * x, source + 4 * x, width - x);
}

namespace {

// A one-colour fill: the row steps of both widths (no wide one without AVX2),
// then the pixel operation.
using ColorRowStep = std::int32_t (*)(std::uint8_t* d, std::int32_t width, std::uint32_t color);

template <PixelBlendFunction Pixel>
void fillColorRows(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                   std::uint32_t color, ColorRowStep wide, ColorRowStep narrow) {
    const FillColor c = FillColor::fromArgb(color);
    fillRowsSimd(
        target, pitch, width, height,
        [&](std::uint8_t* d, std::int32_t, std::int32_t w) { return wide != nullptr ? wide(d, w, color) : 0; },
        [&](std::uint8_t* d, std::int32_t, std::int32_t, std::int32_t w) { return narrow(d, w, color); },
        [&](std::uint8_t* d, std::int32_t, std::int32_t) { Pixel(d, c.bgra); });
}

#ifdef VELMARIN_FILL_AVX2
constexpr ColorRowStep kOverWide = &overRowWidest, kAddWide = &addRowAvx2;
#else
constexpr ColorRowStep kOverWide = nullptr, kAddWide = nullptr;
#endif

}  // namespace

void kernelFillArgbOverSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            std::uint32_t color) {
    if ((color >> 24) == 0) return;
    fillColorRows<&compositeArgbOver>(target, pitch, width, height, color, kOverWide, &overRow<V128>);
}

void kernelFillArgbAddSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                           std::uint32_t color) {
    if ((color >> 24) == 0) return kernelFillArgbAdd(target, pitch, width, height, color);
    fillColorRows<&blendArgbArgb<1>>(target, pitch, width, height, color, kAddWide, &addRow<V128>);
}

void kernelFillMaskedArgbSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                              const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color) {
    const FillColor c = FillColor::fromArgb(color);
    fillRowsSimd(
        target, pitch, width, height,
        [&](std::uint8_t* d, std::int32_t y, std::int32_t w) {
#ifdef VELMARIN_FILL_AVX2
            return maskedRowAvx2(d, row(mask, maskPitch, y), w, color);
#else
            (void)d, (void)y, (void)w;
            return 0;
#endif
        },
        [&](std::uint8_t* d, std::int32_t y, std::int32_t x, std::int32_t w) {
            return maskedRow<V128>(d, row(mask, maskPitch, y) + x, w, color);
        },
        [&](std::uint8_t* d, std::int32_t y, std::int32_t x) {
            compositeArgbOverOpacity(d, c.bgra, row(mask, maskPitch, y)[x]);
        });
}

#endif

}  // namespace lumo::image
