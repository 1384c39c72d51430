#include "events/playercmd/UserCmdConfirmation.h"

#include "platform/i18n/TextDomain.h"
#include "toolkit/dialogs/MessageBoxFactory.h"

namespace tov {

void UserCmdConfirmation::execute() {
    // A box still held from an earlier question goes first.
    box_ = boxes_ ? boxes_->create(lumo::i18n::translate(question_), MessageBoxBase::kYesNo) : nullptr;
    if (!box_) {
        finish(0);
        return;
    }
    box_->addListener(this, &UserCmdConfirmation::onMessageBoxClosed);
    box_->show();
}

void UserCmdConfirmation::onMessageBoxClosed(const MessageBoxEvent&) {
    if (!box_) return;
    // Let go of the box before finishing, so that a run started from the
    // finish (by an observer) keeps its own new box; this one closes after.
    const std::unique_ptr<MessageBoxBase> answered = std::move(box_);
    const bool yes = answered->getResult() == MessageBoxBase::kResultYes;
    if (yes) onConfirmed();
    finish(yes ? 1 : 0);
}

}  // namespace tov
