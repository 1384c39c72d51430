// The same-size, stretched and masked drawing entry points of ImageBitmap:
// offsets, clipping, the early returns, then one record for the dispatch.

#include <algorithm>
#include <limits>

#include "image/ClipFunctions.h"
#include "image/ImageBS.h"
#include "image/ImageBitmap.h"
#include "image/draw/DrawDispatch.h"

namespace lumo::image {
namespace {

// Checks that a coordinate computed in 64 bits can be passed back as a 32-bit argument without
// wrapping.
bool fitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The copy rule, then the record.
void blit(ImageBitmap* target, DrawOp op, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
          std::int32_t sy, std::int32_t w, std::int32_t h, BlitParams params) {
    // clipBlit adjusts dx, dy, sx, sy, w and h in place. It adds each image's offset, cuts the
    // rectangle to the target's clip rectangle and to the source, and moves the target and source
    // positions together. It returns false when nothing remains, so the record always carries raw
    // coordinates already inside both images.
    if (source == nullptr || !clipBlit(*target, *source, dx, dy, sx, sy, w, h)) return;
    params.target = target;
    params.source = source;
    params.dx = dx;
    params.dy = dy;
    params.sx = sx;
    params.sy = sy;
    params.width = w;
    params.height = h;
    // dispatchBlit picks the routine for the op and the pair of formats. A pair without a routine
    // leaves the target unchanged.
    dispatchBlit(op, params);
}

// Every other field keeps its default, and blit fills in the images and the rectangle.
BlitParams withOpacity(std::int32_t opacity) {
    BlitParams p;
    p.opacity = opacity;
    return p;
}

}  // namespace

void ImageBitmap::drawImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h) {
    blit(this, DrawOp::Draw, source, dx, dy, sx, sy, w, h, withOpacity(255));
}

void ImageBitmap::drawImageOpacity(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                   std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t opacity) {
    // Any opacity above 254 is opaque and takes the plain draw. An opacity of 0 or less returns
    // before any clipping.
    if (opacity > 254) return drawImage(source, dx, dy, sx, sy, w, h);
    if (opacity <= 0) return;
    blit(this, DrawOp::Draw, source, dx, dy, sx, sy, w, h, withOpacity(opacity));
}

void ImageBitmap::drawImageTinted(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                  std::int32_t sy, std::int32_t w, std::int32_t h, ColorARGB color) {
    // A colour with alpha 0 tints nothing, so it becomes a plain draw. Otherwise the whole colour
    // travels in the value field.
    if ((color >> 24) == 0) return drawImage(source, dx, dy, sx, sy, w, h);
    BlitParams p;
    p.value = color;
    blit(this, DrawOp::DrawTinted, source, dx, dy, sx, sy, w, h, p);
}

void ImageBitmap::addImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h) {
    blit(this, DrawOp::Add, source, dx, dy, sx, sy, w, h, withOpacity(255));
}

void ImageBitmap::addImageOpacity(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                  std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t opacity) {
    if (opacity > 254) return addImage(source, dx, dy, sx, sy, w, h);
    if (opacity <= 0) return;
    blit(this, DrawOp::Add, source, dx, dy, sx, sy, w, h, withOpacity(opacity));
}

void ImageBitmap::copyImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h) {
    blit(this, DrawOp::Copy, source, dx, dy, sx, sy, w, h, withOpacity(255));
}

void ImageBitmap::copyImageKeepAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                     std::int32_t sy, std::int32_t w, std::int32_t h) {
    blit(this, DrawOp::CopyKeepAlpha, source, dx, dy, sx, sy, w, h, withOpacity(255));
}

void ImageBitmap::copyImageAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                 std::int32_t sy, std::int32_t w, std::int32_t h) {
    // The unscaled case: alpha times 255 / 255.
    copyImageScaleAlpha(source, dx, dy, sx, sy, w, h, 255);
}

void ImageBitmap::copyImageScaleAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                      std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t opacity) {
    // Opacity 0 or less on a 32-bit target zeroes the rectangle through setRect. setRect clips it
    // like a fill, to the clip rectangle only, not to the source, and needs no source at all.
    // Other formats pass the opacity on unchanged.
    if (opacity <= 0 && getType() == kImageTypeBARGB) return setRect(dx, dy, w, h, 0);
    blit(this, DrawOp::CopyScaleAlpha, source, dx, dy, sx, sy, w, h, withOpacity(opacity));
}

void ImageBitmap::copyScaleAlphaRaw(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                    std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t opacity) {
    // No clipping happens here: callers pass raw rectangles already inside the clip rectangle and
    // the source. The bands built in copyMaskedImpl can be empty, and this check drops them.
    if (w <= 0 || h <= 0) return;
    // The same zeroing rule as copyImageScaleAlpha, applied to the raw rectangle.
    if (opacity <= 0 && getType() == kImageTypeBARGB) return setRectRaw(dx, dy, w, h, 0);
    BlitParams p = withOpacity(opacity);
    p.target = this;
    p.source = source;
    p.dx = dx;
    p.dy = dy;
    p.sx = sx;
    p.sy = sy;
    p.width = w;
    p.height = h;
    dispatchBlit(DrawOp::CopyScaleAlpha, p);
}

void ImageBitmap::copyImagePatterned(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                     std::int32_t sy, std::int32_t w, std::int32_t h, std::uint32_t pattern) {
    BlitParams p;
    // The 32-bit pattern travels in the value field.
    p.value = pattern;
    blit(this, DrawOp::CopyPatterned, source, dx, dy, sx, sy, w, h, p);
}

void ImageBitmap::drawThresholdRamp(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                    std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t low,
                                    std::int32_t high, std::int32_t lower, std::int32_t upper) {
    BlitParams p;
    p.ramp[0] = low;
    p.ramp[1] = high;
    p.ramp[2] = lower;
    p.ramp[3] = upper;
    blit(this, DrawOp::ThresholdRamp, source, dx, dy, sx, sy, w, h, p);
}

namespace {

void stretchDraw(ImageBitmap* target, DrawOp op, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                 std::int32_t dh, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                 std::int32_t opacity) {
    StretchParams p;
    // clipStretch also receives p.left, p.top, p.right and p.bottom, which it sets along with the
    // clipping. False means nothing is left to draw.
    if (source == nullptr ||
        !clipStretch(*target, *source, dx, dy, dw, dh, sx, sy, sw, sh, p.left, p.top, p.right, p.bottom)) {
        return;
    }
    p.target = target;
    p.source = source;
    p.dx = dx;
    p.dy = dy;
    p.dw = dw;
    p.dh = dh;
    p.sx = sx;
    p.sy = sy;
    p.sw = sw;
    p.sh = sh;
    // The opacity is passed as given. The callers have already dropped 0 or less, and
    // copyImageStretched always passes 255.
    p.opacity = opacity;
    dispatchStretch(op, p);
}

}  // namespace

void ImageBitmap::drawImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                                     std::int32_t dh, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                                     std::int32_t sh, std::int32_t opacity) {
    // Equal sizes need no scaling, so they take the same-size draw, which applies the opacity
    // rules itself. Example: a 20 x 10 source onto a 20 x 10 target goes to drawImageOpacity.
    if (sw == dw && sh == dh) return drawImageOpacity(source, dx, dy, sx, sy, dw, dh, opacity);
    if (opacity <= 0) return;
    stretchDraw(this, DrawOp::Stretch, source, dx, dy, dw, dh, sx, sy, sw, sh, opacity);
}

void ImageBitmap::addImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                                    std::int32_t dh, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                                    std::int32_t opacity) {
    if (sw == dw && sh == dh) return addImageOpacity(source, dx, dy, sx, sy, dw, dh, opacity);
    if (opacity <= 0) return;
    stretchDraw(this, DrawOp::AddStretch, source, dx, dy, dw, dh, sx, sy, sw, sh, opacity);
}

void ImageBitmap::copyImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                                     std::int32_t dh, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                                     std::int32_t sh) {
    // Equal sizes go to drawImage, which composites at opacity 255.
    if (sw == dw && sh == dh) return drawImage(source, dx, dy, sx, sy, dw, dh);
    stretchDraw(this, DrawOp::CopyStretch, source, dx, dy, dw, dh, sx, sy, sw, sh, 255);
}

namespace {

void transformDraw(ImageBitmap* target, DrawOp op, const Image* source, const Matrix3x3& matrix, std::int32_t sx,
                   std::int32_t sy, std::int32_t sw, std::int32_t sh, std::int32_t opacity) {
    // Transforms read only bitmap sources. A null source, a source that is not a bitmap, or
    // opacity 0 or less draws nothing.
    if (opacity <= 0 || source == nullptr || !source->isBitmap()) return;
    TransformParams p;
    // prepare works out the mapping from the matrix and the source rectangle against this target.
    // False leaves the target unchanged.
    if (!p.setup.prepare(*target, *source, matrix, sx, sy, sw, sh)) return;
    p.target = target;
    p.source = source;
    p.opacity = opacity;
    dispatchTransform(op, p);
}

}  // namespace

void ImageBitmap::drawImageTransformed(const Image* source, const Matrix3x3& matrix, std::int32_t sx, std::int32_t sy,
                                       std::int32_t sw, std::int32_t sh, std::int32_t opacity) {
    transformDraw(this, DrawOp::Transform, source, matrix, sx, sy, sw, sh, opacity);
}

void ImageBitmap::addImageTransformed(const Image* source, const Matrix3x3& matrix, std::int32_t sx, std::int32_t sy,
                                      std::int32_t sw, std::int32_t sh, std::int32_t opacity) {
    transformDraw(this, DrawOp::AddTransform, source, matrix, sx, sy, sw, sh, opacity);
}

void ImageBitmap::copyImageMasked(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                  std::int32_t sy, std::int32_t w, std::int32_t h, const Image* mask,
                                  std::int32_t opacity, std::int32_t mx, std::int32_t my) {
    // Length 0 with a null table means the mask values are used as they are.
    copyMaskedImpl(source, dx, dy, sx, sy, w, h, mask, opacity, mx, my, 0, nullptr);
}

void ImageBitmap::copyImageMaskedRange(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                       std::int32_t sy, std::int32_t w, std::int32_t h, const Image* mask,
                                       std::int32_t opacity, std::int32_t mx, std::int32_t my, std::int32_t length,
                                       const std::uint8_t* table) {
    // A non-positive length or a null table drops both, so the routine never sees a table without
    // a usable length. A length above 256 is passed on as it is.
    if (length <= 0 || table == nullptr) length = 0, table = nullptr;
    copyMaskedImpl(source, dx, dy, sx, sy, w, h, mask, opacity, mx, my, length, table);
}

// The parts of the rectangle outside the mask image are copied at the
// opacity (bands above and below at full width, then left and right between
// them); the part under the mask goes to the masked routine.
void ImageBitmap::copyMaskedImpl(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                 std::int32_t sy, std::int32_t w, std::int32_t h, const Image* mask,
                                 std::int32_t opacity, std::int32_t mx, std::int32_t my, std::int32_t length,
                                 const std::uint8_t* table) {
    if (source == nullptr) return;
    // Without an 8-bit mask, the whole rectangle is copied at the opacity, which
    // copyImageScaleAlpha takes unclamped.
    if (mask == nullptr || mask->getType() != kImageTypeBS) {
        return copyImageScaleAlpha(source, dx, dy, sx, sy, w, h, opacity);
    }
    // Clamped so that the bands and the masked routine share one opacity in 0..255. When it is 0,
    // the bands of a 32-bit target are zeroed.
    opacity = std::clamp(opacity, 0, 255);
    // clipBlit moves dx and sx by the same amount; the mask position follows.
    const std::int64_t startX = std::int64_t{dx} + offsetX_, startY = std::int64_t{dy} + offsetY_;
    if (!clipBlit(*this, *source, dx, dy, sx, sy, w, h)) return;
    // maskX is the mask's raw column under target raw column dx, found by adding the clipping
    // shift dx - startX. Example: no target offset, dx 5 clipped to 8, mx 2 and mask offset 0 give
    // maskX = 2 + 0 + 3 = 5.
    const std::int64_t maskX = std::int64_t{mx} + mask->getOffsetX() + (dx - startX);
    const std::int64_t maskY = std::int64_t{my} + mask->getOffsetY() + (dy - startY);
    // The mask image's extent in target coordinates, cut to the rectangle.
    const std::int64_t left = std::clamp<std::int64_t>(dx - maskX, dx, std::int64_t{dx} + w);
    const std::int64_t right = std::clamp<std::int64_t>(dx - maskX + mask->getWidth(), left, std::int64_t{dx} + w);
    const std::int64_t top = std::clamp<std::int64_t>(dy - maskY, dy, std::int64_t{dy} + h);
    const std::int64_t bottom = std::clamp<std::int64_t>(dy - maskY + mask->getHeight(), top, std::int64_t{dy} + h);
    // Each band copies at the opacity, with the source position moved by the band's distance from
    // (dx, dy). Every value lies inside the clipped rectangle, so the casts do not wrap.
    const auto part = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        copyScaleAlphaRaw(source, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                          static_cast<std::int32_t>(sx + (x0 - dx)), static_cast<std::int32_t>(sy + (y0 - dy)),
                          static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0), opacity);
    };
    const std::int64_t x1 = std::int64_t{dx} + w, y1 = std::int64_t{dy} + h;
    // The mask covers none of the rectangle, so all of it is copied at the opacity.
    if (left >= right || top >= bottom) return part(dx, dy, x1, y1);
    // The top and bottom bands span the full width, and the left and right bands cover only the
    // rows between them, so no pixel is written twice. Empty bands return early in
    // copyScaleAlphaRaw.
    part(dx, dy, x1, top);
    part(dx, bottom, x1, y1);
    part(dx, top, left, bottom);
    part(right, top, x1, bottom);
    // The mask position of the covered part's corner must fit in 32 bits. If it does not, the
    // covered part stays undrawn after the bands.
    if (!fitsInt32(maskX + (left - dx)) || !fitsInt32(maskY + (top - dy))) return;
    BlitParams p;
    p.target = this;
    p.source = source;
    p.dx = static_cast<std::int32_t>(left);
    p.dy = static_cast<std::int32_t>(top);
    p.sx = static_cast<std::int32_t>(sx + (left - dx));
    p.sy = static_cast<std::int32_t>(sy + (top - dy));
    p.width = static_cast<std::int32_t>(right - left);
    p.height = static_cast<std::int32_t>(bottom - top);
    // The type check above makes this cast hold.
    p.mask = static_cast<const ImageBS*>(mask);
    // The mask position of (left, top). Example continued: 5 + (8 - 8) = 5.
    p.mx = static_cast<std::int32_t>(maskX + (left - dx));
    p.my = static_cast<std::int32_t>(maskY + (top - dy));
    p.table = table;
    p.tableLength = length;
    dispatchBlit(DrawOp::CopyMasked, p);
}

void ImageBitmap::drawImageAt(const Image* source, std::int32_t x, std::int32_t y, std::int32_t opacity) {
    if (source == nullptr) return;
    // Subtracting the source offset puts the source's drawing origin on (x, y). Setting sx to
    // minus the offset makes clipBlit's addition of the source offset land on raw column 0.
    // Example: offset (4, 2) at (10, 10) gives dx 6, dy 8, sx -4, sy -2, so the raw source is read
    // from (0, 0).
    const std::int64_t dx = std::int64_t{x} - source->getOffsetX(), dy = std::int64_t{y} - source->getOffsetY();
    const std::int64_t sx = -std::int64_t{source->getOffsetX()}, sy = -std::int64_t{source->getOffsetY()};
    // The coordinates are computed in 64 bits, and any value outside the 32-bit range draws
    // nothing.
    if (!fitsInt32(dx) || !fitsInt32(dy) || !fitsInt32(sx) || !fitsInt32(sy)) return;
    drawImageOpacity(source, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                     static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy), source->getWidth(),
                     source->getHeight(), opacity);
}

}  // namespace lumo::image
