/*
 * Provides helpers shared by slider views: classifying a point against the thumb, painting the
 * track under the thumb, and attaching or detaching both parts. Each helper receives every part it
 * needs as an argument and skips any part that is null.
 */
#include "toolkit/widgets/SliderViewBase.h"

#include "screen/screen2d/Canvas.h"
#include "toolkit/shapes/Shape.h"
#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

std::int32_t SliderViewBase::sideOfThumb(std::int32_t x, std::int32_t y, const Rect& thumb, bool vertical,
                                         bool inverted) {
    const std::int64_t coordinate = vertical ? y : x;
    const std::int64_t start = vertical ? thumb.y : thumb.x;
    const std::int64_t length = vertical ? thumb.height : thumb.width;
    std::int32_t side = 0;
    // For a thumb at x 25 and 17 wide, x 24 gives -1, x 25 through 41 give 0, and x 42 gives 1.
    if (coordinate < start) side = -1;
    else if (coordinate >= start + length) side = 1;
    return inverted ? -side : side;
}

void SliderViewBase::paintTrackAndThumb(screen2d::Canvas& canvas, SliderBase& slider, Shape* trackShape,
                                        const Rect& trackRect, const ButtonView* thumbView, const Rect& thumbRect) {
    image::ImageBitmap& target = *canvas.getImage();
    const std::int32_t opacity = slider.getOpacity();
    // The track is drawn first so the thumb covers it.
    if (trackShape) trackShape->draw(target, trackRect, opacity);
    if (!thumbView) return;
    // The thumb shape is chosen by the look state of the slider's thumb model, so hover and press
    // change the drawing.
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
