/*
 * Copies rectangles of pixels, or runs of raw bytes, row by row through kernel::row. The byte
 * copies align the target first and then move wide chunks. The SSE2 32-from-24 copy shuffles four
 * pixels per load and hands each row's rest to the scalar kernel. The other kernels move colour
 * bytes with kernel::copyColor and differ in strides and in whether alpha is set, dropped or left
 * alone.
 */
#include "image/kernels/CopyKernels.h"

#include <cstring>

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelCopyBytes(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                     std::int32_t sourcePitch, std::int32_t rowBytes, std::int32_t rows) {
    for (std::int32_t y = 0; y < rows; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t n = rowBytes;
        // Single bytes until d reaches a 4-byte boundary: rowBytes 10 at an address ending in 2
        // gives 2 head bytes, 2 dwords and no tail; memcpy does not need s aligned.
        while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 3) != 0) {
            *d++ = *s++;
            --n;
        }
        for (; n >= 4; n -= 4, d += 4, s += 4) std::memcpy(d, s, 4);
        while (n-- > 0) *d++ = *s++;
    }
}

void kernelCopyBytesSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                         std::int32_t sourcePitch, std::int32_t rowBytes, std::int32_t rows) {
#if !defined(__SSE2__)
    kernelCopyBytes(target, targetPitch, source, sourcePitch, rowBytes, rows);
#else
    for (std::int32_t y = 0; y < rows; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t n = rowBytes;
        // This head loop is what makes the aligned _mm_store_si128 below valid; a row shorter than
        // the distance to the next 16-byte boundary is copied entirely byte by byte.
        while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 15) != 0) {
            *d++ = *s++;
            --n;
        }
        for (; n >= 16; n -= 16, d += 16, s += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(d), kernel::sse2::load(s));
        while (n-- > 0) *d++ = *s++;
    }
#endif
}

void kernelCopyArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 3) {
            kernel::copyColor(d, s);
            d[3] = 255;
        }
    }
}

void kernelCopyArgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
#if !defined(__SSE2__)
    kernelCopyArgbRgb(target, targetPitch, source, sourcePitch, width, height);
#else
    // ORing this sets byte 3 of each output pixel to 255, overwriting the following pixel's first
    // byte that the dword shuffles carry along.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Groups of four whose 16-byte load stays inside the row's 3 * width bytes.
    const std::int32_t groups = width >= 6 ? (width - 2) / 4 : 0;
    // Group g reads source bytes 12g..12g+15, so the last needs 12 * groups + 4 <= 3 * width;
    // (width - 2) / 4 keeps to this, e.g. width 6 gives one group reading 16 of 18 bytes, width 10
    // two groups reading 28 of 30.
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t g = 0; g < groups; ++g, d += 16, s += 12) {
            const __m128i v = kernel::sse2::load(s);
            // Pixels 0 and 1, 2 and 3 in the low dwords, then side by side.
            const __m128i low = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
            // Shifts by 3, 6 and 9 put pixels 1, 2 and 3 at the bottom, so each dword starts on a
            // pixel boundary and unpacklo_epi64 lines all four up in order.
            const __m128i high = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_unpacklo_epi64(low, high), alpha));
        }
        // The remaining width - 4 * groups pixels, at least 2 once any group ran, go through the
        // scalar copy as one row starting where the vector loop stopped.
        kernelCopyArgbRgb(d, targetPitch, s, sourcePitch, width - 4 * groups, 1);
    }
#endif
}

void kernelCopyRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += 4) kernel::copyColor(d, s);
    }
}

void kernelCopyRgbIntoArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        // Target byte 3 is never written, so the existing target alpha survives.
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 3) kernel::copyColor(d, s);
    }
}

void kernelCopyArgbKeepAlpha(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                             std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 4) kernel::copyColor(d, s);
    }
}

void kernelCopyPatterned(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                         std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t pattern,
                         std::int32_t x, std::int32_t y) {
    // A zero pattern has no bit set, so returning early gives the same result without walking the
    // rectangle.
    if (pattern == 0) return;
    for (std::int32_t j = 0; j < height; ++j) {
        std::uint8_t* d = row(target, targetPitch, j);
        const std::uint8_t* s = row(source, sourcePitch, j);
        // Adding x and y ties the pattern to target coordinates: pattern 0x80000000 selects only
        // pixels with X mod 8 = 0 and Y mod 4 = 0.
        for (std::int32_t i = 0; i < width; ++i)
            if (ditherSelects(pattern, x + i, y + j)) kernel::copyColor(d + 3 * i, s + 3 * i);
    }
}

void kernelRampBs(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
                  std::int32_t width, std::int32_t height, const std::uint8_t* table) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        // The table is indexed by any byte value, so it needs 256 entries; width counts bytes
        // here.
        for (std::int32_t x = 0; x < width; ++x) d[x] = table[s[x]];
    }
}

}  // namespace lumo::image
