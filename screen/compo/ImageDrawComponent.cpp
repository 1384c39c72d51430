/*
 * Joins the two halves: painting and preparing run the base component's step before the image's,
 * and applyPendingChanges defers to commitChanges, which calls Component's version directly so
 * this override never recurses.
 */
#include "screen/compo/ImageDrawComponent.h"

namespace lumo::imagecompo {

ImageDrawComponent::~ImageDrawComponent() = default;

bool ImageDrawComponent::applyPendingChanges() { return commitChanges(); }

void ImageDrawComponent::paintSelf(screen2d::Canvas& canvas) {
    InputableComponent::paintSelf(canvas);
    draw(canvas);
}

void ImageDrawComponent::preparePaint(screen2d::Canvas& canvas) {
    InputableComponent::preparePaint(canvas);
    prepareDraw(canvas);
}

bool ImageDrawComponent::acceptsPoint(std::int32_t x, std::int32_t y) { return acceptsImagePoint(x, y); }

}  // namespace lumo::imagecompo
