/*
 * Copies each source row (or column) into the 32-bit target, shifted along its length by a
 * sine-wave displacement, and rewrites one band of every target line. The row and column forms
 * take their line's start from waveShift and hand it to waveLine. waveLine fills the band with the
 * covered source pixels and puts zero in every band pixel that is not covered. clipSpan is a
 * separate helper that cuts a span to a range and moves up to two related positions along with it.
 */
#include "image/filters/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "image/Angles.h"
#include "image/Saturate.h"

namespace lumo::image {

namespace {

// Copies one displaced row (column) into the band: the target and source
// walks step by their own strides.
template <std::int32_t SB>
void waveLine(std::uint8_t* bandFirst, std::ptrdiff_t targetStep, const std::uint8_t* sourceFirst,
              std::ptrdiff_t sourceStep, std::int64_t length, std::int64_t bandStart, std::int64_t bandLength,
              std::int64_t start) {
    const std::int64_t bandEnd = bandStart + bandLength;
    // [a, b) is the part of the band that the shifted line covers, and u counts the source pixels
    // skipped before bandStart. Example: band 0..10, start -3, length 5 gives a 0, b 2, u 3, so
    // band pixels 0 and 1 take source pixels 3 and 4 and the other eight become 0.
    const std::int64_t a = std::clamp(start, bandStart, bandEnd);
    const std::int64_t b = std::clamp(start + length, bandStart, bandEnd);
    const std::int64_t u = std::max<std::int64_t>(bandStart - start, 0);
    std::uint8_t* d = bandFirst;
    std::int64_t k = bandStart;
    for (; k < a; ++k, d += targetStep) std::memset(d, 0, 4);
    const std::uint8_t* s = sourceFirst + u * sourceStep;
    for (; k < b; ++k, d += targetStep, s += sourceStep) {
        if constexpr (SB == 4) {
            std::memcpy(d, s, 4);
        } else {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // A 24-bit source has no alpha, so each copied pixel is made opaque.
            d[3] = 255;
        }
    }
    for (; k < bandEnd; ++k, d += targetStep) std::memset(d, 0, 4);
}

template <std::int32_t SB>
void waveRows(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    // With an empty band there is no target pixel to write.
    if (p.bandLength <= 0) return;
    for (std::int32_t i = 0; i < p.height; ++i) {
        // Uses a 64-bit sum because dx plus a shift of up to |amplitude| can pass the int32 range.
        const std::int64_t start = std::int64_t{p.dx} + waveShift(p, i);
        const std::int64_t y = std::int64_t{p.dy} + i;
        waveLine<SB>(target.getPixelAddress(p.bandStart, static_cast<std::int32_t>(y)), 4,
                     source.getPixelAddress(p.sx, p.sy + i), SB, p.width, p.bandStart, p.bandLength, start);
    }
}

template <std::int32_t SB>
void waveColumns(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    if (p.bandLength <= 0) return;
    for (std::int32_t i = 0; i < p.width; ++i) {
        const std::int64_t start = std::int64_t{p.dy} + waveShift(p, i);
        // Each step moves by the pitch, so the same band logic rewrites rows bandStart onward of
        // target column dx + i.
        waveLine<SB>(target.getPixelAddress(p.dx + i, p.bandStart), target.getPitch(),
                     source.getPixelAddress(p.sx + i, p.sy), source.getPitch(), p.height, p.bandStart, p.bandLength,
                     start);
    }
}

}  // namespace

std::int64_t waveShift(const WaveParams& p, std::int32_t index) {
    // Returning here avoids dividing by a period of zero.
    if (p.period == 0) return 0;
    const double angle = (2.0 * std::numbers::pi / p.period) * (static_cast<double>(p.offset) + index) +
                         degreesToRadians(static_cast<double>(p.phase));
    const std::int64_t limit = std::llabs(std::int64_t{p.amplitude});
    // |sin| <= 1, so the product fits 64 bits; a non-finite angle gives NaN.
    const double product = std::sin(angle) * p.amplitude;
    // Converting NaN to an integer is undefined, so NaN gives no shift.
    if (std::isnan(product)) return 0;
    const auto shift = static_cast<std::int64_t>(product);
    return std::clamp(shift, -limit, limit);
}

void waveRowsArgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    waveRows<4>(target, source, p);
}
void waveRowsRgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    waveRows<3>(target, source, p);
}
void waveColumnsArgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    waveColumns<4>(target, source, p);
}
void waveColumnsRgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& p) {
    waveColumns<3>(target, source, p);
}

std::int32_t clipSpan(std::int32_t lo, std::int32_t hi, std::int32_t* pos, std::int32_t* len, std::int32_t* other1,
                      std::int32_t* other2) {
    if (pos == nullptr || len == nullptr) return 0;
    // Uses 64 bits so that pos - lo and pos + len cannot overflow before the results saturate.
    std::int64_t p = *pos, n = *len;
    const std::int64_t d = p - std::int64_t{lo};
    if (d < 0) {
        n += d;
        p -= d;
        if (other1 != nullptr) *other1 = saturateToInt32(std::int64_t{*other1} - d);
        if (other2 != nullptr) *other2 = saturateToInt32(std::int64_t{*other2} - d);
    }
    // Example: lo 0, hi 100, pos 90, len 20 gives over 10, cuts len to 10 and returns 10. With pos
    // -5, len 20, the span first becomes pos 0, len 15, the others move up by 5, and the call
    // returns -85.
    const std::int64_t over = p + n - hi;
    if (over > 0) n = std::int64_t{hi} - p;
    *pos = saturateToInt32(p);
    *len = saturateToInt32(n);
    return saturateToInt32(over);
}

}  // namespace lumo::image
