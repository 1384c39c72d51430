// The cross-fading entry points of ImageBitmap. Unlike the single-source
// draws, the two-source rectangle is also cut to both sources' extents, so
// no call can read outside an image whatever rectangle it is given.

#include <algorithm>
#include <array>

#include "image/ClipFunctions.h"
#include "image/ImageBS.h"
#include "image/ImageBitmap.h"
#include "image/draw/DrawDispatch.h"

namespace lumo::image {
namespace {

// Target clip and both sources; A's position is moved along as the source,
// B's as the "mask" of clipBlitThrough.
bool clipTwoSources(const ImageBitmap& target, const Image& a, const Image& b, CrossFadeParams& p) {
    // Returns false when the cut leaves nothing; on success the positions and the size in p have
    // been rewritten in place, so callers must read them from p and not from their own arguments.
    return clipBlitThrough(target, a, b, p.dx, p.dy, p.ax, p.ay, p.bx, p.by, p.width, p.height);
}

// Only copies the arguments; ratio and mask keep their defaults, and each caller sets the one its
// operation needs after clipping has succeeded.
CrossFadeParams crossFadeRecord(ImageBitmap* target, const Image* first, const Image* second, std::int32_t dx,
                                std::int32_t dy, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                std::int32_t w, std::int32_t h) {
    CrossFadeParams p;
    p.target = target;
    p.first = first;
    p.second = second;
    p.dx = dx;
    p.dy = dy;
    p.ax = ax;
    p.ay = ay;
    p.bx = bx;
    p.by = by;
    p.width = w;
    p.height = h;
    return p;
}

}  // namespace

void ImageBitmap::drawImagesCrossFade(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                                      std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                      std::int32_t w, std::int32_t h, std::int32_t ratio) {
    // The end ratios draw one source alone at its own position, so they are tested before the null
    // check: with a ratio of 0 the second image is never looked at here.
    if (ratio <= 0) return drawImage(first, dx, dy, ax, ay, w, h);
    if (ratio >= 255) return drawImage(second, dx, dy, bx, by, w, h);
    if (first == nullptr || second == nullptr) return;
    CrossFadeParams p = crossFadeRecord(this, first, second, dx, dy, ax, ay, bx, by, w, h);
    if (!clipTwoSources(*this, *first, *second, p)) return;
    // Only ratios from 1 to 254 reach this point.
    p.ratio = ratio;
    dispatchCrossFade(DrawOp::CrossFade, p);
}

void ImageBitmap::drawImagesCrossFadeMasked(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                                            std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                            std::int32_t w, std::int32_t h, const Image* mask) {
    // The mask must be an ImageBS, since it is cast to one below; any other type, or any null
    // image, draws nothing.
    if (first == nullptr || second == nullptr || mask == nullptr || mask->getType() != kImageTypeBS) return;
    CrossFadeParams p = crossFadeRecord(this, first, second, dx, dy, ax, ay, bx, by, w, h);
    if (!clipTwoSources(*this, *first, *second, p)) return;
    // The mask is read at the raw target position.
    p.width = std::min(p.width, mask->getWidth() - p.dx);
    p.height = std::min(p.height, mask->getHeight() - p.dy);
    // A target start at or past the mask's right or bottom edge leaves no width or height, and
    // nothing is drawn.
    if (p.width <= 0 || p.height <= 0) return;
    p.mask = static_cast<const ImageBS*>(mask);
    dispatchCrossFade(DrawOp::CrossFadeMasked, p);
}

void ImageBitmap::crossFadeImages(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                                  std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t w,
                                  std::int32_t h, std::int32_t ratio) {
    // Same order as drawImagesCrossFade, but the end ratios copy one source with copyImageAlpha
    // instead of drawing it, and the middle ratios use the copying cross-fade.
    if (ratio <= 0) return copyImageAlpha(first, dx, dy, ax, ay, w, h);
    if (ratio >= 255) return copyImageAlpha(second, dx, dy, bx, by, w, h);
    if (first == nullptr || second == nullptr) return;
    CrossFadeParams p = crossFadeRecord(this, first, second, dx, dy, ax, ay, bx, by, w, h);
    if (!clipTwoSources(*this, *first, *second, p)) return;
    p.ratio = ratio;
    dispatchCrossFade(DrawOp::CopyCrossFade, p);
}

namespace {

struct Span {
    std::int64_t lo, hi;
    bool empty() const { return lo >= hi; }
};

// The target columns (rows) of [start, start + length) whose source position,
// source start + (t - start), lies inside [0, extent).
Span covered(std::int64_t start, std::int64_t length, std::int64_t sourceStart, std::int64_t extent) {
    // Example: start 10, length 20, sourceStart -3, extent 15 give lo = max(10, 13) = 13 and hi =
    // min(30, 28) = 28; target 13 reads source 0 and target 27 reads source 14. The span can come
    // out empty.
    const std::int64_t lo = std::max(start, start - sourceStart);
    const std::int64_t hi = std::min(start + length, start - sourceStart + extent);
    return Span{lo, hi};
}

}  // namespace

// Unlike crossFadeImages, every cell of the clipped target rectangle is written: the cross-fade
// where both sources reach, one source scaled by its share where only it reaches, and zero where
// neither does.
void ImageBitmap::crossFadeImagesPadded(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                                        std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                                        std::int32_t w, std::int32_t h, std::int32_t ratio) {
    if (first == nullptr || second == nullptr || w <= 0 || h <= 0) return;
    // Ratios outside 0 to 255 are clamped here instead of being turned into a plain copy.
    const std::int32_t r = std::clamp(ratio, 0, 255);
    // Two-source rule: offsets, then the target clip alone; both source
    // positions move by what is cut.
    const Rect area = getWritableRect();
    const std::int64_t ux = std::int64_t{dx} + offsetX_, uy = std::int64_t{dy} + offsetY_;
    const std::int64_t x0 = std::max<std::int64_t>(ux, area.x), y0 = std::max<std::int64_t>(uy, area.y);
    const std::int64_t x1 = std::min<std::int64_t>(ux + w, area.right());
    const std::int64_t y1 = std::min<std::int64_t>(uy + h, area.bottom());
    if (x0 >= x1 || y0 >= y1) return;
    // Example: ux -5 and area.x 0 give x0 0, so each source's x moves right by 5 as well.
    const std::int64_t fx = std::int64_t{ax} + first->getOffsetX() + (x0 - ux);
    const std::int64_t fy = std::int64_t{ay} + first->getOffsetY() + (y0 - uy);
    const std::int64_t gx = std::int64_t{bx} + second->getOffsetX() + (x0 - ux);
    const std::int64_t gy = std::int64_t{by} + second->getOffsetY() + (y0 - uy);
    const Span c1 = covered(x0, x1 - x0, fx, first->getWidth()), r1 = covered(y0, y1 - y0, fy, first->getHeight());
    const Span c2 = covered(x0, x1 - x0, gx, second->getWidth()), r2 = covered(y0, y1 - y0, gy, second->getHeight());
    // A source whose share is zero is dropped even where it covers: first at ratio 255, second at
    // ratio 0.
    const bool use1 = !c1.empty() && !r1.empty() && r != 255;
    const bool use2 = !c2.empty() && !r2.empty() && r != 0;

    // Every cell below lies inside the clipped rectangle and, where a source
    // is read, inside that source, so the narrowing casts are exact.
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    // Copies target cells [l, rr) by [t, b) from the source position that lines up with them, sx0
    // plus the distance from x0, scaled by opacity; empty ranges do nothing.
    const auto copyPart = [&](const Image* s, std::int64_t sx0, std::int64_t sy0, std::int64_t l, std::int64_t t,
                              std::int64_t rr, std::int64_t b, std::int32_t opacity) {
        if (l >= rr || t >= b) return;
        copyScaleAlphaRaw(s, i32(l), i32(t), i32(sx0 + (l - x0)), i32(sy0 + (t - y0)), i32(rr - l), i32(b - t),
                          opacity);
    };
    const auto clear = [&](std::int64_t l, std::int64_t t, std::int64_t rr, std::int64_t b) {
        if (l < rr && t < b) setRectRaw(i32(l), i32(t), i32(rr - l), i32(b - t), 0);
    };

    // The bounding box of everything drawn below; the frame between it and the clipped rectangle
    // is cleared at the end.
    Span dc{0, 0}, dr{0, 0};  // the drawn area
    if (use1 && use2) {
        dc = Span{std::min(c1.lo, c2.lo), std::max(c1.hi, c2.hi)};
        dr = Span{std::min(r1.lo, r2.lo), std::max(r1.hi, r2.hi)};
        // The sorted edges of both covered rectangles cut their bounding box into a 3 by 3 grid
        // whose cells each lie wholly inside or outside each rectangle; e.g. columns [0, 10) and
        // [5, 20) give edges 0, 5, 10, 20 and cells [0, 5), [5, 10), [10, 20).
        std::array<std::int64_t, 4> xs{c1.lo, c1.hi, c2.lo, c2.hi}, ys{r1.lo, r1.hi, r2.lo, r2.hi};
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t i = 0; i < 3; ++i) {
                const std::int64_t l = xs[i], rr = xs[i + 1], t = ys[j], b = ys[j + 1];
                if (l >= rr || t >= b) continue;
                const bool in1 = l >= c1.lo && rr <= c1.hi && t >= r1.lo && b <= r1.hi;
                const bool in2 = l >= c2.lo && rr <= c2.hi && t >= r2.lo && b <= r2.hi;
                if (in1 && in2) {
                    CrossFadeParams p =
                        crossFadeRecord(this, first, second, i32(l), i32(t), i32(fx + (l - x0)), i32(fy + (t - y0)),
                                        i32(gx + (l - x0)), i32(gy + (t - y0)), i32(rr - l), i32(b - t));
                    p.ratio = r;
                    dispatchCrossFade(DrawOp::CopyCrossFade, p);
                } else if (in1) {
                    // A cell only first reaches gets first's share 255 - r; one only second
                    // reaches gets r.
                    copyPart(first, fx, fy, l, t, rr, b, 255 - r);
                } else if (in2) {
                    copyPart(second, gx, gy, l, t, rr, b, r);
                } else {
                    // Cells inside the bounding box but outside both rectangles, such as corners
                    // when the rectangles overlap diagonally, are zeroed.
                    clear(l, t, rr, b);
                }
            }
        }
    } else if (use2) {
        dc = c2;
        dr = r2;
        copyPart(second, gx, gy, c2.lo, r2.lo, c2.hi, r2.hi, r);
    } else if (use1) {
        dc = c1;
        dr = r1;
        copyPart(first, fx, fy, c1.lo, r1.lo, c1.hi, r1.hi, 255 - r);
    }
    // Nothing was drawn, so the whole clipped rectangle is zeroed.
    if (dc.empty() || dr.empty()) return clear(x0, y0, x1, y1);
    // Otherwise the frame around the drawn box: full-width bands above and below it, then the
    // strips left and right of it between its rows.
    clear(x0, y0, x1, dr.lo);
    clear(x0, dr.hi, x1, y1);
    clear(x0, dr.lo, dc.lo, dr.hi);
    clear(dc.hi, dr.lo, x1, dr.hi);
}

}  // namespace lumo::image
