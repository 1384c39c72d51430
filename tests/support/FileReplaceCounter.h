#pragma once
// Counts how often files in one folder were replaced by a rename (the way
// atomic writes land), through inotify.

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace velmarin::test {

class FileReplaceCounter {
public:
    explicit FileReplaceCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The kernel may merge an event into an identical one still unread:
        // renames of the same name onto the same target come one after the
        // other. The moves from the (uniquely named) temporary files between
        // them keep each one apart.
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FileReplaceCounter() {
        if (fd_ >= 0) close(fd_);
    }
    FileReplaceCounter(const FileReplaceCounter&) = delete;
    FileReplaceCounter& operator=(const FileReplaceCounter&) = delete;

    bool valid() const { return fd_ >= 0; }

    // Renames into the folder seen since the last call.
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_MOVED_TO) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

}  // namespace velmarin::test
