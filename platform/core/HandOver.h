#pragma once
// Hand-over between two copies of a program: the copy that runs listens at a
// path named from the application id, and a second copy sends it its
// requests there, one payload per connection, each answered once the running
// copy's main thread has handled it. The backend is a Unix socket
// (platform/posix/HandOverSocketPosix.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"

namespace lumo::core {

enum class HandOverResult { Delivered, NoReceiver, Failed, TimedOut, ForeignReceiver };

// The running copy's end. Registered with the main loop, it runs its handler
// on the main thread.
class HandOverServer : public MainLoopSignalWaitObject {
public:
    using Handler = std::function<void(const std::vector<std::uint8_t>& payload)>;
    // Stops listening and removes the path; requests already handled are
    // answered, those not yet handled are dropped. Main thread.
    virtual void stop() = 0;
};

// A server listening at path; null (logged) when it cannot listen there.
std::unique_ptr<HandOverServer> listenForHandOver(const std::string& path, HandOverServer::Handler handler);

// Sends one payload and waits at most timeoutMs for the answer. A receiver of
// another user gets nothing (ForeignReceiver, logged).
HandOverResult sendHandOver(const std::string& path, const std::vector<std::uint8_t>& payload, int timeoutMs);

}  // namespace lumo::core
