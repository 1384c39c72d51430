/*
 * Draws a nine-patch from nine images that are loaded on the first attach and released on the last
 * detach. It caches the corner and edge sizes that set where the edges begin and how far each
 * repeat steps. Drawing places the four corners, then narrows the canvas clip three times to tile
 * the top and bottom edges, the side edges and the centre grid, skipping repeats wholly outside
 * the clip. The clip is restored at the end. Hit testing maps the point to one of the nine cells
 * and then to the pixel of the piece shown there.
 */
#include "toolkit/shapes/TiledImageShape.h"

#include <algorithm>
#include <initializer_list>

#include "toolkit/image/ImageLoader.h"
#include "toolkit/shapes/SingleImageShape.h"

namespace lumo::zaf {
namespace {

using image::Image;
using image::ImageBitmap;

// A missing image counts as zero size, so the cached sizes stay defined when a load fails.
std::int32_t widthOf(const std::shared_ptr<Image>& image) { return image ? image->getWidth() : 0; }
std::int32_t heightOf(const std::shared_ptr<Image>& image) { return image ? image->getHeight() : 0; }

// Where the pixels of pieces drawn at position p lie along one axis:
// [p + lo, p + hi), an image's offset moving it off its position.
struct Reach {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
};

Reach reachX(std::initializer_list<const Image*> pieces) {
    // Starts from the opposite extremes, so the first piece sets both ends.
    Reach r{INT64_MAX, INT64_MIN};
    for (const Image* p : pieces) {
        // Example: a piece 10 wide with X offset 2 gives lo -2 and hi 8.
        r.lo = std::min<std::int64_t>(r.lo, -std::int64_t{p->getOffsetX()});
        r.hi = std::max<std::int64_t>(r.hi, std::int64_t{p->getWidth()} - p->getOffsetX());
    }
    return r;
}

Reach reachY(std::initializer_list<const Image*> pieces) {
    Reach r{INT64_MAX, INT64_MIN};
    for (const Image* p : pieces) {
        r.lo = std::min<std::int64_t>(r.lo, -std::int64_t{p->getOffsetY()});
        r.hi = std::max<std::int64_t>(r.hi, std::int64_t{p->getHeight()} - p->getOffsetY());
    }
    return r;
}

// Calls f for p = start, start + step, ... while p < end, leaving out the
// positions whose pieces lie wholly outside [clipLo, clipHi): drawing them
// would change nothing, and a wide rectangle needs no walk over them.
template <class F>
void forEachStep(std::int64_t start, std::int64_t end, std::int64_t step, std::int64_t clipLo, std::int64_t clipHi,
                 const Reach& reach, F f) {
    std::int64_t p = start;
    // Jumps straight to the first position whose pieces reach past clipLo. Example: start 0, step
    // 10, hi 10 and clipLo 35 give p = ((35-10-0)/10+1)*10 = 30, which spans 30..40.
    if (p + reach.hi <= clipLo) p += ((clipLo - reach.hi - start) / step + 1) * step;
    // Stops at the end of the run, or once a piece would start at or after clipHi.
    for (; p < end && p + reach.lo < clipHi; p += step) f(p);
}

void drawAt(ImageBitmap& canvas, const std::shared_ptr<Image>& image, std::int64_t x, std::int64_t y,
            std::int32_t opacity) {
    // Saturation keeps far-off positions from wrapping around into view.
    canvas.drawImageAt(image.get(), saturateToInt32(x), saturateToInt32(y), opacity);
}

// Narrows the canvas clip to saved ∩ the rectangle (drawing coordinates).
void clipTo(ImageBitmap& canvas, const Rect& saved, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // Adds the canvas offset to bring the rectangle into the coordinates of the saved clip before
    // intersecting.
    const std::int64_t ox = canvas.getOffsetX(), oy = canvas.getOffsetY();
    const std::int64_t left = std::max<std::int64_t>(x + ox, saved.x);
    const std::int64_t top = std::max<std::int64_t>(y + oy, saved.y);
    const std::int64_t right = std::min<std::int64_t>(x + ox + w, saved.right());
    const std::int64_t bottom = std::min<std::int64_t>(y + oy + h, saved.bottom());
    // An empty intersection sets a zero-size clip, so drawing in this pass writes nothing.
    if (left >= right || top >= bottom) {
        canvas.setClipRect(Rect{saved.x, saved.y, 0, 0});
        return;
    }
    canvas.setClipRect(Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                            static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)});
}

}  // namespace

void TiledImageShape::attach() {
    // Only the first user loads the images; later attaches just count.
    if (++attachCount_ != 1) return;
    // The sizes are cached once here, so draw and hitTest read them without touching the images.
    for (int i = 0; i < kPieceCount; ++i) images_[i] = loadImage(imageIds_[i]);
    ltWidth_ = widthOf(images_[kLT]);
    rtWidth_ = widthOf(images_[kRT]);
    ltHeight_ = heightOf(images_[kLT]);
    lbHeight_ = heightOf(images_[kLB]);
    tWidth_ = widthOf(images_[kT]);
    lHeight_ = heightOf(images_[kL]);
}

void TiledImageShape::detach() {
    // Only the last user's detach releases the images and zeroes the sizes, which also makes
    // canStep false.
    if (attachCount_ <= 0 || --attachCount_ != 0) return;
    for (auto& image : images_) image.reset();
    ltWidth_ = rtWidth_ = ltHeight_ = lbHeight_ = tWidth_ = lHeight_ = 0;
}

bool TiledImageShape::hasAllImages() const {
    return std::all_of(images_.begin(), images_.end(), [](const auto& image) { return image != nullptr; });
}

void TiledImageShape::draw(ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) {
    if (!hasAllImages() || !canStep()) return;
    const auto& im = images_;
    const std::int64_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // il, ir, it and ib are the inner edges left by the corners. Example: x 0, width 100 and
    // corners 8 and 6 wide give il 8 and ir 94.
    const std::int64_t il = x + ltWidth_, ir = x + w - rtWidth_;
    const std::int64_t it = y + ltHeight_, ib = y + h - lbHeight_;
    const std::int64_t stepX = tWidth_, stepY = lHeight_;

    // The corners are drawn under the caller's clip, before any narrowing.
    drawAt(canvas, im[kLT], x, y, opacity);
    drawAt(canvas, im[kRT], ir, y, opacity);
    drawAt(canvas, im[kLB], x, ib, opacity);
    drawAt(canvas, im[kRB], ir, ib, opacity);

    const Rect saved = canvas.getClipRect();
    // The clip in drawing coordinates, after each narrowing.
    const auto clipX = [&canvas] {
        const Rect c = canvas.getWritableRect();
        return Reach{c.x - std::int64_t{canvas.getOffsetX()}, c.right() - canvas.getOffsetX()};
    };
    const auto clipY = [&canvas] {
        const Rect c = canvas.getWritableRect();
        return Reach{c.y - std::int64_t{canvas.getOffsetY()}, c.bottom() - canvas.getOffsetY()};
    };

    // The top and bottom edges tile between the corners and are cut at the inner edges il and ir.
    clipTo(canvas, saved, il, y, ir - il, h);
    Reach c = clipX();
    forEachStep(il, ir, stepX, c.lo, c.hi, reachX({im[kT].get(), im[kB].get()}), [&](std::int64_t px) {
        drawAt(canvas, im[kT], px, y, opacity);
        drawAt(canvas, im[kB], px, ib, opacity);
    });

    // The side edges tile between the top and bottom corners; the clip spans the full width so
    // both columns fit in one pass.
    clipTo(canvas, saved, x, it, w, ib - it);
    c = clipY();
    forEachStep(it, ib, stepY, c.lo, c.hi, reachY({im[kL].get(), im[kR].get()}), [&](std::int64_t py) {
        drawAt(canvas, im[kL], x, py, opacity);
        drawAt(canvas, im[kR], ir, py, opacity);
    });

    // The centre tiles as a grid inside all four inner edges, with rows in the outer loop.
    clipTo(canvas, saved, il, it, ir - il, ib - it);
    const Reach cx = clipX(), cy = clipY();
    forEachStep(it, ib, stepY, cy.lo, cy.hi, reachY({im[kC].get()}), [&](std::int64_t py) {
        forEachStep(il, ir, stepX, cx.lo, cx.hi, reachX({im[kC].get()}),
                    [&](std::int64_t px) { drawAt(canvas, im[kC], px, py, opacity); });
    });

    // Without this restore, later drawing by the caller would stay cut to the centre area.
    canvas.setClipRect(saved);
}

bool TiledImageShape::hitTest(std::int32_t px, std::int32_t py, const Rect& rect) {
    if (!rect.containsPoint(px, py)) return false;
    // With an image missing the whole rectangle hits, but with a zero step nothing does.
    if (!hasAllImages()) return true;
    if (!canStep()) return false;
    const std::int64_t x = rect.x, y = rect.y;
    const std::int64_t il = x + ltWidth_, ir = x + rect.width - rtWidth_;
    const std::int64_t it = y + ltHeight_, ib = y + rect.height - lbHeight_;

    int row = 0, column = 0;
    std::int64_t localX = 0, localY = 0;
    // In the middle band the coordinate wraps by the step to find the pixel in the repeated piece.
    // Example: it 8, lHeight 16 and py 45 give localY (45-8)%16 = 5.
    if (py < it) row = 0, localY = py - y;
    else if (py < ib) row = 1, localY = (py - it) % lHeight_;
    else row = 2, localY = py - ib;
    if (px < il) column = 0, localX = px - x;
    else if (px < ir) column = 1, localX = (px - il) % tWidth_;
    else column = 2, localX = px - ir;

    // Rows top, middle, bottom by columns left, middle, right, matching the Piece names.
    static constexpr Piece cells[3][3] = {{kLT, kT, kRT}, {kL, kC, kR}, {kLB, kB, kRB}};
    return imageAlphaAt(images_[cells[row][column]].get(), saturateToInt32(localX), saturateToInt32(localY)) >=
           threshold_;
}

}  // namespace lumo::zaf
