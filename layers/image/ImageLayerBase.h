#pragma once
// The base of every layer that shows one image: the image layer and the
// composite, text, movie, user-command and text-area layers.
//
// One object is at once the layer's on-screen component (an image-draw
// component that draws the image through a 4x4 projective matrix), its
// animation target for the numbered properties 0 to 71 and its managed layer.
// A subclass supplies the source image (setSourceImage) and may add its own
// properties above 71 or take over one of the shared numbers (the image layer
// takes IMAGE, 0).
//
// Properties. setProperty only records a value in the pending set (filter
// properties, above 71, go to the filter sequence at once); nothing shows
// until update (applyProperties), which takes every pending value in one
// fixed order, recomputes the matrix only when a parameter of the current
// transform changed, runs the filters only when the source or the filters
// changed, and commits the component once. getProperty answers a pending
// value before the update and the live state after it.
//
// Transforms. TFORM picks one of three transforms kept side by side: 0 affine
// (and any kind other than 1, 2 and -1, kept as given), 1 free four-point,
// 2 3D through a numbered camera, -1 none (the identity). Parameters of the
// others are stored and used when their kind is chosen again.
//
// Lifetime. Components are counted intrusively while layers are held by
// shared pointers: make layers with createImageBasedLayer, whose pointer,
// when the last copy goes, takes the component out of its parent and drops
// the creator's count. The camera manager must outlive the layer.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "image/Image.h"
#include "image/Rect.h"
#include "layers/filter/FilterSequence.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/image/ImageTransform.h"
#include "layers/image/ImageTransform3D.h"
#include "layers/manager/ComponentLayerPointer.h"
#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/ImageDrawComponent.h"

namespace tov {

class Camera3DManager;
class SecReader;

class ImageLayerBase : public lumo::imagecompo::ImageDrawComponent,
                       public lumo::animation::AnimationTargetElement,
                       public ManagedLayer {
public:
    // Transform kinds (TFORM).
    static constexpr std::int32_t kTransformNone = -1;
    static constexpr std::int32_t kTransformAffine = 0;
    static constexpr std::int32_t kTransformFree = 1;
    static constexpr std::int32_t kTransform3D = 2;

    // The reader resolves resource indexes and names; the camera manager
    // serves the 3D transform (null: no cameras). Both must outlive the layer.
    ImageLayerBase(const SecReader& resources, Camera3DManager* cameras);
    ~ImageLayerBase() override;

    // ---- Animation target ----
    // Above 71: the filter sequence's value, 0 when no filter holds the
    // index. Otherwise a pending value, else the live state.
    double getProperty(int index) override;
    // Above 71: to the filter sequence (as an integer); otherwise pending.
    void setProperty(int index, double value) override;
    // applyProperties; true.
    bool update() override;
    // Applies every pending property (see the header comment).
    virtual void applyProperties();

    // ---- Managed layer ----
    lumo::imagecompo::Component* component() override { return this; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    // 0 to 71 from the image-layer table, above from the filter sequence.
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // ---- Geometry ----
    std::int32_t transformKind() const { return transformKind_; }
    // The current kind's matrix (for the 3D transform its local matrix,
    // without the camera); the identity for kind -1.
    lumo::gl::Matrix4 transformMatrix() const;
    // How many screen pixels one source pixel spans at most around the
    // source's centre; 1 when the committed matrix has no inverse.
    float maxPixelScale() const;
    // The source image in layer coordinates (minus its drawing offset, its
    // size), scaled by the horizontal (values 4 / 5) and vertical (6 / 7)
    // ratios of its extra info when it has one; empty without a source.
    lumo::Rect sourceBounds() const;
    // Recomputes the matrix and commits it at once (a camera changed).
    void refreshTransform();

    // ---- Filters ----
    imagefilter::FilterSequence& filters() { return *filters_; }
    const imagefilter::FilterSequence& filters() const { return *filters_; }
    // A new filter of the named type in the slot (replacing what it held);
    // a name of no filter changes nothing. Shown at the next update.
    void setFilter(std::uint32_t slotId, std::int32_t order, std::string_view typeName, std::int32_t propertyBase);

    // ---- Saved form ----
    // Properties 0 to count - 1: those whose descriptor names a resource as
    // the resource's name (u32 length and bytes, empty for none), the others
    // as IEEE doubles.
    void writeProperties(lumo::io::OutputStream& out, int count);
    // The reverse, each value through setProperty. A name that is no
    // resource, and a short read, throw lumo::io::IOFormatException.
    void readProperties(lumo::io::InputStream& in, int count);
    // Replaces the filter sequence with a saved one; a damaged record throws
    // lumo::io::IOFormatException.
    void readFilters(lumo::io::InputStream& in);
    void writeFilters(lumo::io::OutputStream& out) const;

    const SecReader& resources() const { return resources_; }

protected:
    // The values written to 0 to 71 since the last update. A subclass that
    // gives a shared number its own meaning (IMAGE) takes it from here in its
    // applyProperties, before the base's.
    const LayerPropertyValues<imageprop::kCount>& pendingValues() const { return pending_; }
    // The image before filtering. Replacing it marks the source changed, so
    // the next update runs the filters over it.
    void setSourceImage(std::shared_ptr<lumo::image::Image> image);
    const std::shared_ptr<lumo::image::Image>& sourceImage() const { return source_; }
    // Filters the source, gives it to the component, recomputes the matrix
    // and commits at once: for a source that changed outside an update.
    void refreshImage();

    // Computes the filtered pixels the drawing is about to sample.
    void prepareSource(const lumo::Rect& sourceArea) override;
    // Draws nothing while the transformed image or its source clip is larger
    // than the image engine allows an image to be.
    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    void preparePaint(lumo::screen2d::Canvas& canvas) override;

private:
    bool isDrawnSizeAllowed() const;
    ImageTransformBase* transformOf(std::int32_t kind);
    void setTransformKind(std::int32_t kind);
    // Stores a pending transform parameter; true when the current
    // transform's matrix must be recomputed.
    bool storeTransformParameter(int index, double value);
    // The float a transform parameter is kept in, with its transform; null
    // for other indexes.
    float* floatParameter(int index, const ImageTransformBase** owner);
    void applyDrawSettings();
    void applyHitSettings();
    void applyFilteredImage();
    lumo::gl::Matrix4 currentMatrix();

    const SecReader& resources_;
    LayerPropertyValues<imageprop::kCount> pending_;
    std::int32_t transformKind_ = kTransformAffine;
    ImageTransformAffine affine_;
    ImageTransformFree free_;
    ImageTransform3D transform3D_;
    ImageTransformBase* current_ = nullptr;
    std::shared_ptr<lumo::image::Image> source_;
    bool sourceChanged_ = false;
    std::unique_ptr<imagefilter::FilterSequence> filters_;
    std::int32_t hitImageIndex_ = -1;
};

// Makes a layer whose shared pointer owns the creator's count of its
// component (createComponentLayer).
template <class T, class... Args>
std::shared_ptr<T> createImageBasedLayer(Args&&... args) {
    return createComponentLayer<T>(std::forward<Args>(args)...);
}

}  // namespace tov
