#include "image/shapes/LineDrawing.h"

#include <algorithm>
#include <cstring>

#include "image/blend/PixelBlend.h"

namespace lumo::image {
namespace {

// The clip arithmetic multiplies deltas of up to 2^33 (int32 coordinates plus
// int32 offsets) with each other; 128 bits hold every product exactly.
using Wide = __int128;

// Everything after the set-up, in the line's own frame: the start is pixel
// (x0, y0), the major axis runs from 0 to D and the minor axis from 0 to d,
// the clip window is relative to the start and already mirrored so that both
// deltas run upward. Steps are byte offsets.
struct LineSteps {
    std::int64_t x0, y0;
    std::int64_t D, d;
    std::int64_t majorStep, minorStep;
    std::int64_t majorLow, majorHigh, minorLow, minorHigh;
    bool xMajor;
    std::int64_t xSign, ySign;
};

// The address moves only between kept pixels, one combined step at a time,
// so it never leaves the clip rectangle. A tie (error 0) takes the minor step
// in variant A only.
template <bool VariantA, class Op>
void innerLoop(std::uint8_t* p, std::int64_t count, std::int64_t error, std::ptrdiff_t straight,
               std::ptrdiff_t diagonal, std::int64_t twoD, std::int64_t twod, Op op) {
    for (;;) {
        op(p);
        if (--count == 0) return;
        if (VariantA ? error >= 0 : error > 0) {
            p += diagonal;
            error -= twoD;
        } else {
            p += straight;
        }
        error += twod;
    }
}

template <class Op>
void stepClipped(ImageBitmap& target, const LineSteps& s, bool variantA, Op op) {
    const std::int64_t D = s.D, d = s.d;
    if (D <= 0 || d < 0 || d > D) return;
    if (s.minorLow > s.minorHigh || s.majorLow > s.majorHigh) return;
    const std::int64_t lo = std::max<std::int64_t>(s.minorLow, 0);
    const std::int64_t hi = std::min(s.minorHigh, d);
    if (lo > hi) return;
    Wide majorLow = s.majorLow, majorHigh = s.majorHigh;
    // lo > 0 and hi < d both imply d > 0, so the divisions below are defined.
    if (lo > 0) {
        const Wide first =
            variantA ? (2 * (Wide{lo} * D + d) - D - 1) / (2 * Wide{d}) : ((2 * Wide{lo} - 1) * D) / (2 * Wide{d}) + 1;
        majorLow = std::max(majorLow, first);
    }
    if (hi < d) {
        const Wide last =
            variantA ? (D + 2 * (Wide{hi} * D + d) - 1) / (2 * Wide{d}) - 1 : ((2 * Wide{hi} + 1) * D) / (2 * Wide{d});
        majorHigh = std::min(majorHigh, last);
    }
    majorLow = std::max<Wide>(majorLow, 0);
    majorHigh = std::min<Wide>(majorHigh, D);
    if (majorLow > majorHigh) return;
    std::int64_t count = static_cast<std::int64_t>(majorHigh - majorLow + 1);
    const std::int64_t i0 = static_cast<std::int64_t>(majorLow);
    const std::int64_t m0 = static_cast<std::int64_t>(variantA ? (D + 2 * Wide{i0} * d) / (2 * Wide{D})
                                                               : (2 * (Wide{i0} * d + D) - 1 + D) / (2 * Wide{D}) - 1);
    // |error| stays below 2D + 2d, well inside 64 bits.
    std::int64_t error = static_cast<std::int64_t>(2 * Wide{d} * (i0 + 1) - (2 * Wide{m0} + 1) * D);

    // The first kept pixel, back in raw coordinates; it lies inside the clip.
    const std::int64_t x = s.x0 + s.xSign * (s.xMajor ? i0 : m0);
    const std::int64_t y = s.y0 + s.ySign * (s.xMajor ? m0 : i0);
    std::uint8_t* p = target.getPixelAddress(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    const std::ptrdiff_t straight = static_cast<std::ptrdiff_t>(s.majorStep);
    const std::ptrdiff_t diagonal = static_cast<std::ptrdiff_t>(s.majorStep + s.minorStep);
    if (variantA) {
        innerLoop<true>(p, count, error, straight, diagonal, 2 * D, 2 * d, op);
    } else {
        innerLoop<false>(p, count, error, straight, diagonal, 2 * D, 2 * d, op);
    }
}

// Launcher and set-up: deltas, the clip window relative to the start, the
// major axis and the variant.
template <class Op>
void launchLine(ImageBitmap& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Op op) {
    const Rect clip = target.getWritableRect();
    if (clip.isEmpty()) return;
    const std::int64_t left = clip.x - x0, top = clip.y - y0;
    const std::int64_t right = clip.right() - 1 - x0, bottom = clip.bottom() - 1 - y0;
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const std::int64_t bpp = target.getBytesPerPixel(), pitch = target.getPitch();

    LineSteps s{};
    s.x0 = x0;
    s.y0 = y0;
    s.xSign = dx >= 0 ? 1 : -1;
    s.ySign = dy >= 0 ? 1 : -1;
    const std::int64_t xStep = s.xSign * bpp, yStep = s.ySign * pitch;
    const std::int64_t xLow = dx >= 0 ? left : -right, xHigh = dx >= 0 ? right : -left;
    const std::int64_t yLow = dy >= 0 ? top : -bottom, yHigh = dy >= 0 ? bottom : -top;
    bool variantA;
    if (ax >= ay) {
        s.xMajor = true;
        s.D = ax;
        s.d = ay;
        s.majorStep = xStep;
        s.minorStep = yStep;
        s.majorLow = xLow;
        s.majorHigh = xHigh;
        s.minorLow = yLow;
        s.minorHigh = yHigh;
        variantA = dx < 0;
    } else {
        s.xMajor = false;
        s.D = ay;
        s.d = ax;
        s.majorStep = yStep;
        s.minorStep = xStep;
        s.majorLow = yLow;
        s.majorHigh = yHigh;
        s.minorLow = xLow;
        s.minorHigh = xHigh;
        variantA = dy < 0;
    }
    stepClipped(target, s, variantA, op);
}

struct Bgra {
    std::uint8_t c[4];
    explicit Bgra(ColorARGB color) { std::memcpy(c, &color, 4); }
};

enum class LineKind { Normal, Add };

// Target dispatch: the format and the opacity class choose the pixel operation.
void dispatchLine(LineKind kind, ImageBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                  std::int32_t y1, ColorARGB color) {
    const std::int64_t ox = target.getOffsetX(), oy = target.getOffsetY();
    const std::int64_t rx0 = x0 + ox, ry0 = y0 + oy, rx1 = x1 + ox, ry1 = y1 + oy;
    const Bgra s(color);
    const std::int32_t a = s.c[3];
    const bool opaque = a == 255;
    const auto run = [&](auto op) { launchLine(target, rx0, ry0, rx1, ry1, op); };
    switch (target.getType()) {
        case kImageTypeBARGB:
            if (kind == LineKind::Normal) {
                if (opaque) {
                    const ColorARGB value = color | 0xFF000000u;
                    run([value](std::uint8_t* d) { std::memcpy(d, &value, 4); });
                } else {
                    run([s](std::uint8_t* d) { compositeArgbOver(d, s.c); });
                }
            } else {
                run([s, a](std::uint8_t* d) { blend_detail::addPremultipliedArgb(d, s.c, a); });
            }
            return;
        case kImageTypeBRGB:
            if (kind == LineKind::Normal) {
                if (opaque) {
                    run([s](std::uint8_t* d) { blend_detail::storeColor(d, s.c); });
                } else {
                    run([s, a](std::uint8_t* d) { blend_detail::lerpShift(d, s.c, a); });
                }
            } else {
                run([s, a](std::uint8_t* d) { blend_detail::addWeighted(d, s.c, a); });
            }
            return;
        default: return;
    }
}

}  // namespace

void drawLine(ImageBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              ColorARGB color) {
    if (color < 0x01000000u) return;
    dispatchLine(LineKind::Normal, target, x0, y0, x1, y1, color);
}

void drawLineAdd(ImageBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 ColorARGB color) {
    if (color < 0x01000000u) return;
    dispatchLine(LineKind::Add, target, x0, y0, x1, y1, color);
}

}  // namespace lumo::image
