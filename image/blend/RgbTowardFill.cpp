/*
 * Fills a 24-bit target with a translucent colour by moving each byte toward its colour channel by
 * the alpha. The portable form hands the per-pixel operation to fillRows. The SSE2 form widens 24
 * bytes (eight pixels) at a time into 16-bit lanes and finishes each row byte by byte; without
 * SSE2 it falls back to the portable form.
 */
#include "image/blend/RgbTowardFill.h"

#include "image/blend/PixelBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumo::image {

void fillRowsTowardRgb(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       FillColor color) {
    fillRows<3, &blendRgbArgbNoise<0>>(first, pitch, width, height, color);
}

// A row is a run of bytes whose colour repeats every 3 bytes, so 24 bytes (three
// vectors of eight 16-bit lanes) hold a whole number of pixels.
void fillRowsTowardRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                           FillColor color) {
#if !defined(__SSE2__)
    fillRowsTowardRgb(first, pitch, width, height, color);
#else
    if (height <= 0 || width <= 0) return;
    const std::int32_t alpha = color.bgra[3];
    alignas(16) std::int16_t pattern[24];
    // Lane k holds channel k % 3. Since 24 is a multiple of 3, every 24-byte block starts on
    // channel 0 and lines up with these three vectors.
    for (int k = 0; k < 24; ++k) pattern[k] = color.bgra[k % 3];
    const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 8));
    const __m128i c2 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
    const __m128i a = _mm_set1_epi16(static_cast<std::int16_t>(alpha));
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i zero = _mm_setzero_si128();
    auto toward = [&](__m128i d, __m128i c) {
        // Example: d 200, c 100, alpha 128 gives the 16-bit product 0xCE00, shifted to 206; 200 +
        // 206 = 406, whose low byte is 150, the same as 200 + (-12800 >> 8).
        const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, d), a), 8);
        // Masking keeps each lane within 0..255, so the unsigned-saturating pack stores exactly
        // that low byte.
        return _mm_and_si128(_mm_add_epi16(d, step), lowByte);
    };
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = rowAddress(first, pitch, y);
        std::int32_t i = 0;
        for (; i + 24 <= bytes; i += 24) {
            const __m128i v01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i v2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i + 16));
            const __m128i r0 = toward(_mm_unpacklo_epi8(v01, zero), c0);
            const __m128i r1 = toward(_mm_unpackhi_epi8(v01, zero), c1);
            const __m128i r2 = toward(_mm_unpacklo_epi8(v2, zero), c2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(r0, r1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i + 16), _mm_packus_epi16(r2, zero));
        }
        for (; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(p[i] + shiftRight8((color.bgra[i % 3] - p[i]) * alpha));
    }
#endif
}

}  // namespace lumo::image
