/*
 * Fills 24-bit, 32-bit and 8-bit rectangles one row at a time, with each row found from the target
 * and its pitch through kernel::row. The plain 24-bit fill writes blue, green, red bytes up to
 * 4-byte alignment, then writes dwords from a twelve-byte copy of the pattern, then writes the
 * tail bytes. The translucent 24-bit fills parse the colour with FillColor and pass it to the
 * fillRowsTowardRgb forms. The masked 24-bit fill skips zero coverage, stores the colour at full
 * coverage and blends otherwise. Its SSE2 form takes four pixels a step and falls back to the
 * pixel form when SSE2 is not compiled in.
 */
#include "image/kernels/FillKernels.h"

#include <cstring>

#include "image/blend/RgbTowardFill.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelFillRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                   std::uint32_t color) {
    // The colour's low byte is blue, so in memory the pattern for 0xAARRGGBB is blue, green, red.
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                 static_cast<std::uint8_t>(color >> 16)};
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        std::int32_t i = 0;
        // Single bytes go out until d + i is 4-byte aligned, or the row ends; i % 3 keeps the
        // phase, so a row starting at an address one past alignment stores blue, green, red here
        // and leaves i = 3.
        for (; i < bytes && (reinterpret_cast<std::uintptr_t>(d + i) & 3) != 0; ++i) d[i] = bgr[i % 3];
        // From here the pattern starts at phase i % 3; a dword repeats it every
        // three dwords.
        std::uint8_t twelve[12];
        // Twelve bytes is the least common multiple of 3 and 4: four pixels, shifted to start at
        // the phase the head loop stopped on.
        for (int k = 0; k < 12; ++k) twelve[k] = bgr[(i + k) % 3];
        // k walks 0, 4, 8, 0 through the buffer, so the third dword ends exactly where the pattern
        // repeats.
        for (int k = 0; i + 4 <= bytes; i += 4, k = (k + 4) % 12) std::memcpy(d + i, twelve + k, 4);
        // At most three tail bytes remain, again indexed by i % 3.
        for (; i < bytes; ++i) d[i] = bgr[i % 3];
    }
}

void kernelFillRgbAlpha(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        std::uint32_t color) {
    fillRowsTowardRgb(target, pitch, width, height, FillColor::fromArgb(color));
}

void kernelFillRgbAlphaSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            std::uint32_t color) {
    fillRowsTowardRgbSse2(target, pitch, width, height, FillColor::fromArgb(color));
}

void kernelFillArgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                    std::uint32_t color) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        // The dword goes out in host byte order, which on a little-endian machine is blue, green,
        // red, alpha.
        for (std::int32_t x = 0; x < width; ++x) std::memcpy(d + 4 * x, &color, 4);
    }
}

void kernelFillBs(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                  std::uint8_t value) {
    // One byte per pixel, so each row is width bytes.
    for (std::int32_t y = 0; y < height; ++y)
        std::memset(row(target, pitch, y), value, static_cast<std::size_t>(width));
}

void kernelFillArgbKeepAlpha(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             std::uint32_t color) {
    const FillColor c = FillColor::fromArgb(color);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        // Only the first three bytes of each 4-byte pixel are written; the stride of 4 steps over
        // the target alpha.
        for (std::int32_t x = 0; x < width; ++x) kernel::copyColor(d + 4 * x, c.bgra);
    }
}

void kernelInvertRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        // Only width * 3 bytes change, so any row padding past them is left as it was.
        for (std::int32_t i = 0; i < width * 3; ++i) d[i] = static_cast<std::uint8_t>(255 - d[i]);
    }
}

void kernelFillMaskedRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                         const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color) {
    const FillColor c = FillColor::fromArgb(color);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        const std::uint8_t* m = row(mask, maskPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3) {
            // Zero coverage leaves the pixel untouched.
            if (m[x] == 0) continue;
            // Full coverage stores the colour itself, because the lerp d + ((c - d) * m >> 8)
            // stops short at 255: with d = 0 and c = 255 it gives 255 * 255 >> 8 = 254.
            if (m[x] == 255) {
                kernel::copyColor(d, c.bgra);
            } else {
                kernel::lerpColor(d, c.bgra, m[x]);
            }
        }
    }
}

void kernelFillMaskedRgbSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color) {
#if !defined(__SSE2__)
    kernelFillMaskedRgb(target, pitch, width, height, mask, maskPitch, color);
#else
    using namespace kernel::sse2;
    // The alpha byte is masked off so each lane holds 0x00RRGGBB, the same layout as a three-byte
    // pixel read into a lane.
    const __m128i c = _mm_set1_epi32(static_cast<int>(color & 0xFFFFFFu));
    // Compared with the coverage lanes, this gives all-ones in lanes whose coverage is 255, which
    // is passed to lerpPixels as the full-coverage mask.
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, pitch, y);
        const std::uint8_t* m = row(mask, maskPitch, y);
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4, d += 12) {
            std::uint32_t m4;
            std::memcpy(&m4, m + x, 4);
            // When all four coverages are zero the group is skipped; continue still runs the loop
            // increments, so d moves on by 12.
            if (m4 == 0) continue;
            // Each coverage byte is widened with zero to 16 bits and then to 32 bits, one lane per
            // pixel.
            const __m128i a =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), zero);
            // _mm_set_epi32 takes the highest lane first, so lane k holds pixel k.
            const __m128i dv = _mm_set_epi32(static_cast<int>(load24(d + 9)), static_cast<int>(load24(d + 6)),
                                             static_cast<int>(load24(d + 3)), static_cast<int>(load24(d)));
            alignas(16) std::uint32_t out[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), lerpPixels(dv, c, a, _mm_cmpeq_epi32(a, ff)));
            for (int k = 0; k < 4; ++k) store24(d + 3 * k, out[k]);
        }
        // Up to three leftover pixels go one lane at a time through the same lerpPixels, so they
        // get the same bytes as the grouped path.
        for (; x < width; ++x, d += 3) {
            const __m128i a = _mm_cvtsi32_si128(m[x]);
            const __m128i r = lerpPixels(_mm_cvtsi32_si128(static_cast<int>(load24(d))), c, a, _mm_cmpeq_epi32(a, ff));
            store24(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(r)));
        }
    }
#endif
}

}  // namespace lumo::image
