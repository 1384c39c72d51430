#pragma once
// An X server of a test's own: Xvfb started on a free display number, which it
// chooses and reports itself, and stopped with the object. Checks that start
// one run in the plain suite; no display of the machine is needed or used.

#include <sys/types.h>

#include <string>

namespace velmarin::test {

class XvfbServer {
public:
    // Starts Xvfb with one screen of the given geometry ("1280x1024x24") and
    // waits at most seconds for it to take connections.
    explicit XvfbServer(const std::string& screen = "1280x1024x24", double seconds = 30);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once the server takes connections; empty when it could not start.
    const std::string& display() const { return display_; }
    // Why the start failed; empty after a good start.
    const std::string& failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

}  // namespace velmarin::test
