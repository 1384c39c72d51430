#pragma once
// A process of another user ("nobody") that squats where a program of ours
// keeps its lock and its hand-over socket: it holds the lock file and listens
// on the socket, and counts every connection and byte that reaches it.
//
// The files are made while the process still runs as the test's user and are
// then given to the other user; the socket's listener is the other user from
// listen() on, which is what a peer-credential check sees. Changing the user
// needs root: elsewhere canChangeUser() is false and nothing starts.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace velmarin::test {

class ForeignUserProcess {
public:
    static constexpr uid_t kNobody = 65534;
    static bool canChangeUser();
    // A folder of another user: made at path with the given mode and given
    // to "nobody" where owners can be changed; elsewhere root's "/", which is
    // another user's to a test not run by root. Empty when it cannot be made.
    static std::string foreignFolder(const std::string& path, mode_t mode = 0700);

    struct Heard {
        int connections = 0;
        std::uint64_t bytes = 0;
    };

    // Either path may be empty. running() tells whether it took both.
    ForeignUserProcess(const std::string& lockPath, const std::string& socketPath);
    ~ForeignUserProcess();
    ForeignUserProcess(const ForeignUserProcess&) = delete;
    ForeignUserProcess& operator=(const ForeignUserProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // Ends the process once it has read what its connections sent.
    Heard stop();

private:
    pid_t pid_ = -1;
    int quit_ = -1;    // closed to ask the process to end
    int report_ = -1;  // what it heard
    Heard heard_;
};

}  // namespace velmarin::test
