#pragma once
// The image-showing half of an image-draw component: one image under a 4x4
// projective transform (row vectors (x, y, 0, 1)), with opacity, blend mode,
// smoothing, an optional source rectangle and an optional depth test.
//
// Every setting is staged: a setter stores the pending value and marks it,
// and commitChanges takes all of them at once, recomputes what depends on
// them (matrix, bounds, opacity) and lets the owner invalidate its old and
// new areas together.

#include <cstdint>
#include <memory>

#include "image/Image.h"
#include "image/Matrix3x3.h"
#include "image/Rect.h"
#include "render3d/math/Matrix4.h"

namespace lumo::screen2d {
class Canvas;
}

namespace lumo::imagecompo {

class Component;

// A point mapped through one of the component's matrices; valid is false
// where the matrix cannot map it.
struct MappedPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool valid = false;
};

class ImageDrawComponentImpl {
public:
    // Bits of the pending-change mask.
    enum Change : std::uint32_t {
        kChangeImage = 1,
        kChangeBlendMode = 2,
        kChangeAlpha = 4,
        kChangeTransform = 8,
        kChangeUseSourceRect = 16,
        kChangeSourceX = 32,
        kChangeSourceY = 64,
        kChangeSourceWidth = 128,
        kChangeSourceHeight = 256,
        kChangeSmoothing = 512,
        kChangeDepthTest = 1024,
        kChangeHitImage = 2048,
    };

    explicit ImageDrawComponentImpl(Component* owner);
    ImageDrawComponentImpl(const ImageDrawComponentImpl&) = delete;
    ImageDrawComponentImpl& operator=(const ImageDrawComponentImpl&) = delete;
    virtual ~ImageDrawComponentImpl();

    // Called just before drawing with the rectangle of the source image
    // (image coordinates) about to be sampled; an owner that renders the
    // image on demand fills that area here.
    virtual void prepareSource(const Rect& sourceArea);

    // ---- Staged settings ----
    void setImage(std::shared_ptr<image::Image> image);
    void setBlendMode(std::int32_t mode);
    void setAlpha(std::int32_t alpha);
    void setTransform(const gl::Matrix4& transform);
    void setUseSourceRect(bool use);
    void setSourceRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setSmoothing(std::int32_t smoothing);
    void setDepthTest(bool on);
    // The image hit tests read instead of the shown one, at once; the bounds,
    // which cover it too, follow at the next commit.
    void setSecondImage(std::shared_ptr<image::Image> image);
    void setHitAlphaThreshold(std::int32_t threshold) { hitAlphaThreshold_ = threshold; }

    std::uint32_t getPendingChanges() const { return pendingChanges_; }

    // Takes every staged setting and commits the owner's own pending
    // changes; true when anything was invalidated.
    bool commitChanges();

    // Paints the image into the canvas, whose image's drawing offset places
    // the owner's origin.
    void draw(screen2d::Canvas& canvas);
    // What draw fills before it draws (the source area, the frame's depth
    // buffer), for the canvas clip rectangle; draw on a band canvas leaves
    // both to this.
    void prepareDraw(screen2d::Canvas& canvas);

    // ---- Current state ----
    const std::shared_ptr<image::Image>& getImage() const { return image_; }
    const std::shared_ptr<image::Image>& getHitImage() const { return hitImage_; }
    std::int32_t getBlendMode() const { return blendMode_; }
    std::int32_t getAlpha() const { return alpha_; }
    const gl::Matrix4& getTransform() const { return transform_; }
    std::int32_t getSmoothing() const { return smoothing_; }
    // The source rectangle as set, before it is cut to the image.
    bool isSourceRectUsed() const { return useSourceRect_; }
    const Rect& getSourceClipRect() const { return sourceRect_; }
    bool getDepthTest() const { return depthTest_; }
    std::int32_t getHitAlphaThreshold() const { return hitAlphaThreshold_; }
    const gl::Matrix4& getEffectiveMatrix() const { return matrix_; }
    const Matrix3x3Inverse& getInverse() const { return inverse_; }
    // The transformed image's bounding box in the owner's coordinates.
    const Rect& getImageBounds() const { return bounds_; }
    // The bounds are exactly the pixels the image covers.
    bool isExactRect() const { return exactRect_; }
    // The part of the image shown, in image coordinates; empty without one.
    Rect getSourceRect() const;
    bool isTransformIdentity() const;

    // Pixel centres through the inverse (owner to image) and the effective
    // matrix (image to owner).
    MappedPoint mapFromParent(std::int32_t x, std::int32_t y) const;
    MappedPoint mapToParent(std::int32_t x, std::int32_t y) const;

    // The alpha hit test, in the owner's coordinates.
    bool acceptsImagePoint(std::int32_t x, std::int32_t y) const;

protected:
    Component* owner() const { return owner_; }

private:
    void updateMatrix();
    void updateBounds();
    void updateOpacity();

    Component* owner_;
    std::uint32_t pendingChanges_ = 0;
    std::shared_ptr<image::Image> image_;
    std::shared_ptr<image::Image> pendingImage_;
    std::int32_t blendMode_ = 0;
    std::int32_t pendingBlendMode_ = 0;
    std::int32_t alpha_ = 255;
    std::int32_t pendingAlpha_ = 255;
    gl::Matrix4 transform_ = gl::Matrix4::identity();
    gl::Matrix4 pendingTransform_ = gl::Matrix4::identity();
    bool useSourceRect_ = false;
    bool pendingUseSourceRect_ = false;
    Rect sourceRect_;
    Rect pendingSourceRect_;
    std::int32_t smoothing_ = 0;
    std::int32_t pendingSmoothing_ = 0;
    bool depthTest_ = false;
    bool pendingDepthTest_ = false;
    std::int32_t hitAlphaThreshold_ = 0;
    std::shared_ptr<image::Image> hitImage_;
    gl::Matrix4 matrix_ = gl::Matrix4::identity();
    Matrix3x3Inverse inverse_;
    Rect bounds_;
    bool exactRect_ = false;
};

}  // namespace lumo::imagecompo
