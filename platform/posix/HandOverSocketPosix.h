#pragma once
// Hand-over between two copies of a program: a Unix stream socket in the
// runtime folder, one connection per message. The sender writes a
// little-endian u32 byte count and the payload; the receiver answers u32 1 once
// its main thread has handled the payload. Only peers of our own user are
// heard, and a sender talks only to a receiver of its own user.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/HandOver.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WaitableEvent.h"

namespace lumo::core {

class HandOverServerPosix final : public HandOverServer {
public:
    // The user id of the peer of a connected socket; nullopt when unknown.
    using PeerUidQuery = std::function<std::optional<uid_t>(int fd)>;

    static constexpr std::uint32_t kMaxPayloadBytes = 64 * 1024;
    // How long one connection may take to deliver its payload. Connections are
    // read side by side, so a slow one costs the others nothing.
    static constexpr int kReadTimeoutMs = 5000;
    // Connections being read at once; one more drops the oldest of them.
    static constexpr std::size_t kMaxConnections = 16;
    // A refusal like the last one is counted, not logged, for this long.
    static constexpr std::chrono::seconds kRefusalSummaryInterval{60};

    // readTimeoutMs replaces kReadTimeoutMs; tests give one that only a hang reaches.
    explicit HandOverServerPosix(Handler handler, int readTimeoutMs = kReadTimeoutMs);
    ~HandOverServerPosix() override;
    HandOverServerPosix(const HandOverServerPosix&) = delete;
    HandOverServerPosix& operator=(const HandOverServerPosix&) = delete;

    // Binds the socket (mode 0600; a stale one left at the path is replaced:
    // the caller holds the single-instance lock) and starts accepting on a
    // thread of its own. False, logged, when that fails.
    bool start(const std::string& path);
    // Stops accepting and removes the socket. Requests already handled (or
    // being handled, when the handler stops the server) are answered; those
    // still being read or waiting for the main thread are dropped at once.
    // Main thread: it logs what is left.
    void stop() override;
    void setPeerUidQuery(PeerUidQuery query);

    // The main thread's side: runs the handler for the payloads waiting and
    // logs the refusals the server's thread noted, summed up.
    bool getWaitHandle(WaitableEvent*& event) override;
    bool onSignaled() override;

private:
    enum class Refusal { Stranger, Oversized };
    struct RefusalNote {
        Refusal kind;
        std::uint32_t size;   // Oversized: the size first announced
        std::uint32_t count;  // how many came in a row
    };
    struct Delivery {
        std::uint64_t connection;
        std::vector<std::uint8_t> payload;
    };
    struct Connection;

    // Writes a refusal the first time it comes; the same kind again is only
    // counted until another kind comes, the interval has passed or the server
    // stops, and then one line gives the count.
    class RefusalLog {
    public:
        void add(const RefusalNote& note, std::chrono::steady_clock::time_point now);
        void flush();

    private:
        std::optional<Refusal> last_;
        std::chrono::steady_clock::time_point since_;
        std::uint32_t repeats_ = 0;
    };

    void serveLoop();
    void acceptAll(std::list<Connection>& connections);
    // Reads what the connection has sent; false when it is done with.
    bool readFrom(Connection& connection);
    bool answer(Connection& connection);
    void refuse(const RefusalNote& note);
    void wakeServer();
    void logRefusals(std::vector<RefusalNote> notes);

    Handler handler_;
    PeerUidQuery peerUid_;
    const int readTimeoutMs_;
    std::string path_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
    std::uint64_t nextConnection_ = 1;
    std::optional<std::uint64_t> handling_;  // main thread: the request in the handler

    WaitableEvent event_;
    std::mutex mutex_;
    std::deque<Delivery> delivered_;      // read whole, waiting for the main thread
    std::vector<std::uint64_t> handled_;  // handled, waiting for their answer
    std::vector<RefusalNote> refusals_;   // waiting to be logged
    bool stopping_ = false;
    RefusalLog refusalLog_;
};

}  // namespace lumo::core
