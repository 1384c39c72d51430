/*
 * Both sides of the hand-over over a Unix socket. start binds the socket under a spare name,
 * renames it into place and starts serveLoop on its own thread, which polls a wake pipe, the
 * listener and every connection. readFrom reads the length and payload, then queues them in
 * delivered_ under mutex_ and sets event_. The main thread's onSignaled runs the handler, queues
 * the connection id in handled_ and writes to the pipe, and serveLoop then sends the answer.
 * Refusals travel the same way to RefusalLog, and sendHandOver is the sender's single connect,
 * write and read under one deadline.
 */
#include "platform/posix/HandOverSocketPosix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/io/LittleEndian.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

using Clock = std::chrono::steady_clock;

// SO_PEERCRED reports the credentials the peer had when the connection was made. A short result
// counts as unknown.
std::optional<uid_t> kernelPeerUid(int fd) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return std::nullopt;
    return cred.uid;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence >=. The memset has already zeroed it, and
    // the address is cleared even when the check fails.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Rounded up, so a wait never ends just before its deadline.
int remainingMs(Clock::time_point deadline) {
    // Example: 1.2 ms left gives 2. A deadline already passed gives 0, so poll returns at once,
    // and the value is capped at INT32_MAX.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, INT32_MAX)) : 0;
}

// Reads or writes exactly size bytes before the deadline; false on error,
// end of stream or time-out (timedOut tells which).
bool transfer(int fd, std::uint8_t* data, std::size_t size, bool writing, Clock::time_point deadline,
              bool* timedOut) {
    std::size_t done = 0;
    while (done < size) {
        // The socket is non-blocking, so each send or recv waits in poll first.
        pollfd p{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            *timedOut = ready == 0;
            return false;
        }
        const ssize_t n = writing ? send(fd, data + done, size - done, MSG_NOSIGNAL)
                                  : recv(fd, data + done, size - done, 0);
        // A would-block after poll reported ready goes back to poll with the remaining time.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // recv returning 0 means the peer closed before all bytes came.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// One accepted socket, moving from Header to Payload to Waiting to Answering. done is reset to 0
// at each change of phase.
struct HandOverServerPosix::Connection {
    enum class Phase { Header, Payload, Waiting, Answering };

    // Only reading connections count as evictable and are polled for input.
    bool reading() const { return phase == Phase::Header || phase == Phase::Payload; }

    std::uint64_t id = 0;
    int fd = -1;
    Phase phase = Phase::Header;
    // Not enforced while Waiting: the main thread may take as long as it needs.
    Clock::time_point deadline;
    std::uint8_t header[4] = {};
    std::size_t done = 0;  // bytes of the header, the payload or the answer so far
    std::vector<std::uint8_t> payload;
};

// Peers are checked through the kernel unless setPeerUidQuery replaces the query.
HandOverServerPosix::HandOverServerPosix(Handler handler, int readTimeoutMs)
    : handler_(std::move(handler)), peerUid_(kernelPeerUid), readTimeoutMs_(readTimeoutMs) {}

HandOverServerPosix::~HandOverServerPosix() { stop(); }

bool HandOverServerPosix::start(const std::string& path) {
    // A running server refuses a second start.
    if (listenFd_ >= 0) return false;
    // Bound and listening under a name of its own (as long as the path, so it
    // fits wherever the path does), then renamed into place: a sender that
    // finds the socket always finds it listening.
    std::string unready = path;
    // The last character becomes "~", or "-" when it already is "~", so the spare name differs
    // from path and has the same length. Example: "/run/a/sock" gives "/run/a/soc~".
    if (!unready.empty()) unready.back() = unready.back() == '~' ? '-' : '~';
    sockaddr_un address;
    // Both names must fit. address ends up holding the spare name, which is what gets bound.
    if (!fillAddress(path, address) || !fillAddress(unready, address)) {
        log::write(log::kLevelWarning, u"The hand-over socket path %s is too long.", text::decodeFileName(path));
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Only leftover sockets are removed under either name.
    for (const std::string& name : {path, unready}) {
        struct stat st {};
        if (lstat(name.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(name.c_str());
    }
    // Anything else in the socket's place stays, and no socket is opened.
    struct stat taken {};
    // The path is still taken by something that is not a socket, so the failure is reported as
    // EEXIST.
    if (lstat(path.c_str(), &taken) == 0) {
        log::write(log::kLevelWarning, u"The hand-over socket %s could not be opened: %s", text::decodeFileName(path),
                   text::utf8ToUtf16(std::strerror(EEXIST)));
        close(fd);
        return false;
    }
    // Created private from the start: no other user may connect in between.
    const mode_t old = umask(0177);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    // The order is bind, chmod, listen, rename, then the wake pipe. A failure after the rename
    // leaves the socket at path, hence both names are unlinked.
    if (!bound || chmod(unready.c_str(), 0600) != 0 || listen(fd, 8) != 0 ||
        rename(unready.c_str(), path.c_str()) != 0 || pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        log::write(log::kLevelWarning, u"The hand-over socket %s could not be opened: %s", text::decodeFileName(path),
                   text::utf8ToUtf16(std::strerror(errno)));
        if (bound) {
            unlink(unready.c_str());
            unlink(path.c_str());
        }
        close(fd);
        return false;
    }
    // listenFd_ >= 0 marks a running server for stop, getWaitHandle and onSignaled.
    listenFd_ = fd;
    path_ = path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Reset so that a server stopped before can be started again.
        stopping_ = false;
    }
    thread_ = std::thread([this] { serveLoop(); });
    return true;
}

void HandOverServerPosix::stop() {
    // A server that never started has nothing to undo, which also covers the destructor after a
    // failed start.
    if (listenFd_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Stopped from the handler: that request has been heard all the same.
        if (handling_) handled_.push_back(*handling_);
    }
    wakeServer();
    // The thread is joined before any descriptor is closed, so it never polls a closed one.
    thread_.join();
    close(listenFd_);
    close(wakePipe_[0]);
    close(wakePipe_[1]);
    // -1 is what onSignaled checks to notice that the handler stopped the server.
    listenFd_ = wakePipe_[0] = wakePipe_[1] = -1;
    unlink(path_.c_str());
    std::vector<RefusalNote> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Unread deliveries and pending answers are dropped. Leftover refusals are still logged,
        // and the flush writes any count still held.
        notes.swap(refusals_);
        delivered_.clear();
        handled_.clear();
    }
    logRefusals(std::move(notes));
    refusalLog_.flush();
    // So the main loop is not woken for deliveries that were just dropped.
    event_.reset();
}

void HandOverServerPosix::setPeerUidQuery(PeerUidQuery query) {
    // Under the lock because acceptAll copies the query on the server thread.
    std::lock_guard<std::mutex> lock(mutex_);
    peerUid_ = std::move(query);
}

void HandOverServerPosix::wakeServer() {
    const char byte = 0;
    // A full pipe is readable already, which is all a wake-up needs.
    [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &byte, 1);
}

// One thread waits on every connection at once: each has its own deadline, so
// a client that connects and sends nothing delays nobody else.
void HandOverServerPosix::serveLoop() {
    // std::list keeps each Connection's address fixed, so the pointers in polled stay valid until
    // remove_if. polled lines up with fds from index first.
    std::list<Connection> connections;
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    for (;;) {
        bool stopping = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping = stopping_;
            // Each handled id puts its connection into Answering with a fresh deadline. The ids
            // are checked before stopping, so a request handled just before stop still gets
            // answered below.
            for (const std::uint64_t id : handled_) {
                for (Connection& c : connections) {
                    if (c.id != id) continue;
                    c.phase = Connection::Phase::Answering;
                    c.done = 0;
                    c.deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
                }
            }
            handled_.clear();
        }
        if (stopping) break;
        const Clock::time_point now = Clock::now();
        // Connections past their deadline are closed, except Waiting ones.
        std::erase_if(connections, [now](const Connection& c) {
            if (c.phase == Connection::Phase::Waiting || now < c.deadline) return false;
            close(c.fd);
            return true;
        });

        fds.clear();
        polled.clear();
        fds.push_back({wakePipe_[0], POLLIN, 0});
        // Full of connections that wait for the main thread: new ones wait in the backlog.
        const bool listening = connections.size() < kMaxConnections ||
                               std::any_of(connections.begin(), connections.end(),
                                           [](const Connection& c) { return c.reading(); });
        // With 16 connections and none reading, the listener is left out of poll, so accept is not
        // attempted while none could be evicted.
        if (listening) fds.push_back({listenFd_, POLLIN, 0});
        // -1 waits without limit and is kept only when no connection is polled; otherwise the wait
        // is the nearest deadline.
        int timeout = -1;
        for (Connection& c : connections) {
            if (c.phase == Connection::Phase::Waiting) continue;
            fds.push_back({c.fd, static_cast<short>(c.reading() ? POLLIN : POLLOUT), 0});
            polled.push_back(&c);
            const int left = remainingMs(c.deadline);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            // The pipe is drained so the next poll blocks again.
            char drain[64];
            while (read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        // fds holds the wake pipe at 0, the listener at 1 when listening, then the connections in
        // polled order. Example: listening with three polled connections puts them at 2, 3 and 4.
        const std::size_t first = listening ? 2 : 1;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (!fds[first + i].revents) continue;
            Connection& c = *polled[i];
            const bool open = c.reading() ? readFrom(c) : answer(c);
            if (!open) {
                close(c.fd);
                c.fd = -1;
            }
        }
        // Connections closed above are dropped only now, after the pointers in polled are no
        // longer used.
        connections.remove_if([](const Connection& c) { return c.fd < 0; });
        // New connections are accepted after the loop, so they are not matched against this poll's
        // fds.
        if (listening && (fds[1].revents & POLLIN)) acceptAll(connections);
    }
    // A request handled before the stop is answered: a request that ends the
    // running copy is handled just before it stops. The answer is the first
    // thing sent on its connection, so it fits at once.
    for (Connection& c : connections) {
        // One attempt only: a socket that cannot take the answer at once is closed unanswered.
        if (c.phase == Connection::Phase::Answering) answer(c);
        close(c.fd);
    }
}

void HandOverServerPosix::acceptAll(std::list<Connection>& connections) {
    for (;;) {
        // The listener is non-blocking, so the loop takes every pending connection and ends at the
        // first error other than EINTR or ECONNABORTED.
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        PeerUidQuery query;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            query = peerUid_;
        }
        // No query, or an unknown peer, counts as a stranger.
        const std::optional<uid_t> peer = query ? query(fd) : std::nullopt;
        if (!peer || *peer != geteuid()) {
            refuse({Refusal::Stranger, 0, 1});
            close(fd);
            continue;
        }
        if (connections.size() >= kMaxConnections) {
            // List order is accept order, so this is the oldest reading connection, which gives
            // way to the new one. With none reading, the new socket is closed and accepting stops
            // for this round.
            const auto oldest = std::find_if(connections.begin(), connections.end(),
                                             [](const Connection& c) { return c.reading(); });
            if (oldest == connections.end()) {
                close(fd);
                return;
            }
            close(oldest->fd);
            connections.erase(oldest);
        }
        Connection& c = connections.emplace_back();
        // Ids only grow, so an id in handled_ matches at most one connection.
        c.id = nextConnection_++;
        c.fd = fd;
        c.deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
    }
}

bool HandOverServerPosix::readFrom(Connection& c) {
    for (;;) {
        // The 4-byte header may come over several calls. Once it is whole, it gives the payload
        // size.
        if (c.phase == Connection::Phase::Header && c.done == sizeof c.header) {
            const std::uint32_t size = io::readU32Le(c.header);
            // Example: 65537 bytes is over the 64 KiB limit, so the refusal is noted and the
            // connection is closed.
            if (size > kMaxPayloadBytes) {
                refuse({Refusal::Oversized, size, 1});
                return false;
            }
            c.payload.resize(size);
            c.phase = Connection::Phase::Payload;
            c.done = 0;
        }
        // A zero-byte payload is delivered as soon as its header is in.
        if (c.phase == Connection::Phase::Payload && c.done == c.payload.size()) {
            std::lock_guard<std::mutex> lock(mutex_);
            delivered_.push_back({c.id, std::move(c.payload)});
            // clear leaves the moved-from vector in a known empty state.
            c.payload.clear();
            c.phase = Connection::Phase::Waiting;
            event_.set();
            return true;
        }
        std::uint8_t* target = c.phase == Connection::Phase::Header ? c.header + c.done : c.payload.data() + c.done;
        const std::size_t wanted = (c.phase == Connection::Phase::Header ? sizeof c.header : c.payload.size()) - c.done;
        const ssize_t n = recv(c.fd, target, wanted, 0);
        if (n < 0 && errno == EINTR) continue;
        // Nothing more to read for now: the connection stays open. Any other error closes it.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        // The sender closed before the whole message came: nothing is delivered.
        if (n == 0) return false;
        c.done += static_cast<std::size_t>(n);
    }
}

bool HandOverServerPosix::answer(Connection& c) {
    // The answer is always u32 1, resumed at c.done after a partial send.
    std::uint8_t bytes[4];
    io::writeU32Le(bytes, 1);
    while (c.done < sizeof bytes) {
        const ssize_t n = send(c.fd, bytes + c.done, sizeof bytes - c.done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A full socket keeps the connection open for the next POLLOUT; any other error ends it.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        c.done += static_cast<std::size_t>(n);
    }
    return false;  // answered: done with
}

void HandOverServerPosix::refuse(const RefusalNote& note) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A flood is kept as one note with a count until the main thread takes it.
    if (!refusals_.empty() && refusals_.back().kind == note.kind) {
        refusals_.back().count += note.count;
    } else {
        refusals_.push_back(note);
    }
    event_.set();
}

void HandOverServerPosix::logRefusals(std::vector<RefusalNote> notes) {
    const Clock::time_point now = Clock::now();
    for (const RefusalNote& note : notes) refusalLog_.add(note, now);
}

void HandOverServerPosix::RefusalLog::add(const RefusalNote& note, Clock::time_point now) {
    // A note with count 0 is ignored.
    if (note.count == 0) return;
    // The interval runs from the last line written, not from the last note. Example: Stranger with
    // count 5 writes one line and holds 4, and a later flush writes "again: 4".
    if (last_ == note.kind && now - since_ < kRefusalSummaryInterval) {
        repeats_ += note.count;
        return;
    }
    flush();
    switch (note.kind) {
        case Refusal::Stranger:
            log::write(log::kLevelWarning, u"A hand-over from another user was refused.");
            break;
        case Refusal::Oversized:
            log::write(log::kLevelWarning, u"A hand-over of %u bytes was refused.", note.size);
            break;
    }
    last_ = note.kind;
    since_ = now;
    repeats_ = note.count - 1;
}

void HandOverServerPosix::RefusalLog::flush() {
    // No earlier kind, or nothing counted since the last line.
    if (!last_ || repeats_ == 0) return;
    switch (*last_) {
        case Refusal::Stranger:
            log::write(log::kLevelWarning, u"Hand-overs from other users refused again: %u.", repeats_);
            break;
        case Refusal::Oversized:
            log::write(log::kLevelWarning, u"Hand-overs of over %u bytes refused again: %u.", kMaxPayloadBytes,
                       repeats_);
            break;
    }
    repeats_ = 0;
}

bool HandOverServerPosix::getWaitHandle(WaitableEvent*& event) {
    // False once stopped, so the main loop stops waiting on the event.
    if (listenFd_ < 0) return false;
    event = &event_;
    return true;
}

bool HandOverServerPosix::onSignaled() {
    std::deque<Delivery> deliveries;
    std::vector<RefusalNote> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Reset under the same lock as the swaps, so a delivery queued after them sets the event
        // again and is not lost.
        event_.reset();
        deliveries.swap(delivered_);
        notes.swap(refusals_);
    }
    logRefusals(std::move(notes));
    for (const Delivery& delivery : deliveries) {
        // So a stop called from inside the handler can still answer this request.
        handling_ = delivery.connection;
        if (handler_) handler_(delivery.payload);
        handling_.reset();
        // The handler stopped the server, so the remaining deliveries are dropped unhandled.
        if (listenFd_ < 0) break;  // the handler stopped the server
        {
            std::lock_guard<std::mutex> lock(mutex_);
            handled_.push_back(delivery.connection);
        }
        // Woken after each handler, so its answer goes out while later payloads are still being
        // handled.
        wakeServer();
    }
    return true;
}

std::unique_ptr<HandOverServer> listenForHandOver(const std::string& path, HandOverServer::Handler handler) {
    auto server = std::make_unique<HandOverServerPosix>(std::move(handler));
    // nullptr when start fails; start has logged why.
    if (!server->start(path)) return nullptr;
    return server;
}

// One connect, write and read under a single deadline. The result is NoReceiver, ForeignReceiver,
// Delivered, TimedOut or Failed.
HandOverResult sendHandOver(const std::string& path, const std::vector<std::uint8_t>& payload, int timeoutMs) {
    sockaddr_un address;
    if (!fillAddress(path, address) || payload.size() > HandOverServerPosix::kMaxPayloadBytes)
        return HandOverResult::Failed;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return HandOverResult::Failed;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    HandOverResult result = HandOverResult::Failed;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // ENOENT is no socket file, and ECONNREFUSED is a file with no listener. Any other error
        // gives Failed.
        if (errno == ENOENT || errno == ECONNREFUSED) result = HandOverResult::NoReceiver;
        close(fd);
        return result;
    }
    // Only a listener of our own user hears what this copy asks for.
    if (const std::optional<uid_t> listener = kernelPeerUid(fd); !listener || *listener != geteuid()) {
        log::write(log::kLevelWarning, u"The hand-over socket %s is not this user's; nothing was handed over.",
                   text::decodeFileName(path));
        close(fd);
        return HandOverResult::ForeignReceiver;
    }
    std::vector<std::uint8_t> message(4 + payload.size());
    // The cast cannot truncate, since the size was checked against the 64 KiB limit.
    io::writeU32Le(message.data(), static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), message.begin() + 4);
    bool timedOut = false;
    std::uint8_t answer[4];
    if (transfer(fd, message.data(), message.size(), true, deadline, &timedOut) &&
        transfer(fd, answer, sizeof answer, false, deadline, &timedOut)) {
        // Any answer other than 1 counts as Failed.
        result = io::readU32Le(answer) == 1 ? HandOverResult::Delivered : HandOverResult::Failed;
    } else {
        // A receiver that drops the request closes without answering, which gives Failed rather
        // than TimedOut.
        result = timedOut ? HandOverResult::TimedOut : HandOverResult::Failed;
    }
    close(fd);
    return result;
}

}  // namespace lumo::core
