#pragma once
// Carries out, in the running copy, the requests a second copy handed over:
// user commands, a save file to load, and bringing the main window forward.
// Runs on the main thread, like the rest of the engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/i18n/MessageId.h"
#include "toolkit/dialogs/MessageBoxBase.h"

namespace lumo::core {
class Window;
}

namespace tov {

class MessageBoxFactory;
class UserCmdManager;

inline constexpr const char* kHandedOverLoadRefused =
    lumo::i18n::messageId("The saved game handed over cannot be loaded now.");

class AppExternalCommandReceiver {
public:
    // Without a message-box factory a refused save file is only logged.
    AppExternalCommandReceiver(std::shared_ptr<lumo::core::Window> window, std::shared_ptr<UserCmdManager> commands,
                               std::shared_ptr<MessageBoxFactory> messageBoxes = nullptr);
    virtual ~AppExternalCommandReceiver();
    AppExternalCommandReceiver(const AppExternalCommandReceiver&) = delete;
    AppExternalCommandReceiver& operator=(const AppExternalCommandReceiver&) = delete;

    // One received payload (see HandOverPayload.h). Malformed ones are ignored;
    // whether the command ran is not reported back. A save file that
    // "QuickLoad" does not take (loading is off, or it is busy) is refused
    // in a message box, so that the player who handed it over learns why
    // nothing was loaded.
    void onPayload(const std::uint8_t* bytes, std::size_t count);

    // The refusal shown last, kept until the next one; null when none.
    MessageBoxBase* getMessageBox() const { return messageBox_.get(); }

private:
    void refuseLoad(const std::u16string& path);

    std::shared_ptr<lumo::core::Window> window_;
    std::shared_ptr<UserCmdManager> commands_;
    std::shared_ptr<MessageBoxFactory> messageBoxes_;
    std::unique_ptr<MessageBoxBase> messageBox_;
};

}  // namespace tov
