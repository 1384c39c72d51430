/*
 * Draws the transition effector's picture in an area's place: the live effect at paint time,
 * otherwise the prepared output image at the canvas origin.
 */
#include "layers/area/AreaPainting.h"

#include "layers/effect/ImageEffector.h"
#include "screen/screen2d/Canvas.h"

namespace tov {

bool paintEffectorPicture(ImageEffector& effector, const lumo::imagecompo::Component* area,
                          lumo::screen2d::Canvas& canvas) {
    if (effector.getTarget() != area || effector.isCapturing()) return false;
    if (effector.isPaintTime()) {
        effector.paintEffect(canvas);
    } else if (effector.isPrepared()) {
        canvas.getImage()->drawImageAt(effector.getOutputImage().get(), 0, 0, 255);
    }
    return true;
}

}  // namespace tov
