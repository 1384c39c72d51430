#include "engine/shell/AppExternalCommandReceiver.h"

#include <any>
#include <string>

#include "engine/shell/HandOverPayload.h"
#include "engine/usercmd/UserCmdManager.h"
#include "platform/core/Window.h"

namespace tov {

AppExternalCommandReceiver::AppExternalCommandReceiver(std::shared_ptr<lumo::core::Window> window,
                                                       std::shared_ptr<UserCmdManager> commands)
    : window_(std::move(window)), commands_(std::move(commands)) {}

AppExternalCommandReceiver::~AppExternalCommandReceiver() = default;

void AppExternalCommandReceiver::onPayload(const std::uint8_t* bytes, std::size_t count) {
    const std::vector<std::u16string> parts = splitHandOverPayload(bytes, count);
    if (parts.size() < 2) return;
    const std::u16string& kind = parts[0];
    if (kind == u"MainWindow") {
        if (parts[1] == u"Active" && window_) window_->activate();
    } else if (kind == u"UserCmdExec") {
        if (commands_) commands_->executeUserCmd(parts[1], std::any());
    } else if (kind == u"QuickLoad") {
        if (commands_) commands_->executeUserCmd(u"QuickLoad", std::any(parts[1]));
    }
}

}  // namespace tov
