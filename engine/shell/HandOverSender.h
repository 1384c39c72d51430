#pragma once
// The second copy's side of the hand-over: what its command line asks of the
// copy already running, sent one request per connection.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::core {
class HandOverServer;
}

namespace tov {

class AppExternalCommandReceiver;

// Where requests go; the socket of the running copy, or a fake in tests.
class HandOverChannel {
public:
    virtual ~HandOverChannel() = default;
    // False when the request could not be delivered (no receiver, time-out).
    virtual bool send(const std::vector<std::uint8_t>& payload) = 0;
};

// The socket named from the global application id.
class HandOverSocketChannel final : public HandOverChannel {
public:
    explicit HandOverSocketChannel(std::u16string_view id, int timeoutMs = kDefaultTimeoutMs);
    bool send(const std::vector<std::uint8_t>& payload) override;

    static constexpr int kDefaultTimeoutMs = 5000;

private:
    std::string path_;
    int timeoutMs_;
};

// The socket path for an id: the runtime folder, limited to what a socket
// address holds. Empty when there is no usable folder.
std::string makeHandOverSocketPath(std::u16string_view id);

// What a second copy's command line asks for.
struct HandOverRequests {
    std::vector<std::u16string> userCommands;  // "-u", in order
    bool noActivate = false;                   // "-na"
    bool reload = false;                       // "-r"
    std::u16string startFile;                  // a save file, its absolute path
};

bool sendUserCmdExec(HandOverChannel& channel, std::u16string_view name);
bool sendQuickLoad(HandOverChannel& channel, std::u16string_view path);
bool sendUserCmdExec(std::u16string_view id, std::u16string_view name);
bool sendQuickLoad(std::u16string_view id, std::u16string_view path);

enum class HandOverOutcome {
    Received,       // every request reached the running copy
    NothingToSend,  // the requests were none ("-na" alone)
    NotReceived,    // a request did not reach it; the rest were not sent
};

// The user commands, then activation unless noActivate, then "ReloadSec" when
// reload, then the start file. A request that is not delivered ends the rest:
// the running copy is gone or hung, or no copy runs.
HandOverOutcome sendToRunningInstance(HandOverChannel& channel, const HandOverRequests& requests);

// The running copy's side: a socket named from the id whose payloads reach the
// receiver on the main thread (register the result with the main loop). Empty
// when the id is empty or the socket cannot be opened.
std::unique_ptr<lumo::core::HandOverServer> startHandOverServer(std::u16string_view id,
                                                                AppExternalCommandReceiver& receiver);

}  // namespace tov
