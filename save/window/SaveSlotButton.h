#pragma once
// One slot of the save window: a button showing the thumbnail and the date
// of the save in the slot, and a mark when it is the newest save; above them
// the caption the window gives the slots that are not numbered. It keeps the
// chapter and comment for the info tip. Its selected state marks the slot
// picked as the source of a move or a copy.

#include <memory>
#include <string>

#include "toolkit/widgets/Buttons.h"

namespace lumo::image {
class Image;
}

namespace lumo::zaf {
class ImageLabel;
class Panel;
class TextLabel;
}  // namespace lumo::zaf

namespace pwlsys {

class SaveSlotButton : public lumo::zaf::PushButton {
public:
    SaveSlotButton(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);

    void setData(std::shared_ptr<lumo::image::Image> thumbnail, const std::u16string& date,
                 const std::u16string& chapter, const std::u16string& comment);
    void setNoData(std::shared_ptr<lumo::image::Image> normal, std::shared_ptr<lumo::image::Image> disabled);
    void setSlotEnabled(bool enabled);
    void setLatest(bool latest);
    // Shown exactly when it is not empty.
    void setCaption(const std::u16string& caption);

    bool hasData() const { return hasData_; }
    bool isLatest() const;
    const std::u16string& getChapter() const { return chapter_; }
    const std::u16string& getComment() const { return comment_; }
    const std::u16string& getDateText() const;
    lumo::zaf::ImageLabel& getThumbnailLabel() const { return *thumbnail_; }
    lumo::zaf::TextLabel& getDateLabel() const { return *date_; }
    lumo::zaf::TextLabel& getCaptionLabel() const { return *caption_; }

private:
    void showImage();

    bool hasData_ = false;
    lumo::zaf::Panel* body_ = nullptr;
    lumo::zaf::TextLabel* caption_ = nullptr;
    lumo::zaf::ImageLabel* thumbnail_ = nullptr;
    lumo::zaf::TextLabel* date_ = nullptr;
    lumo::zaf::ImageLabel* latest_ = nullptr;
    std::u16string chapter_;
    std::u16string comment_;
    std::shared_ptr<lumo::image::Image> enabledImage_;
    std::shared_ptr<lumo::image::Image> disabledImage_;
};

}  // namespace pwlsys
