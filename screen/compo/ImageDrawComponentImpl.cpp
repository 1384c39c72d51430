/*
 * Holds every setting twice, as a committed and a pending value, with one bit per pending change.
 * commitChanges copies the marked values that differ and rebuilds in dependence order: first the
 * effective matrix (the transform with a scale by the image's resolution ratio) and its 3x3
 * inverse, then the bounding box of the transformed source or hit rectangle, then opacity, which
 * reads the exactness the bounds found. Bounds and opacity reach the owner through
 * setPendingBounds and setOpaque. Drawing, source preparation and hit tests read only committed
 * state, and map owner pixels into the image through the inverse.
 */
#include "screen/compo/ImageDrawComponentImpl.h"

#include <algorithm>
#include <cmath>

#include "image/ImageBI.h"
#include "image/Saturate.h"
#include "render3d/raster/PolygonClipping.h"
#include "screen/compo/Component.h"
#include "screen/compo/TransformedImageDrawing.h"
#include "screen/screen2d/Canvas.h"

namespace lumo::imagecompo {
namespace {

// Keeps w undivided so the near-plane clip in updateBounds can cut the polygon before any
// division.
gl::HomogeneousPoint transformCorner(const gl::Matrix4& m, float x, float y) {
    const auto p = m.transformPoint(std::array{x, y});
    return {p[0], p[1], p[2], p[3]};
}

// Alpha of the pixel at image coordinates (x, y); 0 outside the image.
std::int32_t pixelAlpha(const image::Image& image, std::int32_t x, std::int32_t y) {
    // The sums are 64-bit, so adding the image's offset to an extreme int32 coordinate cannot wrap
    // before the range check.
    const std::int64_t rx = std::int64_t{x} + image.getOffsetX();
    const std::int64_t ry = std::int64_t{y} + image.getOffsetY();
    if (rx < 0 || ry < 0 || rx >= image.getWidth() || ry >= image.getHeight()) return 0;
    const auto px = static_cast<std::int32_t>(rx);
    const auto py = static_cast<std::int32_t>(ry);
    // Types without per-pixel alpha read as 255. ARGB reads the fourth byte of the pixel, and
    // indexed images read the top byte of the palette entry the pixel selects. Any other type
    // reads 0, which fails every positive threshold.
    switch (image.getType()) {
        case image::kImageTypeBRGB:
        case image::kImageTypeBS:
            return 255;
        case image::kImageTypeBARGB:
            return image.getPixelAddress(px, py)[3];
        case image::kImageTypeBI: {
            const auto& indexed = static_cast<const image::ImageBI&>(image);
            return static_cast<std::int32_t>(indexed.getPalette()[*image.getPixelAddress(px, py)] >> 24);
        }
        default:
            return 0;
    }
}

// Multiplies the row vector (x, y, 1) by the row-major 3x3 m0..m8, divides by the resulting w and
// rounds each coordinate with edgeToPixel; a zero w or a NaN coordinate yields the invalid
// default.
MappedPoint mapPoint(double x, double y, double m0, double m1, double m2, double m3, double m4, double m5,
                     double m6, double m7, double m8) {
    const double w = x * m2 + y * m5 + m8;
    if (w == 0.0) return {};
    const double px = (x * m0 + y * m3 + m6) / w;
    const double py = (x * m1 + y * m4 + m7) / w;
    if (std::isnan(px) || std::isnan(py)) return {};
    return {image::edgeToPixel(px), image::edgeToPixel(py), true};
}

}  // namespace

// The identity inverse lets mapFromParent work before the first commit, and it agrees with the
// identity matrix_.
ImageDrawComponentImpl::ImageDrawComponentImpl(Component* owner) : owner_(owner) {
    inverse_.valid = true;
    inverse_.m = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

ImageDrawComponentImpl::~ImageDrawComponentImpl() = default;

// Does nothing by default, for images whose pixels are already present.
void ImageDrawComponentImpl::prepareSource(const Rect&) {}

void ImageDrawComponentImpl::setImage(std::shared_ptr<image::Image> image) {
    // Setters only stage: nothing drawn, bounded or hit-tested changes until commitChanges.
    pendingImage_ = std::move(image);
    pendingChanges_ |= kChangeImage;
}

void ImageDrawComponentImpl::setBlendMode(std::int32_t mode) {
    pendingBlendMode_ = mode;
    pendingChanges_ |= kChangeBlendMode;
}

void ImageDrawComponentImpl::setAlpha(std::int32_t alpha) {
    pendingAlpha_ = alpha;
    pendingChanges_ |= kChangeAlpha;
}

void ImageDrawComponentImpl::setTransform(const gl::Matrix4& transform) {
    pendingTransform_ = transform;
    pendingChanges_ |= kChangeTransform;
}

void ImageDrawComponentImpl::setUseSourceRect(bool use) {
    pendingUseSourceRect_ = use;
    pendingChanges_ |= kChangeUseSourceRect;
}

void ImageDrawComponentImpl::setSourceRect(std::int32_t x, std::int32_t y, std::int32_t width,
                                           std::int32_t height) {
    // All four coordinate bits are marked, but the commit compares each part on its own, so
    // repeating the current rectangle rebuilds nothing.
    pendingSourceRect_ = Rect{x, y, width, height};
    pendingChanges_ |= kChangeSourceX | kChangeSourceY | kChangeSourceWidth | kChangeSourceHeight;
}

void ImageDrawComponentImpl::setSmoothing(std::int32_t smoothing) {
    pendingSmoothing_ = smoothing;
    pendingChanges_ |= kChangeSmoothing;
}

void ImageDrawComponentImpl::setDepthTest(bool on) {
    pendingDepthTest_ = on;
    pendingChanges_ |= kChangeDepthTest;
}

void ImageDrawComponentImpl::setSecondImage(std::shared_ptr<image::Image> image) {
    // Compared by pointer: passing the same shared image again marks nothing, so the next commit
    // skips the bounds rebuild.
    if (image != hitImage_) pendingChanges_ |= kChangeHitImage;
    hitImage_ = std::move(image);
}

bool ImageDrawComponentImpl::commitChanges() {
    const std::uint32_t bits = pendingChanges_;
    // With nothing staged, only the owner's own pending changes are committed. The qualified call
    // reaches Component's version, never an override that leads back here.
    if (bits == 0) return owner_->Component::applyPendingChanges();

    bool imageOrTransform = false;
    bool source = false;
    bool look = false;
    if (bits & kChangeImage) {
        // Unlike every other setting, a marked image rebuilds matrix, bounds and opacity even when
        // it is the same pointer.
        if (pendingImage_ != image_) image_ = pendingImage_;
        imageOrTransform = true;
    }
    if ((bits & kChangeTransform) && pendingTransform_ != transform_) {
        transform_ = pendingTransform_;
        imageOrTransform = true;
    }
    // Copies a pending value only when it differs and flags its group, so re-setting an equal
    // value costs no rebuild.
    auto take = [](auto& current, const auto& pending, bool& changed) {
        if (current != pending) {
            current = pending;
            changed = true;
        }
    };
    if (bits & kChangeUseSourceRect) take(useSourceRect_, pendingUseSourceRect_, source);
    if (bits & kChangeSourceX) take(sourceRect_.x, pendingSourceRect_.x, source);
    if (bits & kChangeSourceY) take(sourceRect_.y, pendingSourceRect_.y, source);
    if (bits & kChangeSourceWidth) take(sourceRect_.width, pendingSourceRect_.width, source);
    if (bits & kChangeSourceHeight) take(sourceRect_.height, pendingSourceRect_.height, source);
    if (bits & kChangeAlpha) take(alpha_, pendingAlpha_, look);
    if (bits & kChangeBlendMode) take(blendMode_, pendingBlendMode_, look);
    if (bits & kChangeSmoothing) take(smoothing_, pendingSmoothing_, look);
    if (bits & kChangeDepthTest) take(depthTest_, pendingDepthTest_, look);
    // A new hit image changes the area the bounds must cover, so it counts as a source change:
    // bounds and opacity rebuild, the matrix does not.
    if (bits & kChangeHitImage) source = true;

    // The order is required: updateBounds reads matrix_, and updateOpacity reads the exactRect_
    // that updateBounds sets. A lone alpha change reruns only updateOpacity.
    if (imageOrTransform) updateMatrix();
    if (imageOrTransform || source) updateBounds();
    if (imageOrTransform || source || look) updateOpacity();

    bool invalidated = owner_->Component::applyPendingChanges();
    // If the owner's commit invalidated nothing although a taken setting changed, the owner is
    // invalidated here, so every effective change repaints.
    if (!invalidated && (imageOrTransform || source || look)) {
        owner_->invalidate();
        invalidated = true;
    }
    pendingChanges_ = 0;
    return invalidated;
}

// Example: drawing bounds (0, 0, 100, 100) cut by a used source rectangle (50, 50, 100, 100) give
// (50, 50, 50, 50).
Rect ImageDrawComponentImpl::getSourceRect() const {
    if (!image_) return Rect{};
    Rect rect = image_->getDrawingBounds();
    if (useSourceRect_) intersectRects(rect, rect, sourceRect_);
    return rect;
}

// Compares the effective matrix, so an identity transform on an image with a non-unit resolution
// is not the identity here.
bool ImageDrawComponentImpl::isTransformIdentity() const { return matrix_ == gl::Matrix4::identity(); }

void ImageDrawComponentImpl::updateMatrix() {
    matrix_ = transform_;
    // Each ratio is divided in double before narrowing; a horizontal ratio of 1/2, for instance,
    // scales x by 0.5.
    if (image_ && !image_->getResolution().isUnit()) {
        const image::ResolutionRatio& r = image_->getResolution();
        const gl::Matrix4 scale = gl::Matrix4::makeScale(
            static_cast<float>(static_cast<double>(r.xNumerator) / r.xDenominator),
            static_cast<float>(static_cast<double>(r.yNumerator) / r.yDenominator), 1.0f, 1.0f);
        matrix_.multiply(scale, transform_);
    }
    const auto& e = matrix_.m;
    // Drops the z input row (elements 8 to 11) and the z output column (2, 6, 10, 14). For points
    // (x, y, 0, 1) neither affects x, y or w, so the 3x3 maps the plane like the full matrix.
    // mapFromParent refuses every point while the inverse is not valid.
    const Matrix3x3 m{e[0], e[1], e[3], e[4], e[5], e[7], e[12], e[13], e[15]};
    invertMatrix3x3(inverse_, m);
}

void ImageDrawComponentImpl::updateBounds() {
    // A hit image alone (nothing shown) still gives the area that takes clicks.
    Rect area = getSourceRect();
    bool replaced = false;
    if (hitImage_) {
        const Rect hit = hitImage_->getDrawingBounds();
        // A hit image not inside the shown area replaces that area outright, and bounds taken from
        // it are never marked exact.
        if (!area.containsRect(hit)) {
            area = hit;
            replaced = true;
        }
    }
    // Reset first, so an empty area or a polygon that cannot be projected leaves empty, inexact
    // bounds.
    bounds_ = Rect{};
    exactRect_ = false;
    if (!area.isEmpty()) {
        const float x0 = static_cast<float>(area.x);
        const float y0 = static_cast<float>(area.y);
        const float x1 = static_cast<float>(area.right());
        const float y1 = static_cast<float>(area.bottom());
        // The corners go round the rectangle in order, as a polygon clip needs; clipping against
        // the near plane may add vertices, hence room for eight.
        const gl::HomogeneousPoint corners[4] = {transformCorner(matrix_, x0, y0), transformCorner(matrix_, x1, y0),
                                                 transformCorner(matrix_, x1, y1), transformCorner(matrix_, x0, y1)};
        gl::HomogeneousPoint clipped[8];
        const gl::HomogeneousPoint* end = gl::clipPolygonNear(corners, corners + 4, clipped, clipped + 8);
        const auto count = static_cast<std::int32_t>(end - clipped);
        // Fewer than three vertices means the whole quad was clipped away.
        if (count >= 3) {
            std::int32_t px[8];
            std::int32_t py[8];
            bool nearGrid = true;
            bool finite = true;
            for (std::int32_t i = 0; i < count; ++i) {
                const double w = clipped[i].w;
                const double vx = clipped[i].x / w;
                const double vy = clipped[i].y / w;
                if (w == 0.0 || std::isnan(vx) || std::isnan(vy)) {
                    finite = false;
                    break;
                }
                px[i] = image::edgeToPixel(vx);
                py[i] = image::edgeToPixel(vy);
                // nearGrid stays true only if every projected vertex lies within 0.499 of the
                // value it rounds to.
                if (std::abs(vx - px[i]) > 0.499 || std::abs(vy - py[i]) > 0.499) nearGrid = false;
            }
            if (finite) {
                // The extremes are kept in 64 bits, and the sizes saturate to int32. Example:
                // vertex x values -5 and 10 give left -5 and width 15.
                std::int64_t left = px[0], right = px[0], top = py[0], bottom = py[0];
                for (std::int32_t i = 1; i < count; ++i) {
                    left = std::min<std::int64_t>(left, px[i]);
                    right = std::max<std::int64_t>(right, px[i]);
                    top = std::min<std::int64_t>(top, py[i]);
                    bottom = std::max<std::int64_t>(bottom, py[i]);
                }
                bounds_ = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                               saturateToInt32(right - left), saturateToInt32(bottom - top)};
                if (count == 4 && nearGrid && !replaced) {
                    // Twice the signed area by cross products, and every edge
                    // along an axis: then the quad is the box itself.
                    std::int64_t twiceArea = 0;
                    bool axisAligned = true;
                    for (std::int32_t i = 0; i < 4; ++i) {
                        const std::int32_t j = (i + 1) % 4;
                        twiceArea += std::int64_t{px[i]} * py[j] - std::int64_t{px[j]} * py[i];
                        if (px[i] != px[j] && py[i] != py[j]) axisAligned = false;
                    }
                    // Example: the identity over (0, 0, 10, 5) gives vertices (0,0), (10,0),
                    // (10,5), (0,5) and cross products 0 + 50 + 50 + 0 = 100 = 2 * 10 * 5, so the
                    // bounds are exact.
                    exactRect_ = axisAligned && std::abs(twiceArea) == 2 * (right - left) * (bottom - top);
                }
            }
        }
    }
    // Passed on even when empty.
    owner_->setPendingBounds(bounds_);
}

void ImageDrawComponentImpl::updateOpacity() {
    // Opaque needs full alpha, blend mode 0, exact bounds, an image and no depth test, and then an
    // image type without per-pixel alpha.
    bool opaque = alpha_ >= 255 && blendMode_ == 0 && exactRect_ && image_ && !depthTest_;
    if (opaque) {
        const std::int32_t type = image_->getType();
        opaque = type == image::kImageTypeBRGB || type == image::kImageTypeBI || type == image::kImageTypeBS;
    }
    owner_->setOpaque(opaque);
}

MappedPoint ImageDrawComponentImpl::mapFromParent(std::int32_t x, std::int32_t y) const {
    if (!inverse_.valid) return {};
    const auto& m = inverse_.m;
    // Maps the pixel centre, x + 0.5 and y + 0.5, not its corner.
    return mapPoint(x + 0.5, y + 0.5, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

MappedPoint ImageDrawComponentImpl::mapToParent(std::int32_t x, std::int32_t y) const {
    const auto& e = matrix_.m;
    // Uses the same nine elements of the 4x4 that updateMatrix inverts.
    return mapPoint(x + 0.5, y + 0.5, e[0], e[1], e[3], e[4], e[5], e[7], e[12], e[13], e[15]);
}

void ImageDrawComponentImpl::draw(screen2d::Canvas& canvas) {
    image::ImageBitmap* target = canvas.getImage();
    const Rect source = getSourceRect();
    if (!image_ || !target || source.isEmpty()) return;
    // A band canvas leaves preparation to the earlier preparePaint pass; any other canvas is
    // prepared here, just before drawing.
    if (!canvas.isBand()) prepareDraw(canvas);
    gl::DepthBuffer* depth = depthTest_ ? &canvas.getDepthBufferForFrame() : nullptr;
    // Alpha is clamped to 0..255, and only smoothing value 1 turns smoothing on.
    drawTransformedImage(target, image_.get(), matrix_, source, std::clamp(alpha_, 0, 255), blendMode_,
                         smoothing_ == 1, depth);
}

void ImageDrawComponentImpl::prepareDraw(screen2d::Canvas& canvas) {
    const image::ImageBitmap* target = canvas.getImage();
    const Rect source = getSourceRect();
    if (!image_ || !target || source.isEmpty()) return;

    // The part of the image the visible area samples, with a margin for
    // filtering and rounding; the whole source where a corner cannot be mapped.
    Rect area;
    // The clip rectangle is in target pixels; shifting it by minus the offset puts it in the
    // owner's coordinates so it can meet the bounds.
    intersectRects(area, target->getClipRect().translated(-std::int64_t{target->getOffsetX()},
                                                          -std::int64_t{target->getOffsetY()}),
                   bounds_);
    Rect needed;
    if (!area.isEmpty()) {
        // These are the inclusive last column and row, so each corner maps a pixel centre inside
        // the area.
        const std::int32_t right = saturateToInt32(area.right() - 1);
        const std::int32_t bottom = saturateToInt32(area.bottom() - 1);
        const MappedPoint corners[4] = {mapFromParent(area.x, area.y), mapFromParent(right, area.y),
                                        mapFromParent(right, bottom), mapFromParent(area.x, bottom)};
        bool valid = true;
        std::int64_t left = corners[0].x, top = corners[0].y, maxX = corners[0].x, maxY = corners[0].y;
        for (const MappedPoint& p : corners) {
            valid = valid && p.valid;
            left = std::min<std::int64_t>(left, p.x);
            top = std::min<std::int64_t>(top, p.y);
            maxX = std::max<std::int64_t>(maxX, p.x);
            maxY = std::max<std::int64_t>(maxY, p.y);
        }
        // An unmappable corner leaves the sampled area unknown, so the whole source is prepared.
        if (!valid) {
            needed = source;
        } else {
            constexpr std::int64_t kMargin = 16;
            // Example: corners mapping to x 10..20 give x -6 and width 20 - 10 + 1 + 32 = 43.
            needed = Rect{saturateToInt32(left - kMargin), saturateToInt32(top - kMargin),
                          saturateToInt32(maxX - left + 1 + 2 * kMargin), saturateToInt32(maxY - top + 1 + 2 * kMargin)};
        }
    }
    // Called even when the visible area is empty, with an empty rectangle.
    prepareSource(needed);
    // Called only for its effect, so the frame's depth buffer exists before draw.
    if (depthTest_) canvas.getDepthBufferForFrame();
}

bool ImageDrawComponentImpl::acceptsImagePoint(std::int32_t x, std::int32_t y) const {
    // A zero threshold, or having neither a shown nor a hit image, accepts every point.
    if (hitAlphaThreshold_ == 0 || (!image_ && !hitImage_)) return true;
    // The hit image, when present, is read through the same inverse as the shown image.
    const image::Image* target = hitImage_ ? hitImage_.get() : image_.get();
    const MappedPoint p = mapFromParent(x, y);
    // An unmappable point reads as alpha 0.
    const std::int32_t alpha = p.valid ? pixelAlpha(*target, p.x, p.y) : 0;
    return alpha >= hitAlphaThreshold_;
}

}  // namespace lumo::imagecompo
