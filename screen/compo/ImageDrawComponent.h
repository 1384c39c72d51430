#pragma once
// The on-screen component of an image-based layer: an inputable component
// whose bounds, opacity and hit test come from the transformed image of its
// ImageDrawComponentImpl half.

#include "screen/compo/ImageDrawComponentImpl.h"
#include "screen/compo/InputableComponent.h"

namespace lumo::imagecompo {

class ImageDrawComponent : public InputableComponent, public ImageDrawComponentImpl {
public:
    ImageDrawComponent() : ImageDrawComponentImpl(this) {}
    ~ImageDrawComponent() override;

    // Both halves map points: the component's by Point, the image's by pixel.
    using Component::mapFromParent;
    using Component::mapToParent;
    using ImageDrawComponentImpl::mapFromParent;
    using ImageDrawComponentImpl::mapToParent;

    // The image settings first, then the component's own.
    bool applyPendingChanges() override;
    // The base's painting, then the image.
    void paintSelf(screen2d::Canvas& canvas) override;
    void preparePaint(screen2d::Canvas& canvas) override;
    // Accepted where the image's alpha reaches the threshold.
    bool acceptsPoint(std::int32_t x, std::int32_t y) override;
};

}  // namespace lumo::imagecompo
