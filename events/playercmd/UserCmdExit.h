#pragma once
// "Exit": asks whether to end the program; Yes destroys the main window,
// which ends the main loop and the program.

#include <memory>

#include "events/playercmd/UserCmdConfirmation.h"

namespace lumo::core {
class Window;
}

namespace tov {

class UserCmdExit final : public UserCmdConfirmation {
public:
    UserCmdExit(std::shared_ptr<lumo::core::Window> mainWindow, MessageBoxFactory* boxes);

private:
    void onConfirmed() override;

    std::shared_ptr<lumo::core::Window> mainWindow_;
};

}  // namespace tov
