#pragma once
// "Config": opens the settings window over the screen and keeps the game
// paused while the window exists; the window's closed event resumes the game,
// finishes the command and deletes the window. Constructing the command
// takes the font-sample values from the scenario.

#include <memory>
#include <vector>

#include "engine/usercmd/UserCmd.h"
#include "menus/config/ConfigPageTypes.h"
#include "platform/core/MessageListener.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class AudioManager;
class ConfigWindowZaf;
class MessageBoxFactory;
class PauseState;
class SecReader;
class UserSettingManager;
class VirtualFontNameTable;

class UserCmdConfigZaf final : public UserCmd, public lumo::core::MemFunEventListener {
public:
    // parent is the window's parent (without one the command finishes at
    // once); it and the pause state must outlive the command.
    UserCmdConfigZaf(std::shared_ptr<UserSettingManager> userSettingManager,
                     lumo::imagecompo::InputableComponent* parent, std::shared_ptr<PauseState> pauseState,
                     std::shared_ptr<AudioManager> audioManager, std::shared_ptr<SecReader> secReader,
                     std::shared_ptr<VirtualFontNameTable> virtualFontNameTable,
                     std::shared_ptr<MessageBoxFactory> messageBoxFactory,
                     std::vector<ConfigPageType> pageTypes = defaultConfigPageTypes());
    ~UserCmdConfigZaf() override;

    void execute() override;

    // The open window, or null.
    ConfigWindowZaf* getWindow() const { return window_; }

private:
    void onFrameEvent(const lumo::zaf::FrameEvent& event);
    void deleteWindow();

    std::shared_ptr<UserSettingManager> userSettingManager_;
    lumo::imagecompo::InputableComponent* parent_;
    std::shared_ptr<PauseState> pauseState_;
    std::shared_ptr<AudioManager> audioManager_;
    std::shared_ptr<VirtualFontNameTable> virtualFontNameTable_;
    std::shared_ptr<SecReader> secReader_;
    std::shared_ptr<MessageBoxFactory> messageBoxFactory_;
    std::vector<ConfigPageType> pageTypes_;
    ConfigWindowZaf* window_ = nullptr;
};

}  // namespace tov
