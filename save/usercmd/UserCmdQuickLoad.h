#pragma once
// "QuickLoad": lets the player confirm one of the quick saves, newest first
// (or the one file handed over as the argument, as a second copy of the game
// does), and loads it. The game stays paused while the confirmation is open.
// With nothing to offer it only says so; a load that fails says so, and that
// the game starts over when the gate has reset it. The command does not wait
// for its message boxes.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

inline constexpr const char* kQuickLoadCaption = lumo::i18n::messageId("Quick Load Confirmation");
// A file handed over is no quick save.
inline constexpr const char* kFileLoadCaption = lumo::i18n::messageId("Load Confirmation");
inline constexpr const char* kNoQuickSavesMessage = lumo::i18n::messageId("There are no quick saved data.");

class UserCmdQuickLoad final : public tov::UserCmd, public lumo::core::MemFunEventListener {
public:
    enum RunState : std::int32_t { kIdle = 0, kConfirming = 1 };

    // Without a parent the command finishes at once. The proxy, the parent
    // and the pause state must outlive the command.
    UserCmdQuickLoad(std::shared_ptr<tov::UserSaveLoadProxy> proxy, lumo::imagecompo::InputableComponent* parent,
                     tov::PauseState& pause, std::shared_ptr<tov::MessageBoxFactory> messageBoxes);
    ~UserCmdQuickLoad() override;

    // A file path (std::u16string) replaces an earlier one; any other value
    // is ignored. The next run takes it and clears it.
    void setArgument(const std::any& argument) override;
    // Does nothing while a run is under way.
    void execute() override;

    std::int32_t getRunState() const { return runState_; }
    const std::optional<std::u16string>& getPathArgument() const { return pathArgument_; }
    // The open confirmation, or null.
    SaveConfirmWindow* getConfirmWindow() const { return confirm_; }
    // The message shown last, kept until the next one; null when none.
    tov::MessageBoxBase* getMessageBox() const { return messageBox_.get(); }

private:
    void onConfirmClosed(const lumo::zaf::FrameEvent& event);
    void showMessage(const char* id);
    void dropConfirmWindow();

    std::shared_ptr<tov::UserSaveLoadProxy> proxy_;
    lumo::imagecompo::InputableComponent* parent_;
    tov::PauseState& pause_;
    std::shared_ptr<tov::MessageBoxFactory> messageBoxes_;
    std::int32_t runState_ = kIdle;
    SaveConfirmWindow* confirm_ = nullptr;
    std::unique_ptr<tov::MessageBoxBase> messageBox_;
    std::optional<std::u16string> pathArgument_;
};

}  // namespace pwlsys
