/*
 * Runs a forked child as the user "nobody" that holds a lock file and listens on a Unix socket,
 * and reports what reaches it. Three pipes link the two: the child answers 'y' or 'n' on the ready
 * pipe, waits for the quit pipe to be closed, and writes five-byte records on the report pipe.
 * stop() closes the quit pipe, reaps the child, then reads the report pipe to its end and adds the
 * records up.
 */
#include "tests/support/ForeignUserProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace velmarin::test {
namespace {

constexpr std::size_t kRecordBytes = 5;  // a kind ('c' connection, 'b' bytes) and a u32

// The u32 is copied in host byte order; stop() copies it back the same way.
void report(int fd, char kind, std::uint32_t value) {
    std::uint8_t record[kRecordBytes] = {static_cast<std::uint8_t>(kind)};
    std::memcpy(record + 1, &value, sizeof value);
    [[maybe_unused]] const ssize_t n = write(fd, record, sizeof record);
}

// Reads what the connection has; false once the peer has closed it.
bool drain(int fd, int reportFd) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            report(reportFd, 'b', static_cast<std::uint32_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the connection is open but empty for now, so it is kept; a zero read (peer
        // closed) or any other error drops it.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void acceptAll(int listenFd, int reportFd, std::vector<int>& connections) {
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // The listener is non-blocking, so this ends once the backlog is empty or on any error.
        if (fd < 0) return;
        report(reportFd, 'c', 0);
        connections.push_back(fd);
    }
}

[[noreturn]] void serve(int listenFd, int quitFd, int reportFd) {
    std::vector<int> connections;
    for (;;) {
        // The set is rebuilt each round because connections come and go; the quit pipe is always
        // fds[0] and the listener, when there is one, fds[1].
        std::vector<pollfd> fds{{quitFd, POLLIN, 0}};
        if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
        for (const int fd : connections) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) _exit(1);
        // The parent never writes to the quit pipe; closing its end makes the pipe readable, and
        // that is the signal to finish.
        const bool quitting = fds[0].revents != 0;
        // On the way out the backlog is taken too: a connection nobody accepted
        // yet still counts.
        if (listenFd >= 0 && (quitting || fds[1].revents)) acceptAll(listenFd, reportFd, connections);
        std::vector<int> open;
        for (const int fd : connections) {
            // Every connection is drained each round, not only those poll flagged, since drain
            // stops at EAGAIN.
            if (drain(fd, reportFd)) {
                open.push_back(fd);
            } else {
                close(fd);
            }
        }
        connections = std::move(open);
        // Exits only after the last accept and drain, so every record is in the pipe before it
        // closes.
        if (quitting) _exit(0);
    }
}

[[noreturn]] void run(const std::string& lockPath, const std::string& socketPath, int readyFd, int quitFd,
                      int reportFd) {
    const auto fail = [readyFd] {
        [[maybe_unused]] const ssize_t n = write(readyFd, "n", 1);
        _exit(1);
    };
    const uid_t nobody = ForeignUserProcess::kNobody;
    int lockFd = -1;
    // Made while still root so they can be given to nobody; O_NOFOLLOW refuses a symbolic link at
    // lockPath.
    if (!lockPath.empty()) {
        lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lockFd < 0 || fchown(lockFd, nobody, nobody) != 0) fail();
    }
    int listenFd = -1;
    if (!socketPath.empty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must keep room for the terminating zero, which the zeroed address supplies.
        if (socketPath.size() >= sizeof address.sun_path) fail();
        std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            chown(socketPath.c_str(), nobody, nobody) != 0)
            fail();
    }
    // Groups, then group, then user: once setuid has given up root, the other two calls would be
    // refused.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) fail();
    // LOCK_NB turns a lock held elsewhere into a failure instead of a wait.
    if (lockFd >= 0 && flock(lockFd, LOCK_EX | LOCK_NB) != 0) fail();
    if (listenFd >= 0 && listen(listenFd, 8) != 0) fail();
    [[maybe_unused]] const ssize_t n = write(readyFd, "y", 1);
    close(readyFd);
    serve(listenFd, quitFd, reportFd);
}

}  // namespace

bool ForeignUserProcess::canChangeUser() { return geteuid() == 0; }

std::string ForeignUserProcess::foreignFolder(const std::string& path, mode_t mode) {
    if (!canChangeUser()) return "/";
    // mkdir's mode is cut by the umask, so chmod sets the exact mode; an existing path fails and
    // gives an empty string.
    if (mkdir(path.c_str(), 0700) != 0 || chmod(path.c_str(), mode) != 0 || chown(path.c_str(), kNobody, kNobody) != 0)
        return {};
    return path;
}

ForeignUserProcess::ForeignUserProcess(const std::string& lockPath, const std::string& socketPath) {
    if (!canChangeUser()) return;
    int ready[2], quit[2], heard[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(quit, O_CLOEXEC) != 0 || pipe2(heard, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(quit[1]);
        close(heard[0]);
        run(lockPath, socketPath, ready[1], quit[0], heard[1]);
    }
    // Closing the child's ends here lets read() see end of file: on ready if the child dies
    // without answering, on heard once it exits.
    close(ready[1]);
    close(quit[0]);
    close(heard[1]);
    char answer = 0;
    const bool started = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    quit_ = quit[1];
    report_ = heard[0];
    pid_ = pid;
    // A child that answered 'n', or none, is still reaped and its pipe emptied.
    if (!started) stop();
}

ForeignUserProcess::~ForeignUserProcess() { stop(); }

ForeignUserProcess::Heard ForeignUserProcess::stop() {
    if (quit_ >= 0) {
        close(quit_);
        quit_ = -1;
    }
    if (pid_ > 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Checks every 5 ms for up to 5 seconds, then kills the child and waits for it.
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    if (report_ >= 0) {
        std::uint8_t record[kRecordBytes];
        std::size_t have = 0;
        // Reads to end of file, rebuilding records split over reads; heard_ keeps its totals, so a
        // second stop() returns them unchanged.
        for (;;) {
            const ssize_t n = read(report_, record + have, sizeof record - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
            if (have < sizeof record) continue;
            have = 0;
            std::uint32_t value;
            std::memcpy(&value, record + 1, sizeof value);
            if (record[0] == 'c') ++heard_.connections;
            if (record[0] == 'b') heard_.bytes += value;
        }
        close(report_);
        report_ = -1;
    }
    return heard_;
}

}  // namespace velmarin::test
