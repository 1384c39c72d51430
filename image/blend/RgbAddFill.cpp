#include "image/blend/RgbAddFill.h"

#include "image/CpuFeatures.h"
#include "image/blend/BlendMode.h"
#include "image/blend/PixelBlend.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lumo::image {

#if defined(__SSE2__)

namespace {

// The colour's bytes repeated over 48 bytes, as three vectors.
struct BytePattern {
    explicit BytePattern(const std::uint8_t (&channels)[3]) {
        alignas(16) std::uint8_t bytes[48];
        for (int k = 0; k < 48; ++k) bytes[k] = channels[k % 3];
        for (int k = 0; k < 3; ++k) v[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
    }
    __m128i v[3];
};

// Runs wide(row, bytes) first, which handles a multiple of 48 bytes and
// returns how many, then vector(bytes, k) over every whole 48 bytes left (k
// is the vector's place in the 48) and Op over the pixels left.
template <PixelBlendFunction Op, class Vector, class Wide>
void fillRows24(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height, FillColor color,
                Vector vector, Wide wide) {
    if (height <= 0 || width <= 0) return;
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = rowAddress(first, pitch, y);
        std::int32_t i = wide(p, bytes);
        for (; i + 48 <= bytes; i += 48) {
            auto* at = reinterpret_cast<__m128i*>(p + i);
            const __m128i v0 = _mm_loadu_si128(at);
            const __m128i v1 = _mm_loadu_si128(at + 1);
            const __m128i v2 = _mm_loadu_si128(at + 2);
            _mm_storeu_si128(at, vector(v0, 0));
            _mm_storeu_si128(at + 1, vector(v1, 1));
            _mm_storeu_si128(at + 2, vector(v2, 2));
        }
        for (; i < bytes; i += 3) Op(p + i, color.bgra);
    }
}

template <PixelBlendFunction Op, class Vector>
void fillRows24(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height, FillColor color,
                Vector vector) {
    fillRows24<Op>(first, pitch, width, height, color, vector, [](std::uint8_t*, std::int32_t) { return 0; });
}

__attribute__((target("avx2"))) inline __m256i quotientAvx2(__m256i u16, __m256i a, __m256i reciprocal) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(u16, a), reciprocal), 7);
}

// The translucent adding step below on 256-bit registers, 96 bytes a step.
__attribute__((target("avx2"))) std::int32_t addTranslucentRowAvx2(std::uint8_t* p, std::int32_t bytes,
                                                                     const std::uint8_t (&channels)[3],
                                                                     std::int16_t alpha) {
    alignas(32) std::uint8_t pattern[96];
    for (int k = 0; k < 96; ++k) pattern[k] = channels[k % 3];
    __m256i c[3];
    for (int k = 0; k < 3; ++k) c[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32 * k));
    const __m256i a = _mm256_set1_epi16(alpha);
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<std::int16_t>(0x8081));
    const __m256i zero = _mm256_setzero_si256();
    std::int32_t i = 0;
    for (; i + 96 <= bytes; i += 96)
        for (int k = 0; k < 3; ++k) {
            auto* at = reinterpret_cast<__m256i*>(p + i) + k;
            const __m256i d = _mm256_loadu_si256(at);
            const __m256i u = _mm256_sub_epi8(_mm256_adds_epu8(d, c[k]), d);
            // unpack and pack both work within 128-bit halves, so the bytes return to their places.
            const __m256i q = _mm256_packus_epi16(quotientAvx2(_mm256_unpacklo_epi8(u, zero), a, reciprocal),
                                                  quotientAvx2(_mm256_unpackhi_epi8(u, zero), a, reciprocal));
            _mm256_storeu_si256(at, _mm256_add_epi8(d, q));
        }
    return i;
}

}  // namespace

void fillRowsAddRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        FillColor color) {
    const BytePattern c({color.bgra[0], color.bgra[1], color.bgra[2]});
    fillRows24<&blendRgbRgb<1>>(first, pitch, width, height, color,
                                [&](__m128i d, int k) { return _mm_adds_epu8(d, c.v[k]); });
}

void fillRowsAddRgbTranslucentSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width,
                                   std::int32_t height, FillColor color) {
    const BytePattern c({color.bgra[0], color.bgra[1], color.bgra[2]});
    const __m128i a = _mm_set1_epi16(color.bgra[3]);
    const __m128i reciprocal = _mm_set1_epi16(static_cast<std::int16_t>(0x8081));
    const __m128i zero = _mm_setzero_si128();
    // With m = min(d + c, 255) the mix d * (255 - a) + m * a over 255 is
    // d + floor((m - d) * a / 255); that quotient is at most m - d, so the sum
    // stays a byte. The product is at most 255 * 255, where
    // (x * 0x8081) >> 23 is floor(x / 255).
    auto quotient = [&](__m128i u16) { return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(u16, a), reciprocal), 7); };
    const std::uint8_t channels[3] = {color.bgra[0], color.bgra[1], color.bgra[2]};
    const bool avx2 = useAvx2Kernels();
    fillRows24<&blendRgbArgb<1>>(
        first, pitch, width, height, color,
        [&](__m128i d, int k) {
            const __m128i u = _mm_sub_epi8(_mm_adds_epu8(d, c.v[k]), d);
            const __m128i q =
                _mm_packus_epi16(quotient(_mm_unpacklo_epi8(u, zero)), quotient(_mm_unpackhi_epi8(u, zero)));
            return _mm_add_epi8(d, q);
        },
        [&](std::uint8_t* p, std::int32_t bytes) {
            return avx2 ? addTranslucentRowAvx2(p, bytes, channels, color.bgra[3]) : 0;
        });
}

void fillRowsAddWeightedRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                                FillColor color) {
    const std::int32_t a = color.bgra[3];
    const BytePattern c({static_cast<std::uint8_t>(divide255(color.bgra[0] * a)),
                         static_cast<std::uint8_t>(divide255(color.bgra[1] * a)),
                         static_cast<std::uint8_t>(divide255(color.bgra[2] * a))});
    fillRows24<&blendRgbArgb<20>>(first, pitch, width, height, color,
                                  [&](__m128i d, int k) { return _mm_adds_epu8(d, c.v[k]); });
}

FillKernel rgbFillKernelSse2(bool translucent, int slot) {
    constexpr int kAdd = blendModeSlot(1);
    constexpr int kAddWeighted = blendModeSlot(20);
    if (slot != kAdd && slot != kAddWeighted) return nullptr;
    if (!translucent) return &fillRowsAddRgbSse2;
    return slot == kAdd ? &fillRowsAddRgbTranslucentSse2 : &fillRowsAddWeightedRgbSse2;
}

#else

FillKernel rgbFillKernelSse2(bool, int) { return nullptr; }

#endif

}  // namespace lumo::image
