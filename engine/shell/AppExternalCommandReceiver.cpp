/*
 * Turns hand-over payloads into actions on the window and the user-command manager, both optional.
 * Only the first two parts count. A QuickLoad the manager declines is logged and shown in a
 * message box that the receiver keeps.
 */
#include "engine/shell/AppExternalCommandReceiver.h"

#include <any>
#include <string>

#include "engine/shell/HandOverPayload.h"
#include "engine/usercmd/UserCmdManager.h"
#include "platform/core/Window.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "toolkit/dialogs/MessageBoxFactory.h"

namespace tov {

AppExternalCommandReceiver::AppExternalCommandReceiver(std::shared_ptr<lumo::core::Window> window,
                                                       std::shared_ptr<UserCmdManager> commands,
                                                       std::shared_ptr<MessageBoxFactory> messageBoxes)
    : window_(std::move(window)), commands_(std::move(commands)), messageBoxes_(std::move(messageBoxes)) {}

AppExternalCommandReceiver::~AppExternalCommandReceiver() = default;

void AppExternalCommandReceiver::onPayload(const std::uint8_t* bytes, std::size_t count) {
    const std::vector<std::u16string> parts = splitHandOverPayload(bytes, count);
    if (parts.size() < 2) return;
    const std::u16string& kind = parts[0];
    if (kind == u"MainWindow") {
        if (parts[1] == u"Active" && window_) window_->activate();
    } else if (kind == u"UserCmdExec") {
        // The command runs with an empty argument, and its result is ignored.
        if (commands_) commands_->executeUserCmd(parts[1], std::any());
    } else if (kind == u"QuickLoad") {
        if (commands_ && !commands_->executeUserCmd(u"QuickLoad", std::any(parts[1]))) refuseLoad(parts[1]);
    }
}

void AppExternalCommandReceiver::refuseLoad(const std::u16string& path) {
    lumo::log::write(lumo::log::kLevelWarning,
                     u"The saved game %s handed over was not loaded: the game does not load now.", path);
    // The previous refusal box is dropped before a new one is made, so at most one is held. The
    // log line is written even without a factory.
    messageBox_.reset();
    if (!messageBoxes_) return;
    messageBox_ = messageBoxes_->create(lumo::i18n::translate(kHandedOverLoadRefused), MessageBoxBase::kOk);
    if (messageBox_) messageBox_->show();
}

}  // namespace tov
