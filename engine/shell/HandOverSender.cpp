/*
 * Sends hand-over requests to the running copy over a channel, by default a socket whose path
 * comes from the global app id. Also starts the server that passes received payloads to an
 * AppExternalCommandReceiver. sendToRunningInstance sends user commands, window activation, reload
 * and the start file in that order, and stops at the first one not delivered.
 */
#include "engine/shell/HandOverSender.h"

#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/shell/HandOverPayload.h"
#include "platform/core/HandOver.h"
#include "platform/core/RuntimePath.h"

namespace tov {
namespace {

// sockaddr_un holds 108 bytes with the terminator.
constexpr std::size_t kMaxSocketPathBytes = 107;

}  // namespace

std::string makeHandOverSocketPath(std::u16string_view id) {
    return lumo::core::makeRuntimePath(id, ".sock", kMaxSocketPathBytes);
}

HandOverSocketChannel::HandOverSocketChannel(std::u16string_view id, int timeoutMs)
    : path_(id.empty() ? std::string() : makeHandOverSocketPath(id)), timeoutMs_(timeoutMs) {}

bool HandOverSocketChannel::send(const std::vector<std::uint8_t>& payload) {
    if (path_.empty()) return false;
    return lumo::core::sendHandOver(path_, payload, timeoutMs_) == lumo::core::HandOverResult::Delivered;
}

bool sendUserCmdExec(HandOverChannel& channel, std::u16string_view name) {
    return channel.send(makeHandOverPayload(u"UserCmdExec", name));
}

bool sendQuickLoad(HandOverChannel& channel, std::u16string_view path) {
    return channel.send(makeHandOverPayload(u"QuickLoad", path));
}

bool sendUserCmdExec(std::u16string_view id, std::u16string_view name) {
    HandOverSocketChannel channel(id);
    return sendUserCmdExec(channel, name);
}

bool sendQuickLoad(std::u16string_view id, std::u16string_view path) {
    HandOverSocketChannel channel(id);
    return sendQuickLoad(channel, path);
}

HandOverOutcome sendToRunningInstance(HandOverChannel& channel, const HandOverRequests& requests) {
    bool sent = false;
    // Records that a send was attempted before passing on its result, which separates
    // NothingToSend from a run that sent and succeeded.
    const auto received = [&sent](bool delivered) {
        sent = true;
        return delivered;
    };
    for (const std::u16string& name : requests.userCommands) {
        // Empty command names are skipped, not sent.
        if (!name.empty() && !received(sendUserCmdExec(channel, name))) return HandOverOutcome::NotReceived;
    }
    if (!requests.noActivate && !received(channel.send(makeHandOverPayload(u"MainWindow", u"Active"))))
        return HandOverOutcome::NotReceived;
    if (requests.reload && !received(sendUserCmdExec(channel, u"ReloadSec"))) return HandOverOutcome::NotReceived;
    if (!requests.startFile.empty() && !received(sendQuickLoad(channel, requests.startFile)))
        return HandOverOutcome::NotReceived;
    return sent ? HandOverOutcome::Received : HandOverOutcome::NothingToSend;
}

std::unique_ptr<lumo::core::HandOverServer> startHandOverServer(std::u16string_view id,
                                                                AppExternalCommandReceiver& receiver) {
    if (id.empty()) return nullptr;
    const std::string path = makeHandOverSocketPath(id);
    if (path.empty()) return nullptr;
    // receiver is captured by reference, so it has to outlive the returned server.
    return lumo::core::listenForHandOver(path, [&receiver](const std::vector<std::uint8_t>& payload) {
        receiver.onPayload(payload.data(), payload.size());
    });
}

}  // namespace tov
