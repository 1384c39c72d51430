/*
 * A hidden, inert panel with two fixed caption labels and two text labels. setTexts fills the
 * chapter and comment labels and resizes the tip. The tip shows itself only when it runs as a
 * scheduled timer task, and the destructor cancels any pending show.
 */
#include "save/window/SaveInfoTip.h"

#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {

SaveInfoTip::SaveInfoTip(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : Panel(parent, std::move(id), styleClass) {
    setFocusable(false);
    // It takes no focus or input and lets the pointer through, so it never steals events from the
    // slot below.
    setInputEnabled(false);
    setMouseTransparent(true);
    setVisible(false);
    // The caption labels are not kept; nothing here sets their text.
    lumo::zaf::makeShown<lumo::zaf::TextLabel>(this, "", styleClass + "-chapter-caption");
    chapter_ = lumo::zaf::makeShown<lumo::zaf::TextLabel>(this, "", styleClass + "-chapter");
    lumo::zaf::makeShown<lumo::zaf::TextLabel>(this, "", styleClass + "-comment-caption");
    comment_ = lumo::zaf::makeShown<lumo::zaf::TextLabel>(this, "", styleClass + "-comment");
}

// Cancelling stops a scheduled run from reaching a destroyed tip.
SaveInfoTip::~SaveInfoTip() { cancelShow(); }

void SaveInfoTip::setTexts(const std::u16string& chapter, const std::u16string& comment) {
    chapter_->setText(chapter);
    comment_->setText(comment);
    pack();
}

void SaveInfoTip::run() {
    // run only shows the tip; nothing here hides it again.
    setVisible(true);
    invalidate();
}

const std::u16string& SaveInfoTip::getChapterText() const { return chapter_->getText(); }
const std::u16string& SaveInfoTip::getCommentText() const { return comment_->getText(); }

}  // namespace pwlsys
