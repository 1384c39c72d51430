#pragma once
// The pixel side of the SSE2 span fillers: the refined reciprocal, the
// bilinear sample, the write rule of each table position on four pixels at a
// time, and the block copy and 8-byte blend of one-texel-per-pixel runs.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/kernels/Sse2Support.h"

namespace lumo::gl::simd_span {

namespace sse2 = image::kernel::sse2;
using sse2::loadPixel;

template <int P>
struct Layout {
    static_assert(P >= 0 && P < 16);
    static constexpr bool kTexture32 = (P & 1) != 0;
    static constexpr bool kTarget32 = (P & 2) != 0;
    static constexpr bool kBilinear = (P & 4) != 0;
    static constexpr bool kOpacity = (P & 8) != 0;
    static constexpr int kTexelBytes = kTexture32 ? 4 : 3;
    static constexpr int kPixelBytes = kTarget32 ? 4 : 3;
};

// 2 r0 - (a r0) r0 with r0 the estimate or the rounded quotient.
inline float recip(float a, bool exact) {
    const float r0 = exact ? 1.0f / a : _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)));
    return (r0 + r0) - ((a * r0) * r0);
}

// a + floor((b - a) f / 2^K) on the 16-bit lanes of unpacked pixels: the high
// half of (b - a) 2^(16 - K) times f.
template <int K>
inline __m128i lerpLanes(__m128i a, __m128i b, __m128i f) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 16 - K), f));
}

inline __m128i unpackPixel(std::uint32_t v) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128()); }
inline std::uint32_t packPixel(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

// The bilinear sample with K-bit weights fx and fy at the texel base (row
// pitch apart); neighbours under a zero weight are not read.
template <int Bytes, int K>
inline std::uint32_t bilinear(const std::uint8_t* base, std::ptrdiff_t pitch, std::int32_t fx, std::int32_t fy) {
    const std::uint32_t p00 = loadPixel<Bytes>(base);
    if (fx == 0 && fy == 0) return p00;
    if (fy == 0)
        return packPixel(lerpLanes<K>(unpackPixel(p00), unpackPixel(loadPixel<Bytes>(base + Bytes)),
                                      _mm_set1_epi16(static_cast<short>(fx))));
    const std::uint32_t p01 = loadPixel<Bytes>(base + pitch);
    if (fx == 0)
        return packPixel(lerpLanes<K>(unpackPixel(p00), unpackPixel(p01), _mm_set1_epi16(static_cast<short>(fy))));
    // Top and bottom pairs in one register: lanes 0-3 the top row, 4-7 the bottom.
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)), _mm_cvtsi32_si128(static_cast<int>(p01))), zero);
    const __m128i right = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(loadPixel<Bytes>(base + Bytes))),
                           _mm_cvtsi32_si128(static_cast<int>(loadPixel<Bytes>(base + pitch + Bytes)))),
        zero);
    const __m128i rows = lerpLanes<K>(left, right, _mm_set1_epi16(static_cast<short>(fx)));
    return packPixel(lerpLanes<K>(rows, _mm_unpackhi_epi64(rows, rows), _mm_set1_epi16(static_cast<short>(fy))));
}

// Four adjacent 24-bit pixels as the low bytes of 32-bit lanes (byte 3 of
// each lane is not defined), and back: one 8-byte and one 4-byte access each
// way, touching exactly the 12 bytes.
inline __m128i loadFour24(const std::uint8_t* p) {
    std::uint64_t w;
    std::uint32_t x;
    std::memcpy(&w, p, 8);
    std::memcpy(&x, p + 8, 4);
    const __m128i low = _mm_cvtsi64_si128(static_cast<long long>(w & 0xFFFFFF) |
                                          static_cast<long long>((w >> 24) & 0xFFFFFF) << 32);
    const __m128i high = _mm_cvtsi64_si128(static_cast<long long>((w >> 48) | (x & 0xFF) << 16) |
                                           static_cast<long long>(x >> 8) << 32);
    return _mm_unpacklo_epi64(low, high);
}
inline void storeFour24(std::uint8_t* p, __m128i v) {
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    const std::uint64_t w = (low & 0xFFFFFF) | ((low >> 32) & 0xFFFFFF) << 24 | (high & 0xFFFF) << 48;
    const auto x = static_cast<std::uint32_t>(((high >> 16) & 0xFF) | ((high >> 32) & 0xFFFFFF) << 8);
    std::memcpy(p, &w, 8);
    std::memcpy(p + 8, &x, 4);
}

// The write rule of position P on four target pixels d and samples s.
template <int P>
[[gnu::always_inline]] inline __m128i writeRule(__m128i d, __m128i s, __m128i opacity) {
    using L = Layout<P>;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if constexpr (!L::kOpacity) {
        if constexpr (!L::kTexture32 && !L::kTarget32) return s;
        if constexpr (L::kTexture32 && !L::kTarget32) return sse2::lerpPixels(d, s, sse2::alphaOf(s), zero);
        if constexpr (!L::kTexture32 && L::kTarget32) return _mm_or_si128(s, alphaByte);
        if constexpr (L::kTexture32 && L::kTarget32) {
            const __m128i a = sse2::alphaOf(s);
            return sse2::overLanes<true>(d, s, a, _mm_cmpeq_epi32(a, zero), _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
        }
    } else {
        if constexpr (!L::kTexture32 && !L::kTarget32) return sse2::lerpPixels(d, s, opacity, zero);
        if constexpr (L::kTexture32 && !L::kTarget32)
            return sse2::lerpPixels(d, s, sse2::scaleByOpacity(sse2::alphaOf(s), opacity), zero);
        if constexpr (!L::kTexture32 && L::kTarget32) return sse2::overLanes<false>(d, s, opacity, zero, zero);
        if constexpr (L::kTexture32 && L::kTarget32) {
            const __m128i as = sse2::alphaOf(s);
            return sse2::overLanes<false>(d, s, sse2::scaleByOpacity(as, opacity), _mm_cmpeq_epi32(as, zero), zero);
        }
    }
}

// Collects up to four (target pixel, sample) pairs and writes them through
// the rule together. The pixels need not be adjacent.
template <int P>
class PixelBatch {
    using L = Layout<P>;

public:
    explicit PixelBatch(std::int32_t opacity) : opacity_(_mm_set1_epi32(opacity & 0xFF)) {}
    ~PixelBatch() { flush(); }
    PixelBatch(const PixelBatch&) = delete;
    PixelBatch& operator=(const PixelBatch&) = delete;

    void put(std::uint8_t* target, std::uint32_t sample) {
        targets_[count_] = target;
        samples_[count_] = sample;
        if (++count_ == 4) flush();
    }

    // Four adjacent target pixels from t on, written at once.
    [[gnu::always_inline]] void writeFour(std::uint8_t* t, __m128i samples) const {
        if constexpr (L::kTarget32) {
            sse2::store(t, writeRule<P>(sse2::load(t), samples, opacity_));
        } else {
            // Byte 3 of a 24-bit target lane reaches only byte 3 of the result.
            storeFour24(t, writeRule<P>(loadFour24(t), samples, opacity_));
        }
    }

    void flush() {
        if constexpr (L::kTarget32) {
            // Four adjacent pixels (every full batch of an untested span) in one load.
            if (count_ == 4 && targets_[3] == targets_[0] + 12) {
                sse2::store(targets_[0], writeRule<P>(sse2::load(targets_[0]), sse2::lanes(samples_), opacity_));
                count_ = 0;
                return;
            }
        }
        if (count_ == 0) return;
        std::uint32_t dv[4] = {};
        for (int k = 0; k < count_; ++k) dv[k] = loadPixel<L::kPixelBytes>(targets_[k]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dv), writeRule<P>(sse2::lanes(dv), sse2::lanes(samples_), opacity_));
        for (int k = 0; k < count_; ++k) sse2::storePixel<L::kPixelBytes>(targets_[k], dv[k]);
        count_ = 0;
    }

private:
    __m128i opacity_;
    std::uint8_t* targets_[4] = {};
    std::uint32_t samples_[4] = {};
    int count_ = 0;
};

// n bytes from source to target: single bytes up to the target's next
// 16-byte boundary, then aligned 16-byte stores, then the rest.
inline void copyBlock(std::uint8_t* target, const std::uint8_t* source, std::size_t n) {
    std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(target) & 15)) & 15;
    if (head > n) head = n;
    std::memcpy(target, source, head);
    std::size_t i = head;
    for (; i + 16 <= n; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(target + i), sse2::load(source + i));
    std::memcpy(target + i, source + i, n - i);
}

// n bytes of target moved toward source by d + ((s - d) o >> 8), eight at a time.
inline void blendBlock(std::uint8_t* target, const std::uint8_t* source, std::size_t n, std::int32_t opacity) {
    const __m128i o = _mm_set1_epi16(static_cast<short>(opacity & 0xFF));
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i d = _mm_unpacklo_epi8(sse2::load64(target + i), zero);
        const __m128i s = _mm_unpacklo_epi8(sse2::load64(source + i), zero);
        sse2::store64(target + i, _mm_packus_epi16(sse2::lerp16(d, s, o), zero));
    }
    for (; i < n; ++i) {
        const std::int32_t d = target[i];
        const std::int32_t step = static_cast<std::int32_t>(((source[i] - d) * (opacity & 0xFF)) & 0xFFFF) >> 8;
        target[i] = static_cast<std::uint8_t>(d + step);
    }
}

}  // namespace lumo::gl::simd_span
