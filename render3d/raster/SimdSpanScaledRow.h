#pragma once
// Eight pixels a step for the inside run of a fixed-row span of 24-bit
// texels drawn opaque and untested (table positions 4 and 6): an image
// scaled without turning, such as a movie frame shown larger than it was
// decoded. The samples are those of bilinear<3, 15> lane for lane: each
// pixel's texel and its right neighbour are read from the row and from the
// row below, filtered across by the pixel's own weight, then down by the
// span's one weight. Texels are read 4 or 32 bytes at a time, so
// only the pixels whose reads end inside their row are taken here; the rest
// is left to the four-pixel steps.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <immintrin.h>

#include <cstdint>

namespace lumo::gl::simd_span {

// a + floor((b - a) f / 2^15) on 16-bit lanes, as lerpLanes<15>.
__attribute__((target("avx2"))) inline __m256i lerpLanesFifteen(__m256i a, __m256i b, __m256i f) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 1), f));
}

// Runs stepping at most one texel a pixel (an image shown at its size or
// larger) take the texels of each group of eight from one 32-byte read of
// each row, spread to 32-bit lanes and picked per pixel; faster steps gather
// every texel on its own.
inline bool scaledRowFromWindows(std::int32_t step) { return step <= (1 << 17); }

// The leading pixels of an inside run that this step may take, a multiple of
// 8: positions start, start + step, ... (15.17 columns, all within the
// texture's columns) whose reads stay within a row of columns texels. Runs
// that step leftwards are left alone.
inline std::uint32_t scaledRowReach(std::int32_t start, std::int32_t step, std::uint32_t count,
                                    std::int32_t columns) {
    constexpr std::int64_t kOne = std::int64_t{1} << 17;
    if (step < 0) return 0;
    const std::uint32_t groups = count / 8;
    std::int64_t reach = 0;
    if (scaledRowFromWindows(step)) {
        // A group's read ends 32 bytes after its first texel begins.
        if (columns < 11) return 0;
        const std::int64_t lastFirst = (std::int64_t{columns} - 11) * kOne + (kOne - 1);
        if (start > lastFirst) return 0;
        reach = step == 0 ? groups : (lastFirst - start) / (std::int64_t{step} * 8) + 1;
    } else {
        // The right neighbour's four bytes end inside the row.
        if (columns < 3) return 0;
        const std::int64_t last = (std::int64_t{columns} - 3) * kOne + (kOne - 1);
        if (start > last) return 0;
        reach = ((last - start) / step + 1) / 8;
    }
    if (reach > groups) reach = groups;
    return static_cast<std::uint32_t>(reach) * 8;
}

// Texels 0 to 7 from p on, and texels 1 to 8, as the low three bytes of
// 32-bit lanes (the fourth byte is the next texel's first): one unaligned
// 32-byte read.
struct TexelWindow {
    __m256i left, right;
};
__attribute__((target("avx2"))) inline TexelWindow texelWindow24(const std::uint8_t* p) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Bytes 0 to 15 in the low half, 12 to 27 in the high one.
    const __m256i halves = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    return {_mm256_shuffle_epi8(halves, _mm256_setr_epi8(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 0, 1, 2,
                                                         3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12)),
            _mm256_shuffle_epi8(halves, _mm256_setr_epi8(3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14, 15, 3, 4,
                                                         5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14, 15))};
}

// Draws pixels 0 .. count - 1 (count a multiple of 8, see scaledRowReach) at
// 15.17 positions start + k step along row, filtered down towards below by
// the 15-bit weight fy (below may be row itself when fy is 0), into
// PixelBytes-byte target pixels from target on: 24-bit pixels take the
// sample, 32-bit ones the sample with alpha 255.
template <int PixelBytes>
__attribute__((target("avx2"))) void scaledRowEights(const std::uint8_t* row, const std::uint8_t* below,
                                                     std::int32_t start, std::int32_t step, std::uint32_t count,
                                                     std::int32_t fy, std::uint8_t* target) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fifteen = _mm256_set1_epi32(0x7FFF);
    const __m256i wy = _mm256_set1_epi16(static_cast<short>(fy));
    const __m256i steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step));
    const bool windows = scaledRowFromWindows(step);
    const auto* top = reinterpret_cast<const int*>(row);
    const auto* topRight = reinterpret_cast<const int*>(row + 3);
    const auto* bottom = reinterpret_cast<const int*>(below);
    const auto* bottomRight = reinterpret_cast<const int*>(below + 3);
    // The three colour bytes of each 32-bit lane, packed together in each half.
    const __m256i pack24 = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                                            6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Positions wrap as 32-bit values, as the four-pixel steps form them.
    auto first = static_cast<std::uint32_t>(start);
    for (std::uint32_t k = 0; k < count; k += 8, target += 8 * PixelBytes, first += static_cast<std::uint32_t>(step) * 8u) {
        const __m256i position = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), steps);
        const __m256i column = _mm256_srli_epi32(position, 17);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(position, 2), fifteen);
        __m256i p00, p10, p01, p11;
        if (windows) {
            // Columns first .. first + 7 and their right neighbours.
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(first >> 17) * 3;
            const __m256i pick = _mm256_sub_epi32(column, _mm256_set1_epi32(static_cast<int>(first >> 17)));
            const TexelWindow upper = texelWindow24(row + at), lower = texelWindow24(below + at);
            p00 = _mm256_permutevar8x32_epi32(upper.left, pick);
            p10 = _mm256_permutevar8x32_epi32(upper.right, pick);
            p01 = _mm256_permutevar8x32_epi32(lower.left, pick);
            p11 = _mm256_permutevar8x32_epi32(lower.right, pick);
        } else {
            const __m256i offset = _mm256_add_epi32(_mm256_add_epi32(column, column), column);
            p00 = _mm256_i32gather_epi32(top, offset, 1);
            p10 = _mm256_i32gather_epi32(topRight, offset, 1);
            p01 = _mm256_i32gather_epi32(bottom, offset, 1);
            p11 = _mm256_i32gather_epi32(bottomRight, offset, 1);
        }
        // Each pixel's weight in the four 16-bit lanes of its unpacked texel.
        const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i wxLo = _mm256_unpacklo_epi32(fx2, fx2), wxHi = _mm256_unpackhi_epi32(fx2, fx2);
        const __m256i lo = lerpLanesFifteen(
            lerpLanesFifteen(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), wxLo),
            lerpLanesFifteen(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), wxLo), wy);
        const __m256i hi = lerpLanesFifteen(
            lerpLanesFifteen(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), wxHi),
            lerpLanesFifteen(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), wxHi), wy);
        // Pixels 0 to 3 in the low half, 4 to 7 in the high one.
        const __m256i samples = _mm256_packus_epi16(lo, hi);
        if constexpr (PixelBytes == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target),
                                _mm256_or_si256(samples, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
        } else {
            // The 24 bytes of the eight pixels first, in order.
            const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(samples, pack24),
                                                               _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
            if (k + 8 < count) {
                // The eight spare bytes fall where the next group goes.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), packed);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm256_castsi256_si128(packed));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 16), _mm256_extracti128_si256(packed, 1));
            }
        }
    }
}

}  // namespace lumo::gl::simd_span
