#pragma once
// The shape the player's "Exit" and "Restart" share: a Yes/No question, and
// the action only on Yes. The command runs from the question to its answer,
// so starting it again meanwhile is refused; it finishes with 1 after a Yes
// and with 0 after anything else, or at once with 0 when no box could be
// made. Destroying the command closes an open box without an answer.

#include <memory>
#include <string>

#include "engine/usercmd/UserCmd.h"
#include "platform/core/MessageListener.h"
#include "toolkit/dialogs/MessageBoxBase.h"

namespace tov {

class MessageBoxFactory;

class UserCmdConfirmation : public UserCmd, public lumo::core::MemFunEventListener {
public:
    void execute() override;
    // The answer is read from the held box, not from the event.
    void onMessageBoxClosed(const MessageBoxEvent& event);

    MessageBoxBase* getOpenBox() const { return box_.get(); }

protected:
    // The question is a message id; the factory must outlive the command.
    UserCmdConfirmation(std::u16string name, const char* question, MessageBoxFactory* boxes)
        : UserCmd(std::move(name)), question_(question), boxes_(boxes) {}
    // The action the player said Yes to.
    virtual void onConfirmed() = 0;

private:
    const char* question_;
    MessageBoxFactory* boxes_;
    std::unique_ptr<MessageBoxBase> box_;
};

}  // namespace tov
