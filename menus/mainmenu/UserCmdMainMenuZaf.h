#pragma once
// "MainMenu": pops the main menu up at the last pointer position over the
// screen and keeps the game paused while it is open. The command runs until
// the menu closes; the menu's closed event finishes it, resumes the game and
// deletes the window. The items are set once, at the end of start-up.

#include "engine/usercmd/UserCmd.h"
#include "menus/mainmenu/MainMenuItems.h"
#include "platform/core/MessageListener.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::core {
class ExternalOpener;
}

namespace lumo::imagecompo {
class ScreenInputComponent;
}

namespace tov {

class MainMenuWindowZaf;
class PauseState;
class SecReader;
class UserCmdManager;

class UserCmdMainMenuZaf final : public UserCmd, public lumo::core::MemFunEventListener {
public:
    // parent is where the menu opens (without one the command finishes at
    // once). parent, the manager and the opener (may be null) must outlive
    // the command.
    UserCmdMainMenuZaf(lumo::imagecompo::ScreenInputComponent* parent, std::shared_ptr<PauseState> pauseState,
                       UserCmdManager& userCmdManager, std::shared_ptr<const SecReader> secReader,
                       lumo::core::ExternalOpener* opener);
    ~UserCmdMainMenuZaf() override;

    void execute() override;

    void setItems(mainmenu::Items items) { items_ = std::move(items); }
    const mainmenu::Items& getItems() const { return items_; }
    // The open menu, or null.
    MainMenuWindowZaf* getWindow() const { return window_; }

private:
    void onFrameEvent(const lumo::zaf::FrameEvent& event);
    void deleteWindow();

    lumo::imagecompo::ScreenInputComponent* parent_;
    std::shared_ptr<PauseState> pauseState_;
    UserCmdManager& userCmdManager_;
    std::shared_ptr<const SecReader> secReader_;
    lumo::core::ExternalOpener* opener_;
    mainmenu::Items items_;
    MainMenuWindowZaf* window_ = nullptr;
};

}  // namespace tov
