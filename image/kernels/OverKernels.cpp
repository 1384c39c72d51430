#include "image/kernels/OverKernels.h"

#include <cstring>

#include "image/CpuFeatures.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelOverArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 4) kernel::over(d, s, s[3], true);
    }
}

void kernelOverArgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                              std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 3) kernel::over(d, s, opacity & 0xFF, false);
    }
}

void kernelOverArgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                               std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 4)
            kernel::over(d, s, alphaAtOpacity(s[3], opacity & 0xFF), false);
    }
}

#if !defined(__SSE2__)

void kernelOverArgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    kernelOverArgbArgb(target, targetPitch, source, sourcePitch, width, height);
}
void kernelOverArgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                  std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity) {
    kernelOverArgbRgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}
void kernelOverArgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    kernelOverArgbArgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}

#else

namespace {

using namespace kernel::sse2;

// Loads four source pixels as 32-bit lanes; the tail loads them one by one.
struct ArgbSource {
    static constexpr int kBytes = 4;
    static __m128i four(const std::uint8_t* s) { return load(s); }
    static __m128i one(const std::uint8_t* s) {
        std::uint32_t v;
        std::memcpy(&v, s, 4);
        return _mm_cvtsi32_si128(static_cast<int>(v));
    }
};
struct RgbSource {
    static constexpr int kBytes = 3;
    static __m128i four(const std::uint8_t* s) {
        return _mm_set_epi32(static_cast<int>(load24(s + 9)), static_cast<int>(load24(s + 6)),
                             static_cast<int>(load24(s + 3)), static_cast<int>(load24(s)));
    }
    static __m128i one(const std::uint8_t* s) { return _mm_cvtsi32_si128(static_cast<int>(load24(s))); }
};

// Eight 32-bit pixels as planes of 16-bit lanes, one per channel. Shifts and
// masks rather than byte interleaving keep the shuffle unit, which the packs
// back to pixels need as well, from becoming the limit.
struct Planes {
    __m128i b, g, r, a;
};

inline Planes toPlanes(__m128i lo, __m128i hi) {
    const __m128i low = _mm_set1_epi32(0xFF);
    const auto plane = [&](int shift) {
        return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, shift), low),
                               _mm_and_si128(_mm_srli_epi32(hi, shift), low));
    };
    return {plane(0), plane(8), plane(16), _mm_packs_epi32(_mm_srli_epi32(lo, 24), _mm_srli_epi32(hi, 24))};
}

// The planes back to pixels: bytes blue..red and green..alpha interleaved.
inline void fromPlanes(const Planes& p, __m128i& lo, __m128i& hi) {
    const __m128i br = _mm_packus_epi16(p.b, p.r);
    const __m128i ga = _mm_packus_epi16(p.g, p.a);
    const __m128i bg = _mm_unpacklo_epi8(br, ga);
    const __m128i ra = _mm_unpackhi_epi8(br, ga);
    lo = _mm_unpacklo_epi16(bg, ra);
    hi = _mm_unpackhi_epi16(bg, ra);
}

// Asks for the bytes a kilobyte further on in the row. Without it, the
// processor's own prefetching leaves the loop waiting on memory for most of
// its time on a full-screen picture. A prefetch never faults, so the address
// may lie past the row; it is formed as an integer for that reason.
inline void prefetchAhead(const std::uint8_t* p) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + 1024), _MM_HINT_T0);
}

// The weights of kernel::over on 16-bit lanes. Every case is one product
//   colour = ((s * A + d * F) * G) >> 16
// with the factors taken as unsigned 16-bit values, so the colour planes need
// no selection between formulas:
//   general step  A = a,   F = f,       G = 65536 / ra
//   da = 255      A = a,   F = 256 - a, G = 256  (= d + ((s - d) * a >> 8))
//   stored        A = 256, F = 0,       G = 256  (= s)
//   skipped       A = 0,   F = 256,     G = 256  (= d)
// None of the sums exceeds 255 * 256. The alpha every case stores is
// ra = a + f (da when a = 0, a when da = 0 or a = 255, 255 when da = 255).
struct OverWeights {
    __m128i a, f, g, ra;
};

// a: effective alphas, da: target alphas, copy: lanes that store the source.
inline OverWeights overWeights(__m128i a, __m128i da, __m128i copy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(255);
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i skip = _mm_cmpeq_epi16(a, zero);
    const __m128i store = _mm_andnot_si128(skip, _mm_or_si128(copy, _mm_cmpeq_epi16(da, zero)));
    const __m128i simple = _mm_or_si128(_mm_or_si128(skip, store), _mm_cmpeq_epi16(da, ff));
    // f = ((255 - a) * da + 255) >> 8 stays below 65536 before the shift.
    const __m128i f = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(ff, a), da), ff), 8);
    OverWeights w;
    w.ra = _mm_add_epi16(a, f);
    w.a = select(store, c256, a);
    const __m128i simpleF = _mm_sub_epi16(c256, w.a);
    if (_mm_movemask_epi8(simple) == 0xFFFF) {
        w.f = simpleF;
        w.g = c256;
        return w;
    }
    // 65536 / ra truncated (exact through single precision, see
    // overPixels); packed with a bias so that 32768 survives the signed
    // pack. ra = 0 only in skipped lanes, whose quotient is never taken.
    const __m128i r = _mm_max_epi16(w.ra, _mm_set1_epi16(1));
    const __m128 num = _mm_set1_ps(65536.0f);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i g0 =
        _mm_sub_epi32(_mm_cvttps_epi32(_mm_div_ps(num, _mm_cvtepi32_ps(_mm_unpacklo_epi16(r, zero)))), bias);
    const __m128i g1 =
        _mm_sub_epi32(_mm_cvttps_epi32(_mm_div_ps(num, _mm_cvtepi32_ps(_mm_unpackhi_epi16(r, zero)))), bias);
    const __m128i g = _mm_xor_si128(_mm_packs_epi32(g0, g1), _mm_set1_epi16(static_cast<std::int16_t>(0x8000)));
    w.f = select(simple, simpleF, f);
    w.g = select(simple, c256, g);
    return w;
}

inline __m128i overChannel(__m128i sc, __m128i dc, const OverWeights& w) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(sc, w.a), _mm_mullo_epi16(dc, w.f)), w.g);
}

// kernel::over on eight pixels whose effective alphas a are 16-bit lanes.
// Working on channel planes needs no per-pixel spreading of the weights,
// which is most of the cost of the four-pixel form.
inline void overEight(__m128i& dLo, __m128i& dHi, __m128i sLo, __m128i sHi, __m128i a, __m128i copy) {
    const Planes s = toPlanes(sLo, sHi);
    const Planes d = toPlanes(dLo, dHi);
    const OverWeights w = overWeights(a, d.a, copy);
    Planes out;
    out.a = w.ra;
    out.b = overChannel(s.b, d.b, w);
    out.g = overChannel(s.g, d.g, w);
    out.r = overChannel(s.r, d.r, w);
    fromPlanes(out, dLo, dHi);
}

// The eight-pixel step at sixteen pixels where the processor has AVX2, on
// both 128-bit halves at once. A byte shuffle gathers each pixel group's
// channels, so the planes come out in the lane order of toPlanes (pixels 0-3
// and 8-11 in the low half, 4-7 and 12-15 in the high one), which
// the packs back to pixels undo. opacity < 0 means the plain OVER (copy at
// a = 255); otherwise a = opacity * sa >> 8. Returns the pixels done.
#if defined(__GNUC__) && defined(__x86_64__)
#define VELMARIN_OVER_AVX2 1
#define VELMARIN_AVX2 __attribute__((target("avx2")))
VELMARIN_AVX2 inline __m256i load256(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VELMARIN_AVX2 inline void store256(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
VELMARIN_AVX2 inline __m256i sel(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
VELMARIN_AVX2 inline bool all(__m256i mask) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask)) == 0xFFFFFFFFu;
}

// Sixteen pixels as channel planes of 16-bit lanes.
struct Planes256 {
    __m256i b, g, r, a;
};

// The four pixels of each 128-bit half with their bytes grouped by channel
// (four blue bytes, four green, four red, four alpha).
VELMARIN_AVX2 inline __m256i groupChannels(__m256i v) {
    const __m256i order =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14,
                         3, 7, 11, 15);
    return _mm256_shuffle_epi8(v, order);
}

VELMARIN_AVX2 inline __m256i alphaPlane(__m256i lo, __m256i hi) {
    return _mm256_unpackhi_epi8(_mm256_unpackhi_epi32(lo, hi), _mm256_setzero_si256());
}

// lo and hi as grouped by groupChannels.
VELMARIN_AVX2 inline Planes256 planes(__m256i lo, __m256i hi) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bg = _mm256_unpacklo_epi32(lo, hi);
    const __m256i ra = _mm256_unpackhi_epi32(lo, hi);
    return {_mm256_unpacklo_epi8(bg, zero), _mm256_unpackhi_epi8(bg, zero), _mm256_unpacklo_epi8(ra, zero),
            _mm256_unpackhi_epi8(ra, zero)};
}

VELMARIN_AVX2 inline __m256i overChannel256(__m256i sc, __m256i dc, __m256i a, __m256i f, __m256i g) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sc, a), _mm256_mullo_epi16(dc, f)), g);
}

VELMARIN_AVX2 std::int32_t overSixteens(std::uint8_t* d, const std::uint8_t* s, std::int32_t width,
                                        std::int32_t opacity) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ff = _mm256_set1_epi16(255);
    const __m256i c256 = _mm256_set1_epi16(256);
    const __m256i o16 = _mm256_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16, d += 64, s += 64) {
        prefetchAhead(s);
        prefetchAhead(d);
        const __m256i sLo = load256(s), sHi = load256(s + 32);
        const __m256i sgLo = groupChannels(sLo), sgHi = groupChannels(sHi);
        __m256i a = alphaPlane(sgLo, sgHi);
        if (opacity >= 0) a = _mm256_srli_epi16(_mm256_mullo_epi16(a, o16), 8);
        const __m256i skip = _mm256_cmpeq_epi16(a, zero);
        // Transparent and opaque stretches of a sprite touch the target only
        // where they must.
        if (all(skip)) continue;
        const __m256i copy = opacity < 0 ? _mm256_cmpeq_epi16(a, ff) : zero;
        if (all(copy)) {
            store256(d, sLo);
            store256(d + 32, sHi);
            continue;
        }
        const Planes256 sp = planes(sgLo, sgHi);
        const Planes256 dp = planes(groupChannels(load256(d)), groupChannels(load256(d + 32)));
        const __m256i store = _mm256_andnot_si256(skip, _mm256_or_si256(copy, _mm256_cmpeq_epi16(dp.a, zero)));
        const __m256i simple = _mm256_or_si256(_mm256_or_si256(skip, store), _mm256_cmpeq_epi16(dp.a, ff));
        const __m256i f =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(ff, a), dp.a), ff), 8);
        const __m256i ra = _mm256_add_epi16(a, f);
        const __m256i wa = sel(store, c256, a);
        const __m256i simpleF = _mm256_sub_epi16(c256, wa);
        __m256i wf = simpleF, wg = c256;
        if (!all(simple)) {
            const __m256i r = _mm256_max_epi16(ra, _mm256_set1_epi16(1));
            const __m256 num = _mm256_set1_ps(65536.0f);
            const __m256i bias = _mm256_set1_epi32(32768);
            const __m256i g0 = _mm256_sub_epi32(
                _mm256_cvttps_epi32(_mm256_div_ps(num, _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(r, zero)))), bias);
            const __m256i g1 = _mm256_sub_epi32(
                _mm256_cvttps_epi32(_mm256_div_ps(num, _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(r, zero)))), bias);
            const __m256i g =
                _mm256_xor_si256(_mm256_packs_epi32(g0, g1), _mm256_set1_epi16(static_cast<std::int16_t>(0x8000)));
            wf = sel(simple, simpleF, f);
            wg = sel(simple, c256, g);
        }
        const __m256i ob = overChannel256(sp.b, dp.b, wa, wf, wg);
        const __m256i og = overChannel256(sp.g, dp.g, wa, wf, wg);
        const __m256i orr = overChannel256(sp.r, dp.r, wa, wf, wg);
        const __m256i br = _mm256_packus_epi16(ob, orr);
        const __m256i ga = _mm256_packus_epi16(og, ra);
        const __m256i bg = _mm256_unpacklo_epi8(br, ga);
        const __m256i rra = _mm256_unpackhi_epi8(br, ga);
        store256(d, _mm256_unpacklo_epi16(bg, rra));
        store256(d + 32, _mm256_unpackhi_epi16(bg, rra));
    }
    return x;
}
#endif

// Alpha gives the effective alphas of four source pixels as 32-bit lanes,
// Alpha16 of eight as 16-bit lanes (from the alpha plane); copyAt255 as in
// kernel::over. 32-bit sources go eight pixels a step.
template <class Source, class Alpha, class Alpha16>
void overRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
              std::int32_t width, std::int32_t height, Alpha alpha, Alpha16 alpha16, bool copyAt255,
              std::int32_t opacity) {
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
        if constexpr (Source::kBytes == 4) {
#ifdef VELMARIN_OVER_AVX2
            if (useAvx2Kernels()) {
                x = overSixteens(d, s, width, opacity);
                d += 4 * x;
                s += 4 * x;
            }
#endif
            for (; x + 8 <= width; x += 8, d += 32, s += 32) {
                if ((x & 15) == 0) {
                    prefetchAhead(s);
                    prefetchAhead(d);
                }
                const __m128i sLo = load(s), sHi = load(s + 16);
                const __m128i a = alpha16(_mm_packs_epi32(_mm_srli_epi32(sLo, 24), _mm_srli_epi32(sHi, 24)));
                // Transparent and opaque stretches of a sprite touch the target
                // only where they must.
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero)) == 0xFFFF) continue;
                const __m128i copy = copyAt255 ? _mm_cmpeq_epi16(a, _mm_set1_epi16(255)) : zero;
                if (_mm_movemask_epi8(copy) == 0xFFFF) {
                    store(d, sLo);
                    store(d + 16, sHi);
                    continue;
                }
                __m128i dLo = load(d), dHi = load(d + 16);
                overEight(dLo, dHi, sLo, sHi, a, copy);
                store(d, dLo);
                store(d + 16, dHi);
            }
        }
        for (; x + 4 <= width; x += 4, d += 16, s += 4 * Source::kBytes) {
            const __m128i sv = Source::four(s);
            const __m128i a = alpha(sv);
            store(d, overPixels(load(d), sv, a, copyAt255 ? _mm_cmpeq_epi32(a, ff) : zero));
        }
        for (; x < width; ++x, d += 4, s += Source::kBytes) {
            const __m128i sv = Source::one(s);
            const __m128i a = alpha(sv);
            const __m128i r = overPixels(ArgbSource::one(d), sv, a, copyAt255 ? _mm_cmpeq_epi32(a, ff) : zero);
            const std::uint32_t v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(r));
            std::memcpy(d, &v, 4);
        }
    }
}

}  // namespace

void kernelOverArgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    overRows<ArgbSource>(
        target, targetPitch, source, sourcePitch, width, height, [](__m128i s) { return _mm_srli_epi32(s, 24); },
        [](__m128i a) { return a; }, true, -1);
}

void kernelOverArgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                  std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    overRows<RgbSource>(
        target, targetPitch, source, sourcePitch, width, height, [o](__m128i) { return o; },
        [](__m128i a) { return a; }, false, opacity & 0xFF);
}

void kernelOverArgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    const __m128i o16 = _mm_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    overRows<ArgbSource>(
        target, targetPitch, source, sourcePitch, width, height,
        [o](__m128i s) { return _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), o), 8); },
        [o16](__m128i a) { return _mm_srli_epi16(_mm_mullo_epi16(a, o16), 8); }, false, opacity & 0xFF);
}

#endif

}  // namespace lumo::image
