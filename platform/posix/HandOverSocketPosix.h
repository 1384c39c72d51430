#pragma once
// Hand-over between two copies of a program: a Unix stream socket in the
// runtime folder, one connection per message. The sender writes a
// little-endian u32 byte count and the payload; the receiver answers u32 1 once
// its main thread has handled the payload. Only peers of our own user are heard.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainLoop.h"
#include "platform/core/WaitableEvent.h"

namespace lumo::core {

class HandOverServerPosix final : public MainLoopSignalWaitObject {
public:
    using Handler = std::function<void(const std::vector<std::uint8_t>& payload)>;
    // The user id of the peer of a connected socket; nullopt when unknown.
    using PeerUidQuery = std::function<std::optional<uid_t>(int fd)>;

    static constexpr std::uint32_t kMaxPayloadBytes = 64 * 1024;
    // How long one connection may take to deliver its payload.
    static constexpr int kReadTimeoutMs = 5000;

    explicit HandOverServerPosix(Handler handler);
    ~HandOverServerPosix() override;
    HandOverServerPosix(const HandOverServerPosix&) = delete;
    HandOverServerPosix& operator=(const HandOverServerPosix&) = delete;

    // Binds the socket (mode 0600; a stale one left at the path is replaced:
    // the caller holds the single-instance lock) and starts accepting on a
    // thread of its own. False, logged, when that fails.
    bool start(const std::string& path);
    // Stops accepting and removes the socket; a connection still being read
    // or answered is dropped at once.
    void stop();
    void setPeerUidQuery(PeerUidQuery query);

    // The main thread's side: runs the handler for the payload waiting.
    bool getWaitHandle(WaitableEvent*& event) override;
    bool onSignaled() override;

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    PeerUidQuery peerUid_;
    std::string path_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;

    WaitableEvent event_;
    std::mutex mutex_;
    std::condition_variable handled_;
    std::optional<std::vector<std::uint8_t>> pending_;
    bool stopping_ = false;
};

enum class HandOverResult { Delivered, NoReceiver, Failed, TimedOut };

// Sends one payload and waits at most timeoutMs for the answer.
HandOverResult sendHandOverPosix(const std::string& path, const std::vector<std::uint8_t>& payload, int timeoutMs);

}  // namespace lumo::core
