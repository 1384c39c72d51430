#pragma once
// The small panel the save window lays over a slot when the pointer or the
// focus has rested on it for a moment: the chapter and the comment of the
// save in that slot, under two captions whose look is the sheet's. It takes
// no input and lets the pointer through to the slot below.

#include <string>

#include "platform/core/TimerTask.h"
#include "toolkit/widgets/Panel.h"

namespace lumo::zaf {
class TextLabel;
}

namespace pwlsys {

class SaveInfoTip : public lumo::zaf::Panel, public lumo::core::TimerTask {
public:
    SaveInfoTip(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);
    ~SaveInfoTip() override;

    // The texts, then the tip sized to them.
    void setTexts(const std::u16string& chapter, const std::u16string& comment);
    void cancelShow() { lumo::core::TimerTask::cancel(this); }
    // Shows the tip.
    void run() override;

    const std::u16string& getChapterText() const;
    const std::u16string& getCommentText() const;

private:
    lumo::zaf::TextLabel* chapter_ = nullptr;
    lumo::zaf::TextLabel* comment_ = nullptr;
};

}  // namespace pwlsys
