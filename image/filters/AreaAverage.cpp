#include "image/filters/AreaAverage.h"

#include <bit>
#include <cstring>
#include <vector>

#include "image/CpuFeatures.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {
namespace {

// floor(n / d) by one multiplication. With m = ceil(2^k / d) the high part
// of n * m is exact while n * d < 2^k: the small blocks have n < 2^16 and
// d <= 257 (k = 32), any block n < 2^36 and d <= 2^28 by the image-size limit
// (k = 64).
struct Reciprocal32 {
    explicit Reciprocal32(std::uint64_t d = 1) : multiplier(((std::uint64_t{1} << 32) + d - 1) / d) {}
    std::uint64_t divide(std::uint64_t n) const { return n * multiplier >> 32; }
    std::uint64_t multiplier;
};

struct Reciprocal64 {
    explicit Reciprocal64(std::uint64_t d = 1) : multiplier(d <= 1 ? 0 : ~std::uint64_t{0} / d + 1) {}
    std::uint64_t divide(std::uint64_t n) const {
        if (multiplier == 0) return n;
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * multiplier) >> 64);
    }
    std::uint64_t multiplier;
};

// A block's pixel count takes at most four values, as its rows and its columns
// are each the floor or the ceiling of the ratio: their reciprocals are made
// once, not per block.
template <class Reciprocal>
class BlockDivider {
public:
    explicit BlockDivider(const StretchArgs& a)
        : rows_(static_cast<std::uint64_t>(a.sh / a.dh)), columns_(static_cast<std::uint64_t>(a.sw / a.dw)),
          reciprocals_{{Reciprocal(rows_ * columns_), Reciprocal(rows_ * (columns_ + 1))},
                       {Reciprocal((rows_ + 1) * columns_), Reciprocal((rows_ + 1) * (columns_ + 1))}} {}
    const Reciprocal& forBlock(std::uint64_t rows, std::uint64_t columns) const {
        return reciprocals_[rows != rows_][columns != columns_];
    }

private:
    std::uint64_t rows_;
    std::uint64_t columns_;
    Reciprocal reciprocals_[2][2];
};

// The drawn columns' block widths (the same on every row) and where their
// source columns start.
struct ColumnBlocks {
    std::vector<std::uint32_t> widths;
    std::int64_t firstSource = 0;  // source column of the first block
    std::int64_t span = 0;         // source columns under all blocks
};

ColumnBlocks columnBlocks(const StretchArgs& a, std::int64_t columns) {
    ColumnBlocks blocks;
    StretchStep u(a.left, a.sw, a.dw);
    blocks.firstSource = a.sx + u.index();
    blocks.widths.resize(static_cast<std::size_t>(columns));
    for (auto& width : blocks.widths) {
        width = static_cast<std::uint32_t>(u.next());
        blocks.span += width;
    }
    return blocks;
}

#if defined(__SSE2__)
// addRows16's step on 256-bit registers, 32 bytes a step; returns the bytes done.
__attribute__((target("avx2"))) std::size_t addRows16Avx2(std::uint16_t* sums, const std::uint8_t* first,
                                                            std::int64_t pitch, std::int64_t rows, std::size_t bytes) {
    std::size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        __m256i lo = _mm256_setzero_si256();
        __m256i hi = _mm256_setzero_si256();
        const std::uint8_t* p = first + k;
        for (std::int64_t y = 0; y < rows; ++y, p += pitch) {
            lo = _mm256_add_epi16(lo, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
            hi = _mm256_add_epi16(hi, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + k), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + k + 16), hi);
    }
    return k;
}
#endif

// Sums of `rows` source rows, byte position by byte position, for blocks of at
// most 257 pixels (so no sum leaves 16 bits).
void addRows16(std::uint16_t* sums, const std::uint8_t* first, std::int64_t pitch, std::int64_t rows,
               std::size_t bytes) {
    std::size_t k = 0;
#if defined(__SSE2__)
    if (useSseKernels()) {
        if (useAvx2Kernels()) k = addRows16Avx2(sums, first, pitch, rows, bytes);
        const __m128i zero = _mm_setzero_si128();
        for (; k + 16 <= bytes; k += 16) {
            __m128i lo = zero;
            __m128i hi = zero;
            const std::uint8_t* p = first + k;
            for (std::int64_t y = 0; y < rows; ++y, p += pitch) {
                const __m128i v = kernel::sse2::load(p);
                lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
                hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + k), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + k + 8), hi);
        }
    }
#endif
    for (; k < bytes; ++k) {
        unsigned sum = 0;
        const std::uint8_t* p = first + k;
        for (std::int64_t y = 0; y < rows; ++y, p += pitch) sum += *p;
        sums[k] = static_cast<std::uint16_t>(sum);
    }
}

// The small-block form: three 16-bit channel sums travel together in one
// 64-bit word, so a block costs one addition per source column.
void reduceSmallBlocks(const StretchArgs& a, const ColumnBlocks& blocks) {
    static_assert(std::endian::native == std::endian::little);
    const auto bytes = static_cast<std::size_t>(blocks.span * 3);
    // One spare value: the last column's word reads a fourth lane. That lane
    // gathers the next columns' values and is never read; no lane below it
    // can carry into it.
    std::vector<std::uint16_t> sums(bytes + 1);
    const BlockDivider<Reciprocal32> divider(a);
    forEachStretchedRow<3>(a, [&](std::uint8_t* d, std::int64_t top, std::int64_t rowsCovered, StretchStep,
                                  std::int64_t) {
        addRows16(sums.data(), a.source + top * a.sourcePitch + 3 * blocks.firstSource, a.sourcePitch, rowsCovered,
                  bytes);
        const std::uint16_t* s = sums.data();
        for (const std::uint32_t width : blocks.widths) {
            std::uint64_t sum = 0;
            for (std::uint32_t x = 0; x < width; ++x, s += 3) {
                std::uint64_t column;
                std::memcpy(&column, s, sizeof column);
                sum += column;
            }
            const auto& r = divider.forBlock(static_cast<std::uint64_t>(rowsCovered), width);
            d[0] = static_cast<std::uint8_t>(r.divide(sum & 0xFFFF));
            d[1] = static_cast<std::uint8_t>(r.divide(sum >> 16 & 0xFFFF));
            d[2] = static_cast<std::uint8_t>(r.divide(sum >> 32 & 0xFFFF));
            d += 3;
        }
    });
}

// Any block size: 32-bit column sums (at most 16384 rows of 255) and 64-bit
// block sums (a block of a huge reduction can exceed 2^32 / 255 pixels).
void reduceLargeBlocks(const StretchArgs& a, const ColumnBlocks& blocks) {
    const auto bytes = static_cast<std::size_t>(blocks.span * 3);
    std::vector<std::uint32_t> sums(bytes);
    const BlockDivider<Reciprocal64> divider(a);
    forEachStretchedRow<3>(a, [&](std::uint8_t* d, std::int64_t top, std::int64_t rowsCovered, StretchStep,
                                  std::int64_t) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (std::int64_t y = 0; y < rowsCovered; ++y) {
            const std::uint8_t* p = a.source + (top + y) * a.sourcePitch + 3 * blocks.firstSource;
            for (std::size_t k = 0; k < bytes; ++k) sums[k] += p[k];
        }
        const std::uint32_t* s = sums.data();
        for (const std::uint32_t width : blocks.widths) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::uint32_t x = 0; x < width; ++x, s += 3) {
                sum[0] += s[0];
                sum[1] += s[1];
                sum[2] += s[2];
            }
            const auto& r = divider.forBlock(static_cast<std::uint64_t>(rowsCovered), width);
            d[0] = static_cast<std::uint8_t>(r.divide(sum[0]));
            d[1] = static_cast<std::uint8_t>(r.divide(sum[1]));
            d[2] = static_cast<std::uint8_t>(r.divide(sum[2]));
            d += 3;
        }
    });
}

std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return (n + d - 1) / d; }

}  // namespace

void reduceAreaAverageRgb(const StretchArgs& a) {
    if (a.dw >= a.sw || a.dh >= a.sh) return;
    const std::int64_t columns = a.drawnColumns();
    if (columns == 0 || a.drawnRows() == 0) return;
    const ColumnBlocks blocks = columnBlocks(a, columns);
    // A block is at most ceil(sw / dw) columns by ceil(sh / dh) rows.
    if (ceilDiv(a.sw, a.dw) * ceilDiv(a.sh, a.dh) <= 257)
        reduceSmallBlocks(a, blocks);
    else
        reduceLargeBlocks(a, blocks);
}

void copyStretchedRgbRgb(const StretchArgs& args, std::int32_t opacity) {
    if (args.dw < args.sw && args.dh < args.sh && args.sw >= 2 && args.sh >= 2 && opacity >= 255) {
        reduceAreaAverageRgb(args);
        return;
    }
    stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, args, opacity);
}

}  // namespace lumo::image
