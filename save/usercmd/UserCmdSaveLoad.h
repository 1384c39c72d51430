#pragma once
// "Save" and "Load": open the save window in their mode and keep the game
// paused while it is open; the window's closed event resumes the game,
// finishes the command and deletes the window. The argument is ignored but
// for tov::EvenIfSwitchedOff, with which the scenario opens a window that
// saves or loads even while the player's saving or loading is switched off.

#include <any>
#include <memory>
#include <string>

#include "engine/usercmd/UserCmd.h"
#include "platform/core/MessageListener.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {
class FeatureMap;
class MessageBoxFactory;
class PauseState;
class SecReader;
class UserSaveLoadProxy;
}  // namespace tov

namespace pwlsys {

class SaveWindow;

class UserCmdSaveLoad final : public tov::UserCmd, public lumo::core::MemFunEventListener {
public:
    // Without a parent the command finishes at once. An empty save-on-exit
    // name names no file, so that slot stays empty. The proxy, the parent
    // and the pause state must outlive the command.
    UserCmdSaveLoad(bool saveMode, std::shared_ptr<tov::UserSaveLoadProxy> proxy,
                    lumo::imagecompo::InputableComponent* parent, tov::PauseState& pause,
                    std::shared_ptr<tov::MessageBoxFactory> messageBoxes, std::shared_ptr<tov::SecReader> secReader,
                    std::shared_ptr<tov::FeatureMap> featureMap, std::u16string saveOnExitName);
    ~UserCmdSaveLoad() override;

    void setArgument(const std::any& argument) override;
    void execute() override;

    bool isSaveMode() const { return saveMode_; }
    const std::u16string& getSaveOnExitName() const { return saveOnExitName_; }
    // The open window, or null.
    SaveWindow* getWindow() const { return window_; }

private:
    void onFrameClosed(const lumo::zaf::FrameEvent& event);
    void deleteWindow();

    bool saveMode_;
    std::shared_ptr<tov::UserSaveLoadProxy> proxy_;
    lumo::imagecompo::InputableComponent* parent_;
    tov::PauseState& pause_;
    std::shared_ptr<tov::MessageBoxFactory> messageBoxes_;
    std::shared_ptr<tov::SecReader> secReader_;
    std::shared_ptr<tov::FeatureMap> featureMap_;
    std::u16string saveOnExitName_;
    bool evenIfOff_ = false;
    SaveWindow* window_ = nullptr;
};

}  // namespace pwlsys
