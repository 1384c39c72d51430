/*
 * Computes the clipped target rectangle, fixed-point start position and per-pixel steps that a
 * transformed-blit kernel walks. prepare folds both images' offsets into the matrix and clips the
 * source rectangle to the source, then hands raw addresses to compute. compute bounds the four
 * mapped corners, clips that box to the writable rectangle, inverts the matrix and fills every
 * field. valid turns true only once all of those checks pass.
 */
#include "image/TransformBlitSetup.h"

#include <algorithm>
#include <cmath>

#include "image/Saturate.h"

namespace lumo::image {

namespace {

Matrix3x3 translation(float a, float b) { return {1, 0, 0, 0, 1, 0, a, b, 1}; }

// 13 fractional bits: 1.5 becomes 12288; values outside the int32 range saturate.
std::int32_t toFixed(float v) { return saturateToInt32(static_cast<double>(v) * 8192.0); }

// Goes through uint32 so overflow wraps modulo 2^32 rather than being undefined signed overflow.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

bool TransformBlitSetup::prepare(const Image& target, const Image& source, const Matrix3x3& matrix, std::int32_t sx,
                                 std::int32_t sy, std::int32_t sw, std::int32_t sh) {
    // Raw source minus its offset is source drawing space, matrix maps that to target drawing
    // space, and adding the target offset gives raw target.
    const Matrix3x3 toRaw = multiplyMatrix3x3(
        multiplyMatrix3x3(translation(-static_cast<float>(source.getOffsetX()), -static_cast<float>(source.getOffsetY())),
                          matrix),
        translation(static_cast<float>(target.getOffsetX()), static_cast<float>(target.getOffsetY())));
    // The source rectangle in raw coordinates, cut to the source's extent.
    const std::int64_t rawX = std::int64_t{sx} + source.getOffsetX();
    const std::int64_t rawY = std::int64_t{sy} + source.getOffsetY();
    const std::int64_t x0 = std::max<std::int64_t>(rawX, 0);
    const std::int64_t y0 = std::max<std::int64_t>(rawY, 0);
    // Cut to [0, width): sx = -3, offset 0 and sw = 10 on a 5-pixel-wide source give x0 = 0 and x1
    // = 5.
    const std::int64_t x1 = std::min<std::int64_t>(rawX + sw, source.getWidth());
    const std::int64_t y1 = std::min<std::int64_t>(rawY + sh, source.getHeight());
    if (!target.isBitmap() || x1 <= x0 || y1 <= y0) {
        valid = false;
        return false;
    }
    const Rect rect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                    static_cast<std::int32_t>(y1 - y0)};
    const std::array<float, 4> sourceRect{static_cast<float>(rect.x), static_cast<float>(rect.y),
                                          static_cast<float>(rect.width), static_cast<float>(rect.height)};
    compute(target.getPixelAddress(0, 0), target.getBytesPerPixel(), target.getPitch(), source.getPixelAddress(0, 0),
            source.getBytesPerPixel(), source.getPitch(), toRaw, sourceRect, target.getWritableRect());
    return valid;
}

void TransformBlitSetup::compute(std::uint8_t* targetBase, std::int32_t targetBytesPerPixel,
                                 std::int32_t targetPitch, std::uint8_t* sourceBase,
                                 std::int32_t /*sourceBytesPerPixel*/, std::int32_t sourcePitchIn,
                                 const Matrix3x3& m, const std::array<float, 4>& sourceRect, const Rect& clip) {
    // Cleared first, so each early return leaves the set-up invalid.
    valid = false;
    if (targetBase == nullptr) return;
    const float rx = sourceRect[0], ry = sourceRect[1], rw = sourceRect[2], rh = sourceRect[3];
    if (!(rw > 0.0f) || !(rh > 0.0f)) return;

    const float cornersX[4] = {rx, rx + rw, rx + rw, rx};
    const float cornersY[4] = {ry, ry, ry + rh, ry + rh};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        float X = cornersX[i] * m[0] + cornersY[i] * m[3] + m[6];
        float Y = cornersX[i] * m[1] + cornersY[i] * m[4] + m[7];
        const float W = cornersX[i] * m[2] + cornersY[i] * m[5] + m[8];
        if (W != 1.0f) {
            const float inverse = 1.0f / W;
            // A zero coordinate stays zero, so W = 0 does not turn it into the NaN of 0 ×
            // infinity.
            if (X != 0.0f) X *= inverse;
            if (Y != 0.0f) Y *= inverse;
        }
        if (std::isnan(X) || std::isnan(Y)) return;
        minX = i == 0 ? X : std::min(minX, X);
        maxX = i == 0 ? X : std::max(maxX, X);
        minY = i == 0 ? Y : std::min(minY, Y);
        maxY = i == 0 ? Y : std::max(maxY, Y);
    }
    // edgeToPixel yields the first pixel whose centre is at or past the edge, so the box holds the
    // centres in [min, max): X from 10.2 to 20.7 gives left 10 and width 11.
    const std::int32_t left = edgeToPixel(minX), top = edgeToPixel(minY);
    const Rect box{left, top, saturateToInt32(std::int64_t{edgeToPixel(maxX)} - left),
                   saturateToInt32(std::int64_t{edgeToPixel(maxY)} - top)};
    Rect visit;
    intersectRects(visit, box, clip);
    if (visit.isEmpty()) return;

    Matrix3x3Inverse inverse;
    // The inverse steps from target pixels back to source positions; a singular m leaves the
    // set-up invalid.
    if (!invertMatrix3x3(inverse, m)) return;
    std::int32_t f[9];
    for (int i = 0; i < 9; ++i) f[i] = toFixed(inverse.m[i]);

    valid = true;
    x = visit.x;
    y = visit.y;
    width = visit.width;
    height = visit.height;
    srcLeft = toFixed(rx);
    srcTop = toFixed(ry);
    srcWidth = toFixed(rw);
    srcHeight = toFixed(rh);
    // This is the source position of the pixel centre; the halves of f[0] and f[3] add half a
    // pixel. An identity m with x = 3 gives 3 × 8192 + 4096 = 28672, that is 3.5.
    startU = wrapAdd(wrapAdd(wrapAdd(wrapAdd(wrapMul(x, f[0]), wrapMul(y, f[3])), f[6]), f[3] / 2), f[0] / 2);
    startV = wrapAdd(wrapAdd(wrapAdd(wrapAdd(wrapMul(x, f[1]), wrapMul(y, f[4])), f[7]), f[4] / 2), f[1] / 2);
    dudx = f[0];
    dvdx = f[1];
    dudy = f[3];
    dvdy = f[4];
    target = targetBase + static_cast<std::ptrdiff_t>(y) * targetPitch + static_cast<std::ptrdiff_t>(x) * targetBytesPerPixel;
    // Pitch 4000, width 100 and 4 bytes per pixel give 3600 bytes from a row's end to the next
    // row's start.
    targetRowSkip = saturateToInt32(std::int64_t{targetPitch} - std::int64_t{width} * targetBytesPerPixel);
    source = sourceBase;
    sourcePitch = sourcePitchIn;
}

}  // namespace lumo::image
