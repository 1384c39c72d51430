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

// floor(u * a / 255) for every byte u, a below 255, in place: with
// scale = 257 a + 1, floor(u * scale / 65536) is that quotient (it exceeds
// u a / 255 by u (255 - a) / (255 * 65536) < 1 / 255, less than the distance
// from any fraction k / 255 below an integer to that integer). The even bytes
// are taken as 16-bit lanes, the odd ones as u * 256, whose product's top
// byte is the quotient.
inline __m128i byteQuotients(__m128i u, __m128i scale) {
    const __m128i high = _mm_set1_epi16(static_cast<std::int16_t>(0xFF00));
    const __m128i even = _mm_mulhi_epu16(_mm_andnot_si128(high, u), scale);
    const __m128i odd = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(u, high), scale), high);
    return _mm_or_si128(even, odd);
}

// With m = min(d + c, 255) the mix d * (255 - a) + m * a over 255 is
// d + floor((m - d) * a / 255); that quotient is at most m - d, so the sum
// stays a byte.
inline __m128i addTranslucent(__m128i d, __m128i c, __m128i scale) {
    return _mm_add_epi8(d, byteQuotients(_mm_sub_epi8(_mm_adds_epu8(d, c), d), scale));
}

// The same step on 256-bit registers, 96 bytes a step.
__attribute__((target("avx2"))) std::int32_t addTranslucentRowAvx2(std::uint8_t* p, std::int32_t bytes,
                                                                     const std::uint8_t (&channels)[3],
                                                                     std::int16_t scaleValue) {
    alignas(32) std::uint8_t pattern[96];
    for (int k = 0; k < 96; ++k) pattern[k] = channels[k % 3];
    __m256i c[3];
    for (int k = 0; k < 3; ++k) c[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32 * k));
    const __m256i scale = _mm256_set1_epi16(scaleValue);
    const __m256i high = _mm256_set1_epi16(static_cast<std::int16_t>(0xFF00));
    std::int32_t i = 0;
    for (; i + 96 <= bytes; i += 96)
        for (int k = 0; k < 3; ++k) {
            auto* at = reinterpret_cast<__m256i*>(p + i) + k;
            const __m256i d = _mm256_loadu_si256(at);
            const __m256i u = _mm256_sub_epi8(_mm256_adds_epu8(d, c[k]), d);
            const __m256i even = _mm256_mulhi_epu16(_mm256_andnot_si256(high, u), scale);
            const __m256i odd = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(u, high), scale), high);
            _mm256_storeu_si256(at, _mm256_add_epi8(d, _mm256_or_si256(even, odd)));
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
    const auto scaleValue = static_cast<std::int16_t>(257 * color.bgra[3] + 1);
    const __m128i scale = _mm_set1_epi16(scaleValue);
    const std::uint8_t channels[3] = {color.bgra[0], color.bgra[1], color.bgra[2]};
    const bool avx2 = useAvx2Kernels();
    fillRows24<&blendRgbArgb<1>>(
        first, pitch, width, height, color, [&](__m128i d, int k) { return addTranslucent(d, c.v[k], scale); },
        [&](std::uint8_t* p, std::int32_t bytes) {
            return avx2 ? addTranslucentRowAvx2(p, bytes, channels, scaleValue) : 0;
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
