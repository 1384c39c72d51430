#pragma once
// The lock that lets one program of a game run at a time: an exclusive flock on
// a file named from the application id. The kernel drops it when the process
// ends, however it ends. Only a regular file of our own user, reached without
// a link, counts as the lock; anything else is CouldNotCreate.

#include <string>

namespace lumo::core {

class SingleInstanceMutex {
public:
    enum class Result { Acquired, HeldElsewhere, CouldNotCreate };

    SingleInstanceMutex() = default;
    SingleInstanceMutex(const SingleInstanceMutex&) = delete;
    SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;
    ~SingleInstanceMutex() { release(); }

    // With no name, the program's path (every "/" replaced by "|") names the lock.
    // A second call while the lock is held returns Acquired at once.
    Result acquire(const std::u16string* name);
    void release();
    bool isHeld() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace lumo::core
