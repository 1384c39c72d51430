#include "platform/posix/HandOverSocketPosix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

using Clock = std::chrono::steady_clock;

std::optional<uid_t> kernelPeerUid(int fd) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return std::nullopt;
    return cred.uid;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads or writes exactly size bytes before the deadline; false on error,
// end of stream, time-out (timedOut tells which) or once stopFd, when given,
// becomes readable.
bool transfer(int fd, std::uint8_t* data, std::size_t size, bool writing, Clock::time_point deadline,
              bool* timedOut = nullptr, int stopFd = -1) {
    std::size_t done = 0;
    while (done < size) {
        pollfd p[2] = {{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(p, stopFd >= 0 ? 2 : 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (timedOut) *timedOut = ready == 0;
            return false;
        }
        if (stopFd >= 0 && p[1].revents) return false;
        const ssize_t n = writing ? send(fd, data + done, size - done, MSG_NOSIGNAL)
                                  : recv(fd, data + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void putU32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* in) {
    return in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

}  // namespace

HandOverServerPosix::HandOverServerPosix(Handler handler) : handler_(std::move(handler)), peerUid_(kernelPeerUid) {}

HandOverServerPosix::~HandOverServerPosix() { stop(); }

bool HandOverServerPosix::start(const std::string& path) {
    if (listenFd_ >= 0) return false;
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        log::write(log::kLevelWarning, u"The hand-over socket path %s is too long.", text::decodeFileName(path));
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
    // Created private from the start: no other user may connect in between.
    const mode_t old = umask(0177);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        log::write(log::kLevelWarning, u"The hand-over socket %s could not be opened: %s", text::decodeFileName(path),
                   text::utf8ToUtf16(std::strerror(errno)));
        if (bound) unlink(path.c_str());
        close(fd);
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    stopping_ = false;
    thread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void HandOverServerPosix::stop() {
    if (listenFd_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    handled_.notify_all();
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(stopPipe_[1], &byte, 1);
    thread_.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    listenFd_ = stopPipe_[0] = stopPipe_[1] = -1;
    unlink(path_.c_str());
    pending_.reset();
    event_.reset();
}

void HandOverServerPosix::setPeerUidQuery(PeerUidQuery query) {
    std::lock_guard<std::mutex> lock(mutex_);
    peerUid_ = std::move(query);
}

void HandOverServerPosix::acceptLoop() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        close(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
    }
}

void HandOverServerPosix::serve(int fd) {
    PeerUidQuery query;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        query = peerUid_;
    }
    const std::optional<uid_t> peer = query ? query(fd) : std::nullopt;
    if (!peer || *peer != geteuid()) {
        log::write(log::kLevelWarning, u"A hand-over from another user was refused.");
        return;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
    std::uint8_t header[4];
    // The stop pipe stays readable once written: stop() never waits for a slow sender.
    if (!transfer(fd, header, sizeof header, false, deadline, nullptr, stopPipe_[0])) return;
    const std::uint32_t size = getU32(header);
    if (size > kMaxPayloadBytes) {
        log::write(log::kLevelWarning, u"A hand-over of %u bytes was refused.", size);
        return;
    }
    std::vector<std::uint8_t> payload(size);
    if (!transfer(fd, payload.data(), payload.size(), false, deadline, nullptr, stopPipe_[0])) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        pending_ = std::move(payload);
        event_.set();
        handled_.wait(lock, [this] { return !pending_ || stopping_; });
        if (stopping_) return;
    }
    std::uint8_t answer[4];
    putU32(answer, 1);
    transfer(fd, answer, sizeof answer, true, Clock::now() + std::chrono::milliseconds(kReadTimeoutMs), nullptr,
             stopPipe_[0]);
}

bool HandOverServerPosix::getWaitHandle(WaitableEvent*& event) {
    if (listenFd_ < 0) return false;
    event = &event_;
    return true;
}

bool HandOverServerPosix::onSignaled() {
    std::optional<std::vector<std::uint8_t>> payload;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        event_.reset();
        payload = pending_;
    }
    if (payload && handler_) handler_(*payload);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.reset();
    }
    handled_.notify_all();
    return true;
}

HandOverResult sendHandOverPosix(const std::string& path, const std::vector<std::uint8_t>& payload, int timeoutMs) {
    sockaddr_un address;
    if (!fillAddress(path, address) || payload.size() > HandOverServerPosix::kMaxPayloadBytes)
        return HandOverResult::Failed;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return HandOverResult::Failed;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    HandOverResult result = HandOverResult::Failed;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) result = HandOverResult::NoReceiver;
        close(fd);
        return result;
    }
    std::vector<std::uint8_t> message(4 + payload.size());
    putU32(message.data(), static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), message.begin() + 4);
    bool timedOut = false;
    std::uint8_t answer[4];
    if (transfer(fd, message.data(), message.size(), true, deadline, &timedOut) &&
        transfer(fd, answer, sizeof answer, false, deadline, &timedOut)) {
        result = getU32(answer) == 1 ? HandOverResult::Delivered : HandOverResult::Failed;
    } else {
        result = timedOut ? HandOverResult::TimedOut : HandOverResult::Failed;
    }
    close(fd);
    return result;
}

}  // namespace lumo::core
