/*
 * A push button whose body panel holds the caption, the thumbnail and the date, with a latest
 * marker directly on the button. setData and setNoData each store one image for the enabled state
 * and one for the disabled state. showImage picks between them from the model's enabled state
 * whenever content or state changes. The chapter and comment are only stored for callers to read.
 */
#include "save/window/SaveSlotButton.h"

#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {

SaveSlotButton::SaveSlotButton(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : PushButton(parent, std::move(id), styleClass) {
    body_ = lumo::zaf::makeShown<lumo::zaf::Panel>(this, "", styleClass + "-body");
    // The button itself takes the pointer.
    body_->setMouseTransparent(true);
    caption_ = lumo::zaf::makeShown<lumo::zaf::TextLabel>(body_, "", styleClass + "-caption");
    // The caption stays hidden until setCaption gets non-empty text.
    caption_->setVisible(false);
    thumbnail_ = lumo::zaf::makeShown<lumo::zaf::ImageLabel>(body_, "", styleClass + "-thumbnail");
    date_ = lumo::zaf::makeShown<lumo::zaf::TextLabel>(body_, "", styleClass + "-date");
    date_->setVisible(false);
    // The marker sits on the button, not on the body; it is mouse-transparent and hidden until
    // setLatest(true).
    latest_ = lumo::zaf::makeShown<lumo::zaf::ImageLabel>(this, "", styleClass + "-latest1");
    latest_->setMouseTransparent(true);
    latest_->setVisible(false);
}

void SaveSlotButton::setData(std::shared_ptr<lumo::image::Image> thumbnail, const std::u16string& date,
                             const std::u16string& chapter, const std::u16string& comment) {
    hasData_ = true;
    // With data, one thumbnail serves both states, so a disabled slot still shows its save.
    enabledImage_ = thumbnail;
    disabledImage_ = std::move(thumbnail);
    date_->setText(date);
    date_->invalidate();
    // An empty date hides the label instead of showing blank space.
    date_->setVisible(!date.empty());
    chapter_ = chapter;
    comment_ = comment;
    showImage();
}

// Empty slots take separate images for the enabled and disabled states.
void SaveSlotButton::setNoData(std::shared_ptr<lumo::image::Image> normal, std::shared_ptr<lumo::image::Image> disabled) {
    hasData_ = false;
    enabledImage_ = std::move(normal);
    disabledImage_ = std::move(disabled);
    date_->setText(u"");
    date_->setVisible(false);
    chapter_.clear();
    comment_.clear();
    showImage();
}

void SaveSlotButton::setSlotEnabled(bool enabled) {
    // The model tells its listeners of the change itself.
    if (getModel().isEnabled() != enabled) getModel().setEnabled(enabled);
    // The image depends on the model's enabled state, so it is picked again after the change.
    showImage();
}

void SaveSlotButton::setLatest(bool latest) {
    // Visibility changes only when it differs.
    if (latest_->isVisible() != latest) latest_->setVisible(latest);
}

void SaveSlotButton::setCaption(const std::u16string& caption) {
    caption_->setText(caption);
    caption_->invalidate();
    caption_->setVisible(!caption.empty());
}

bool SaveSlotButton::isLatest() const { return latest_->isVisible(); }

const std::u16string& SaveSlotButton::getDateText() const { return date_->getText(); }

void SaveSlotButton::showImage() {
    const auto& image = getModel().isEnabled() ? enabledImage_ : disabledImage_;
    // Pointers are compared, and the label is set only when it would show another image.
    if (thumbnail_->getImage() != image) thumbnail_->setImage(image);
}

}  // namespace pwlsys
