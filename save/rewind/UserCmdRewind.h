#pragma once
// "Rewind": the player steps back to the previous history point. With no
// earlier point it only says so; when no earlier point restores, the game
// starts over and says that. The game is paused while the state is restored;
// the command finishes without waiting for the message.

#include <cstdint>
#include <memory>

#include "engine/usercmd/UserCmd.h"
#include "platform/i18n/MessageId.h"

namespace tov {

class ContextManager;
class MessageBoxBase;
class MessageBoxFactory;
class PauseState;

inline constexpr const char* kNoPreviousDataMessage =
    lumo::i18n::messageId("Cannot rewind the game. No previous data.");
inline constexpr const char* kRewindFailedMessage =
    lumo::i18n::messageId("Failed to load previous auto saved game data. The program will restart.");

// The history entries kept for a rewind depth ("UserCmdRewind"."MaxCount"):
// one more than the depth, a negative depth counting as 0.
std::int32_t historyLimitForRewindCount(std::int32_t maxCount);

class UserCmdRewind final : public UserCmd {
public:
    // The manager and the pause state must outlive the command; without a
    // factory no message is shown.
    UserCmdRewind(ContextManager& contexts, PauseState& pause, std::shared_ptr<MessageBoxFactory> messageBoxes);
    ~UserCmdRewind() override;

    void execute() override;

    // The message shown last, kept until the next one; null when none.
    MessageBoxBase* getMessageBox() const { return messageBox_.get(); }

private:
    void showMessage(const char* id);

    ContextManager& contexts_;
    PauseState& pause_;
    std::shared_ptr<MessageBoxFactory> messageBoxes_;
    std::unique_ptr<MessageBoxBase> messageBox_;
};

}  // namespace tov
