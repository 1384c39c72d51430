/*
 * An image label showing a font sample's picture; it ignores the mouse and has the sample drawn
 * just before painting.
 */
#include "menus/settingui/FontSampleLabel.h"

#include <utility>

#include "menus/settingui/FontSample.h"

namespace tov {

FontSampleLabel::FontSampleLabel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                                 std::shared_ptr<FontSample> sample)
    : ImageLabel(parent, std::move(id), std::move(styleClass)), sample_(std::move(sample)) {
    setMouseTransparent(true);
    // The picture is set while still empty; draw later fills this same image.
    if (sample_) setImage(sample_->image());
}

void FontSampleLabel::paintSelf(lumo::screen2d::Canvas& canvas) {
    // draw does nothing after its first call, so repaints cost no extra text rendering.
    if (sample_) sample_->draw();
    ImageLabel::paintSelf(canvas);
}

}  // namespace tov
