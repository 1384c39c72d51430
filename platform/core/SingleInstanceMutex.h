#pragma once
// The lock that lets one program of a game run at a time: an exclusive flock on
// a file named from the application id. The kernel drops it when the process
// ends, however it ends. Only a regular file of our own user, reached without
// a link, counts as the lock; anything else is CouldNotCreate.
//
// The program that takes the lock writes its own file name into it, so that
// one that finds the lock taken can tell who has it.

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
    // After acquire found the lock held elsewhere: the file name of the
    // program holding it when that is another program than this one; empty
    // when it is a copy of this one, or it has not named itself (yet).
    const std::u16string& otherHolder() const { return otherHolder_; }

private:
    int fd_ = -1;
    std::string path_;
    std::u16string otherHolder_;
};

}  // namespace lumo::core
