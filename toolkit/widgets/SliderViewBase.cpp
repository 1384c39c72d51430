#include "toolkit/widgets/SliderViewBase.h"

#include "screen/screen2d/Canvas.h"
#include "toolkit/shapes/Shape.h"
#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

std::int32_t SliderViewBase::sideOfThumb(std::int64_t coordinate, std::int64_t thumbStart, std::int64_t thumbLength,
                                         bool inverted) {
    std::int32_t side = 0;
    if (coordinate < thumbStart) side = -1;
    else if (coordinate >= thumbStart + thumbLength) side = 1;
    return inverted ? -side : side;
}

void SliderViewBase::paintTrackAndThumb(screen2d::Canvas& canvas, SliderBase& slider, Shape* trackShape,
                                        const Rect& trackRect, const ButtonView* thumbView, const Rect& thumbRect) {
    image::ImageBitmap& target = *canvas.getImage();
    const std::int32_t opacity = slider.getOpacity();
    if (trackShape) trackShape->draw(target, trackRect, opacity);
    if (!thumbView) return;
    if (Shape* thumb = thumbView->shapes[slider.getThumbModel().getLookState()].get())
        thumb->draw(target, thumbRect, opacity);
}

void SliderViewBase::attachParts(Shape* trackShape, const ButtonView* thumbView) {
    if (thumbView) thumbView->attachShapes();
    if (trackShape) trackShape->attach();
}

void SliderViewBase::detachParts(Shape* trackShape, const ButtonView* thumbView) {
    if (thumbView) thumbView->detachShapes();
    if (trackShape) trackShape->detach();
}

}  // namespace lumo::zaf
