#pragma once
// "QuickSave": asks the player to confirm, then saves the game into the next
// rotating quick-save file (one that does not exist yet, else the oldest).
// The game stays paused from the question until the command ends: after a
// save or a cancel at once, after a failed save when its box is closed. A
// successful save shows nothing. The argument is ignored.

#include <cstdint>
#include <memory>

#include "engine/usercmd/UserCmd.h"
#include "platform/core/MessageListener.h"
#include "platform/i18n/MessageId.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {
class MessageBoxFactory;
class PauseState;
class UserSaveLoadProxy;
}  // namespace tov

namespace pwlsys {

class SaveConfirmWindow;

inline constexpr const char* kQuickSaveCaption = lumo::i18n::messageId("Quick Save Confirmation");
inline constexpr const char* kQuickSaveFailedMessage = lumo::i18n::messageId("Failed to save game!");

class UserCmdQuickSave final : public tov::UserCmd, public lumo::core::MemFunEventListener {
public:
    enum RunState : std::int32_t { kIdle = 0, kConfirming = 1, kShowingError = 2 };

    // Without a parent the command finishes at once; without a factory a
    // failed save ends it without a box. The proxy, the parent and the pause
    // state must outlive the command.
    UserCmdQuickSave(std::shared_ptr<tov::UserSaveLoadProxy> proxy, lumo::imagecompo::InputableComponent* parent,
                     tov::PauseState& pause, std::shared_ptr<tov::MessageBoxFactory> messageBoxes);
    ~UserCmdQuickSave() override;

    // Does nothing while a run is under way.
    void execute() override;

    std::int32_t getRunState() const { return runState_; }
    // The open confirmation, or null.
    SaveConfirmWindow* getConfirmWindow() const { return confirm_; }
    // The error box on show, or null.
    tov::MessageBoxBase* getMessageBox() const { return messageBox_.get(); }

private:
    void onConfirmClosed(const lumo::zaf::FrameEvent& event);
    void onMessageBoxResult(const tov::MessageBoxEvent& event);
    // The box, when one can be made: the run then waits for it.
    void failed();
    void end();
    void dropConfirmWindow();

    std::shared_ptr<tov::UserSaveLoadProxy> proxy_;
    lumo::imagecompo::InputableComponent* parent_;
    tov::PauseState& pause_;
    std::shared_ptr<tov::MessageBoxFactory> messageBoxes_;
    std::int32_t runState_ = kIdle;
    SaveConfirmWindow* confirm_ = nullptr;
    std::unique_ptr<tov::MessageBoxBase> messageBox_;
};

}  // namespace pwlsys
