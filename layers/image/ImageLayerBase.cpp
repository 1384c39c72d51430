/*
 * Base for image-based layers. Property writes collect as pending values, and one update applies
 * them: it sets the draw and hit settings, reruns the filter sequence when the source or a filter
 * changed, and rebuilds the transform matrix only when something it depends on changed. The
 * affine, free-corner and 3D transforms are all held as members, and current_ points at the
 * attached one, or is null for none. Indices at or past kCount belong to the filter sequence and
 * go straight to it. Geometry helpers derive the source bounds and the largest on-screen size of
 * one source pixel.
 */
#include "layers/image/ImageLayerBase.h"

#include <algorithm>
#include <cmath>

#include "image/Saturate.h"
#include "image/cache/ImageResourceCache.h"
#include "layers/filter/FilterFactory.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerValueConversions.h"

namespace tov {
namespace {

using lumo::gl::Matrix4;
namespace p = imageprop;

// A point through a matrix, divided by w where w is not 1.
std::array<double, 2> project(const Matrix4& m, double x, double y) {
    // The matrix takes floats, and z 0 places the point on the layer's plane.
    const auto q = m.transformPoint(static_cast<float>(x), static_cast<float>(y), 0.0f);
    double px = q[0];
    double py = q[1];
    // A w of exactly 1, as an affine matrix gives, is left undivided.
    if (q[3] != 1.0f) {
        px /= q[3];
        py /= q[3];
    }
    return {px, py};
}

}  // namespace

ImageLayerBase::ImageLayerBase(const SecReader& resources, Camera3DManager* cameras)
    : resources_(resources), transform3D_(cameras), filters_(std::make_unique<imagefilter::FilterSequence>()) {
    // Image layers take no input and let the mouse pass through.
    setInputEnabled(false);
    setMouseTransparent(true);
    // Affine is the starting mode; the destructor detaches whichever mode is current at the end.
    current_ = &affine_;
    current_->attach(*this);
}

ImageLayerBase::~ImageLayerBase() {
    if (current_) current_->detach();
}

// ---- Properties ----

float* ImageLayerBase::floatParameter(int index, const ImageTransformBase** owner) {
    *owner = &affine_;
    // Maps a property index to the float that stores it and reports through owner which transform
    // holds it. Affine parameters are matched one by one, while the free corners and the 3D groups
    // are index ranges.
    switch (index) {
        case p::kSx: return &affine_.scaleX;
        case p::kSy: return &affine_.scaleY;
        case p::kSox: return &affine_.originX;
        case p::kSoy: return &affine_.originY;
        case p::kAngle: return &affine_.angle;
        case p::kMoveX: return &affine_.moveX;
        case p::kMoveY: return &affine_.moveY;
        case p::kLocalX: return &affine_.localX;
        case p::kLocalY: return &affine_.localY;
        case p::kSkx: return &affine_.skewX;
        case p::kSky: return &affine_.skewY;
        default: break;
    }
    if (index >= p::kP0x && index <= p::kP3y) {
        *owner = &free_;
        // The corners are stored flat in index order, e.g. kP0x + 5 is corners[5].
        return &free_.corners[static_cast<std::size_t>(index - p::kP0x)];
    }
    if (index >= p::kX3d && index < p::kAutoOrient) {
        *owner = &transform3D_;
        Vector3Params* groups[] = {&transform3D_.position, &transform3D_.move,     &transform3D_.local,
                                   &transform3D_.origin,   &transform3D_.scale,    &transform3D_.rotation,
                                   &transform3D_.orientation};
        // Each 3D group spans three consecutive indices (x, y, z), so kX3d + 7 is group 2 (local),
        // component y.
        Vector3Params& v = *groups[(index - p::kX3d) / 3];
        switch ((index - p::kX3d) % 3) {
            case 0: return &v.x;
            case 1: return &v.y;
            default: return &v.z;
        }
    }
    *owner = nullptr;
    // owner is set to null along with the result, so callers see that no transform holds this
    // index.
    return nullptr;
}

double ImageLayerBase::getProperty(int index) {
    // Filter properties are read live, as 0 when no filter claims the index.
    if (index >= p::kCount) return filters_->getProperty(index).value_or(0);
    // Pending values take precedence over applied state, so a write reads back before the update.
    if (pending_.has(index)) return pending_.valueOr(index, 0.0);
    if (const std::optional<double> common = commonComponentProperty(*this, index)) return *common;
    const ImageTransformBase* owner = nullptr;
    // A transform parameter is read from its own mode even while another mode is current.
    if (const float* parameter = floatParameter(index, &owner)) return *parameter;
    const lumo::Rect& clip = getSourceClipRect();
    switch (index) {
        // The base keeps no image index of its own.
        case p::kImage: return -1.0;
        case p::kBlendMode: return getBlendMode();
        case p::kOpacity: return fromOpacityByte(getAlpha());
        case p::kHitOpacity: return fromOpacityByte(getHitAlphaThreshold());
        case p::kHitImage: return hitImageIndex_;
        case p::kSrcClipEnabled: return isSourceRectUsed() ? 1.0 : 0.0;
        case p::kSrcClipX: return clip.x;
        case p::kSrcClipY: return clip.y;
        case p::kSrcClipW: return clip.width;
        case p::kSrcClipH: return clip.height;
        case p::kInterpolationMode: return getSmoothing();
        case p::kTransformKind: return transformKind_;
        case p::kCameraId: return transform3D_.cameraId();
        case p::kAutoOrient: return transform3D_.autoOrient;
        case p::kAutoZEnabled: return transform3D_.autoZEnabled;
        case p::kAutoZMin: return transform3D_.autoZMin;
        case p::kAutoZMax: return transform3D_.autoZMax;
        case p::kDepthTestEnabled: return getDepthTest() ? 1.0 : 0.0;
        default: return 0.0;
    }
}

void ImageLayerBase::setProperty(int index, double value) {
    if (index >= p::kCount) {
        // Filter properties skip the pending set and take effect at once, saturated to int32.
        filters_->setProperty(index, lumo::image::saturateToInt32(value));
    } else {
        // Every other property waits for applyProperties.
        pending_.set(index, value);
    }
}

bool ImageLayerBase::update() {
    applyProperties();
    return true;
}

const LayerPropertyInfo* ImageLayerBase::propertyInfo(int index) const {
    if (index >= p::kCount) return filters_->propertyInfo(index);
    return imageLayerPropertyInfo(index);
}

// ---- The update ----

void ImageLayerBase::applyDrawSettings() {
    // Each draw setting changes only if it was written since the last update, with doubles floored
    // to ints.
    if (pending_.has(p::kBlendMode)) setBlendMode(floorToInt32(pending_.valueOr(p::kBlendMode, 0)));
    if (pending_.has(p::kOpacity)) setAlpha(toOpacityByte(pending_.valueOr(p::kOpacity, 1)));
    if (pending_.has(p::kSrcClipEnabled)) setUseSourceRect(pending_.valueOr(p::kSrcClipEnabled, 0) != 0.0);
    const lumo::Rect& clip = getSourceClipRect();
    // Unwritten clip fields keep their current values, so writing only the clip's x moves the clip
    // without resizing it.
    const auto clipValue = [this](int index, std::int32_t current) {
        return pending_.has(index) ? floorToInt32(pending_.valueOr(index, 0)) : current;
    };
    if (pending_.has(p::kSrcClipX) || pending_.has(p::kSrcClipY) || pending_.has(p::kSrcClipW) ||
        pending_.has(p::kSrcClipH))
        setSourceRect(clipValue(p::kSrcClipX, clip.x), clipValue(p::kSrcClipY, clip.y),
                      clipValue(p::kSrcClipW, clip.width), clipValue(p::kSrcClipH, clip.height));
    if (pending_.has(p::kInterpolationMode)) setSmoothing(floorToInt32(pending_.valueOr(p::kInterpolationMode, 0)));
    if (pending_.has(p::kDepthTestEnabled)) setDepthTest(pending_.valueOr(p::kDepthTestEnabled, 0) != 0.0);
}

void ImageLayerBase::applyHitSettings() {
    if (pending_.has(p::kHitOpacity)) setHitAlphaThreshold(toOpacityByte(pending_.valueOr(p::kHitOpacity, 0)));
    if (pending_.has(p::kHitImage)) {
        const std::int32_t index = floorToInt32(pending_.valueOr(p::kHitImage, -1));
        setSecondImage(getImageResource(index, &resources_));
        // The index is kept so that getProperty can report it.
        hitImageIndex_ = index;
    }
}

// The filter sequence receives the unfiltered source, and its output becomes the drawn image.
void ImageLayerBase::applyFilteredImage() { setImage(filters_->apply(source_)); }

ImageTransformBase* ImageLayerBase::transformOf(std::int32_t kind) {
    switch (kind) {
        case kTransformNone: return nullptr;
        case kTransformFree: return &free_;
        case kTransform3D: return &transform3D_;
        // Any kind other than none, free or 3D selects affine, while transformKind_ keeps the raw
        // value.
        default: return &affine_;
    }
}

void ImageLayerBase::setTransformKind(std::int32_t kind) {
    // The old mode is detached first so that only one mode is attached at a time; the none kind
    // leaves current_ null.
    if (current_) current_->detach();
    transformKind_ = kind;
    current_ = transformOf(kind);
    if (current_) current_->attach(*this);
}

bool ImageLayerBase::storeTransformParameter(int index, double value) {
    const ImageTransformBase* owner = nullptr;
    bool changed = false;
    if (float* parameter = floatParameter(index, &owner)) {
        const auto f = static_cast<float>(value);
        // Written as !(f == old) so that a NaN always counts as a change.
        changed = !(f == *parameter);
        *parameter = f;
    } else {
        owner = &transform3D_;
        std::int32_t* field = index == p::kAutoOrient     ? &transform3D_.autoOrient
                              : index == p::kAutoZEnabled ? &transform3D_.autoZEnabled
                              : index == p::kAutoZMin     ? &transform3D_.autoZMin
                                                          : &transform3D_.autoZMax;
        // The integer 3D fields are saturated to int32.
        const std::int32_t whole = lumo::image::saturateToInt32(value);
        changed = whole != *field;
        *field = whole;
    }
    // Changing a mode that is not current stores the value but needs no new matrix.
    return changed && owner == current_;
}

// With no transform mode, the layer is drawn untransformed.
Matrix4 ImageLayerBase::currentMatrix() { return current_ ? current_->computeMatrix(*this) : Matrix4::identity(); }

void ImageLayerBase::applyProperties() {
    // Steps run in a fixed order: common, draw and hit settings, then the image, then the
    // transform, then a single commit.
    setCommonLayerProperties(pending_, *this);
    applyDrawSettings();
    applyHitSettings();

    const bool sourceChanged = sourceChanged_;
    if (sourceChanged_ || filters_->isChanged()) applyFilteredImage();

    // The free and 3D transforms depend on the source's bounds.
    bool recompute = sourceChanged && (current_ == &free_ || current_ == &transform3D_);
    if (pending_.has(p::kTransformKind)) {
        const std::int32_t kind = floorToInt32(pending_.valueOr(p::kTransformKind, 0));
        if (kind != transformKind_) {
            // Switching modes always needs a new matrix, even if the new mode's parameters are
            // unchanged.
            setTransformKind(kind);
            recompute = true;
        }
    }
    for (int index = p::kSx; index < p::kCount; ++index) {
        if (!pending_.has(index)) continue;
        // This skips the indices strictly between kAngle and kMoveX, the kind handled above and
        // the depth test, which is a draw setting.
        if ((index > p::kAngle && index < p::kMoveX) || index == p::kTransformKind || index == p::kDepthTestEnabled)
            continue;
        if (index == p::kCameraId) {
            const std::int32_t id = floorToInt32(pending_.valueOr(index, 0));
            if (id != transform3D_.cameraId()) {
                transform3D_.setCameraId(id);
                // A new camera needs a new matrix only while 3D is current.
                recompute = recompute || current_ == &transform3D_;
            }
            continue;
        }
        if (storeTransformParameter(index, pending_.valueOr(index, 0))) recompute = true;
    }
    // setTransform runs once per update, however many parameters changed.
    if (recompute) setTransform(currentMatrix());

    commitChanges();
    // The flags and pending values are cleared only after the commit, so the next update starts
    // with nothing pending.
    sourceChanged_ = false;
    pending_.clear();
    filters_->clearChanged();
}

// ---- Geometry ----

Matrix4 ImageLayerBase::transformMatrix() const {
    if (current_ == &affine_) return affine_.matrix();
    // The free mode maps the source bounds onto the four corner points projectively.
    if (current_ == &free_) return projectiveRectToQuad(sourceBounds(), free_.corners);
    if (current_ == &transform3D_) return transform3D_.computeLocalMatrix();
    return Matrix4::identity();
}

float ImageLayerBase::maxPixelScale() const {
    const Matrix4& m = getTransform();
    // A matrix without an inverse, such as one with zero scale, reports 1.
    if (!m.inverse()) return 1.0f;
    const lumo::Rect r = sourceBounds();
    double cx = 0.0;
    double cy = 0.0;
    // The measurement is taken at the centre of the bounds, or at the origin when the source is
    // empty.
    if (r.width > 0 && r.height > 0) {
        cx = static_cast<double>(r.x) + r.width / 2;
        cy = static_cast<double>(r.y) + r.height / 2;
    }
    const auto c = project(m, cx, cy);
    const auto right = project(m, cx + 1.0, cy);
    const auto down = project(m, cx, cy + 1.0);
    const double dx = (right[0] - c[0]) * (right[0] - c[0]) + (right[1] - c[1]) * (right[1] - c[1]);
    const double dy = (down[0] - c[0]) * (down[0] - c[0]) + (down[1] - c[1]) * (down[1] - c[1]);
    // The result is the longer of one source-pixel step along x or along y, e.g. scale 2
    // horizontally and 3 vertically gives 3.
    return static_cast<float>(std::sqrt(std::max(dx, dy)));
}

lumo::Rect ImageLayerBase::sourceBounds() const {
    if (!source_) return lumo::Rect{};
    // The offsets are negated, so an image offset of (5, 3) puts the top-left corner at (-5, -3).
    std::int64_t x = -std::int64_t{source_->getOffsetX()};
    std::int64_t y = -std::int64_t{source_->getOffsetY()};
    std::int64_t w = source_->getWidth();
    std::int64_t h = source_->getHeight();
    if (const lumo::image::ImageExtraInfo* info = source_->getExtraInfo()) {
        // A zero denominator (a damaged record) leaves its axis unscaled.
        const auto& v = info->values;
        if (v[5] != 0) {
            // Each axis is scaled by v[4]/v[5] or v[6]/v[7] in 64 bits, multiplying before the
            // truncating divide, e.g. 2/1 doubles x and the width.
            x = x * v[4] / v[5];
            w = w * v[4] / v[5];
        }
        if (v[7] != 0) {
            y = y * v[6] / v[7];
            h = h * v[6] / v[7];
        }
    }
    using lumo::image::saturateToInt32;
    // Saturating keeps scaled values inside the int32 range.
    return lumo::Rect{saturateToInt32(x), saturateToInt32(y), saturateToInt32(w), saturateToInt32(h)};
}

void ImageLayerBase::refreshTransform() {
    // Rebuilds and commits the matrix without touching pending values.
    setTransform(currentMatrix());
    commitChanges();
}

// ---- Source and filters ----

void ImageLayerBase::setSourceImage(std::shared_ptr<lumo::image::Image> image) {
    source_ = std::move(image);
    // The source is only flagged here; the filters run at the next applyProperties or
    // refreshImage.
    sourceChanged_ = true;
}

void ImageLayerBase::refreshImage() {
    // Reruns the filters and the transform at once and clears the same flags applyProperties
    // clears, leaving pending values in place.
    applyFilteredImage();
    setTransform(currentMatrix());
    commitChanges();
    sourceChanged_ = false;
    filters_->clearChanged();
}

void ImageLayerBase::setFilter(std::uint32_t slotId, std::int32_t order, std::string_view typeName,
                               std::int32_t propertyBase) {
    // An unknown type name creates no filter and leaves the sequence unchanged.
    if (std::shared_ptr<imagefilter::Filter> filter = imagefilter::createFilterByName(typeName, &resources_))
        filters_->insertFilter(slotId, order, std::move(filter), propertyBase);
}

void ImageLayerBase::prepareSource(const lumo::Rect& sourceArea) {
    // Renders the filters only for the area about to be drawn, and only while the drawn image is
    // still the sequence's computed output.
    if (filters_->isComputed() && filters_->output() == getImage()) filters_->render(sourceArea);
}

bool ImageLayerBase::isDrawnSizeAllowed() const {
    const lumo::Rect& bounds = getImageBounds();
    const lumo::Rect& clip = getSourceClipRect();
    // Both the whole image and, when the clip is used, the clip must be of an allowed size.
    return lumo::image::isImageSizeAllowed(bounds.width, bounds.height) &&
           (!isSourceRectUsed() || lumo::image::isImageSizeAllowed(clip.width, clip.height));
}

void ImageLayerBase::paintSelf(lumo::screen2d::Canvas& canvas) {
    if (!isDrawnSizeAllowed()) {
        // An image of a disallowed size is painted as the plain component, without the image draw.
        InputableComponent::paintSelf(canvas);
        return;
    }
    ImageDrawComponent::paintSelf(canvas);
}

void ImageLayerBase::preparePaint(lumo::screen2d::Canvas& canvas) {
    if (!isDrawnSizeAllowed()) {
        // This applies the same test as paintSelf, so preparation and painting agree on whether
        // the image is drawn.
        InputableComponent::preparePaint(canvas);
        return;
    }
    ImageDrawComponent::preparePaint(canvas);
}

}  // namespace tov
