/*
 * Blurs a target rectangle by box averages over a clipped source window. boxBlur checks the format
 * pair, handles empty targets and negative radii, and picks a blur instantiation by sum kind and
 * bytes per target and source pixel. blur keeps running column sums over the current rows, then
 * slides a running total across them for each target pixel. writePixel turns each total into bytes
 * through a Quantiser built once per call.
 */
#include "image/filters/BoxBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumo::image {

namespace {

// How the sums are kept: alpha and alpha-weighted colour (four sums), plain
// colour (three) or a plain value (one).
enum class Sums { Weighted, Colour, Value };

// Number of 64-bit sums kept per pixel, and so the stride of every sum array.
constexpr int sumCount(Sums s) { return s == Sums::Weighted ? 4 : s == Sums::Colour ? 3 : 1; }

// The box of index i along an axis: window indices [lo, hi).
struct Axis {
    std::int64_t origin, radius, length;
    // Clamping to [0, length) drops positions outside the source, so border boxes hold fewer
    // pixels: origin 0, radius 2, length 10 give box 0 as [0, 3) and box 9 as [7, 10). Neither end
    // decreases as i grows, which blur's sliding loops rely on.
    std::int64_t lo(std::int64_t i) const { return std::clamp<std::int64_t>(origin + i - radius, 0, length); }
    std::int64_t hi(std::int64_t i) const { return std::clamp<std::int64_t>(origin + i + radius + 1, 0, length); }
};

// Same quotient as x / y, using 32-bit division when both operands fit in 32 bits; y must not be
// 0.
inline std::uint64_t quotient(std::uint64_t x, std::uint64_t y) {
    if (((x | y) >> 32) == 0) return static_cast<std::uint32_t>(x) / static_cast<std::uint32_t>(y);
    return x / y;
}

// Weighted sums keep alpha first, then each of the three colour bytes times alpha; a three-byte
// source weights by 255.
template <Sums K, std::int32_t SB>
inline void addPixel(std::uint64_t* sum, const std::uint8_t* s) {
    if constexpr (K == Sums::Weighted) {
        const std::uint64_t a = SB == 4 ? s[3] : 255;
        sum[0] += a;
        sum[1] += s[0] * a;
        sum[2] += s[1] * a;
        sum[3] += s[2] * a;
    } else {
        for (int c = 0; c < sumCount(K); ++c) sum[c] += s[c];
    }
}

// Exact inverse of addPixel; every value removed was added earlier, so the unsigned sums never
// wrap.
template <Sums K, std::int32_t SB>
inline void subtractPixel(std::uint64_t* sum, const std::uint8_t* s) {
    if constexpr (K == Sums::Weighted) {
        const std::uint64_t a = SB == 4 ? s[3] : 255;
        sum[0] -= a;
        sum[1] -= s[0] * a;
        sum[2] -= s[1] * a;
        sum[3] -= s[2] * a;
    } else {
        for (int c = 0; c < sumCount(K); ++c) sum[c] -= s[c];
    }
}

// Division by the call's divisor. For sums below 2^32 a multiplication by a
// 64-bit reciprocal gives the exact quotient (ceil(2^64 / d) times x, high
// half), so the dividing form costs about what the reciprocal form does.
struct Quantiser {
    std::uint64_t divisor;
    bool reciprocal;
    std::uint64_t inverse;  // 65536 / divisor, the reciprocal form's factor
    std::uint64_t magic;    // 2^64 / divisor rounded up; 0 for divisor 1

    Quantiser(std::int32_t d, bool useReciprocal)
        : divisor(static_cast<std::uint64_t>(d)),
          reciprocal(useReciprocal),
          inverse(65536 / divisor),
          magic(divisor > 1 ? ~std::uint64_t{0} / divisor + 1 : 0) {}

    // Returns x for divisor 1, where magic is 0; sums of 2^32 and over take hardware division.
    std::uint64_t divide(std::uint64_t x) const {
        if (divisor == 1) return x;
        if ((x >> 32) != 0) return x / divisor;
        __extension__ using Wide = unsigned __int128;
        return static_cast<std::uint64_t>((static_cast<Wide>(magic) * x) >> 64);
    }

    std::uint8_t operator()(std::uint64_t x) const {
        // Reciprocal form: divisor 3 gives factor 21845, so x = 3 yields 65535 >> 16 = 0 rather
        // than 1; products from 255 * 65536 up saturate to 255.
        if (reciprocal) {
            const std::uint64_t p = x * inverse;
            return p >= 255u * 65536u ? 255 : static_cast<std::uint8_t>(p >> 16);
        }
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(divide(x), 255));
    }
};

// Weighted totals give alpha as alpha sum over the divisor and colours as the alpha-weighted mean,
// which ignores the divisor; other kinds quantise each sum alone.
template <Sums K, std::int32_t TB>
inline void writePixel(std::uint8_t* d, const std::uint64_t* tot, const Quantiser& q) {
    if constexpr (K == Sums::Weighted) {
        const std::uint64_t a = tot[0];
        const std::uint64_t level = q.divide(a);
        // This also catches a zero alpha sum, so quotient never divides by zero below; such pixels
        // become all zero bytes.
        if (level == 0) {
            std::memset(d, 0, TB);
            return;
        }
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>(std::min<std::uint64_t>(quotient(tot[c + 1], a), 255));
        if constexpr (TB == 4) d[3] = static_cast<std::uint8_t>(std::min<std::uint64_t>(level, 255));
    } else {
        for (int c = 0; c < sumCount(K); ++c) d[c] = q(tot[c]);
    }
}

template <Sums K, std::int32_t TB, std::int32_t SB>
void blur(const BoxBlurArgs& a) {
    constexpr int N = sumCount(K);
    const Axis ax{a.ox, a.rx, std::max(a.sw, 0)};
    const Axis ay{a.oy, a.ry, std::max(a.sh, 0)};
    const Quantiser q(std::max(a.divisor, 1), boxBlurUsesReciprocal(a.rx, a.ry, a.divisor));
    // Only the window columns some box reaches are summed.
    const std::int64_t firstColumn = ax.lo(0);
    // Every box lies in [firstColumn, firstColumn + columns) because box ends only grow with i;
    // with non-negative radii the count is never negative.
    const std::int64_t columns = ax.hi(a.dw - 1) - firstColumn;
    std::vector<std::uint64_t> columnSums(static_cast<std::size_t>(std::max<std::int64_t>(columns, 0)) * N, 0);
    const auto sourceRow = [&](std::int64_t y) {
        return a.source + (a.sy + y) * a.sourcePitch + (a.sx + firstColumn) * SB;
    };
    const auto addRow = [&](std::int64_t y) {
        const std::uint8_t* s = sourceRow(y);
        for (std::int64_t x = 0; x < columns; ++x, s += SB) addPixel<K, SB>(&columnSums[x * N], s);
    };
    const auto subtractRow = [&](std::int64_t y) {
        const std::uint8_t* s = sourceRow(y);
        for (std::int64_t x = 0; x < columns; ++x, s += SB) subtractPixel<K, SB>(&columnSums[x * N], s);
    };
    const auto addColumn = [&](std::uint64_t* tot, std::int64_t x) {
        for (int c = 0; c < N; ++c) tot[c] += columnSums[(x - firstColumn) * N + c];
    };
    const auto subtractColumn = [&](std::uint64_t* tot, std::int64_t x) {
        for (int c = 0; c < N; ++c) tot[c] -= columnSums[(x - firstColumn) * N + c];
    };

    // Both row ends start at the first box's lower end, so rows above every box are never summed.
    std::int64_t rowLo = ay.lo(0), rowHi = rowLo;
    std::uint8_t* targetRow = a.target + std::int64_t{a.dy} * a.targetPitch + std::int64_t{a.dx} * TB;
    for (std::int64_t j = 0; j < a.dh; ++j, targetRow += a.targetPitch) {
        // Rows enter at the bottom before they leave at the top, so a box that
        // moves by one row never holds a row twice or misses one.
        for (const std::int64_t hi = ay.hi(j); rowHi < hi; ++rowHi) addRow(rowHi);
        for (const std::int64_t lo = ay.lo(j); rowLo < lo; ++rowLo) subtractRow(rowLo);
        std::uint64_t tot[N] = {};
        std::int64_t colLo = firstColumn, colHi = firstColumn;
        std::uint8_t* d = targetRow;
        for (std::int64_t i = 0; i < a.dw; ++i, d += TB) {
            for (const std::int64_t hi = ax.hi(i); colHi < hi; ++colHi) addColumn(tot, colHi);
            for (const std::int64_t lo = ax.lo(i); colLo < lo; ++colLo) subtractColumn(tot, colLo);
            writePixel<K, TB>(d, tot, q);
        }
    }
}

void clearRect(const BoxBlurArgs& a, std::int32_t bytes) {
    std::uint8_t* row = a.target + std::int64_t{a.dy} * a.targetPitch + std::int64_t{a.dx} * bytes;
    for (std::int32_t j = 0; j < a.dh; ++j, row += a.targetPitch)
        std::memset(row, 0, static_cast<std::size_t>(a.dw) * bytes);
}

}  // namespace

bool boxBlurUsesReciprocal(std::int32_t rx, std::int32_t ry, std::int32_t divisor) {
    // Negative or over-127 radii never use the reciprocal, which keeps the area product in range;
    // rx = ry = 7 gives 225 pixels and qualifies, 8 gives 289 and does not.
    if (rx < 0 || ry < 0 || rx > 127 || ry > 127) return false;
    return (2 * rx + 1) * (2 * ry + 1) < 256 && divisor < 256;
}

bool boxBlur(SampleFormat targetFormat, SampleFormat sourceFormat, const BoxBlurArgs& args) {
    using F = SampleFormat;
    // Only a pair that is both Bs or both not Bs is served.
    const bool served = (targetFormat == F::Bs) == (sourceFormat == F::Bs);
    if (!served) return false;
    if (args.dw <= 0 || args.dh <= 0) return true;
    // Every box is empty, so the target rectangle is cleared without reading the source.
    if (args.rx < 0 || args.ry < 0) {
        clearRect(args, bytesPerSample(targetFormat));
        return true;
    }
    // Any other served pair, such as Bs to Bs, is summed as one byte per pixel.
    if (targetFormat == F::Argb && sourceFormat == F::Argb)
        blur<Sums::Weighted, 4, 4>(args);
    else if (targetFormat == F::Argb && sourceFormat == F::Rgb)
        blur<Sums::Weighted, 4, 3>(args);
    else if (targetFormat == F::Rgb && sourceFormat == F::Argb)
        blur<Sums::Weighted, 3, 4>(args);
    else if (targetFormat == F::Rgb && sourceFormat == F::Rgb)
        blur<Sums::Colour, 3, 3>(args);
    else
        blur<Sums::Value, 1, 1>(args);
    return true;
}

}  // namespace lumo::image
