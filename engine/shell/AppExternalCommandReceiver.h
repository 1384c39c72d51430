#pragma once
// Carries out, in the running copy, the requests a second copy handed over:
// user commands, a save file to load, and bringing the main window forward.
// Runs on the main thread, like the rest of the engine.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumo::core {
class Window;
}

namespace tov {

class UserCmdManager;

class AppExternalCommandReceiver {
public:
    AppExternalCommandReceiver(std::shared_ptr<lumo::core::Window> window, std::shared_ptr<UserCmdManager> commands);
    virtual ~AppExternalCommandReceiver();
    AppExternalCommandReceiver(const AppExternalCommandReceiver&) = delete;
    AppExternalCommandReceiver& operator=(const AppExternalCommandReceiver&) = delete;

    // One received payload (see HandOverPayload.h). Malformed ones are ignored;
    // whether the command ran is not reported back.
    void onPayload(const std::uint8_t* bytes, std::size_t count);

private:
    std::shared_ptr<lumo::core::Window> window_;
    std::shared_ptr<UserCmdManager> commands_;
};

}  // namespace tov
