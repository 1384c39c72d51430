#pragma once
// Watches folders for files replaced by a rename (the way atomic writes
// land), through one inotify descriptor: the renames into every watched
// folder come in the order they happened, so the order of the writes of
// several files in several folders can be told.

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace velmarin::test {

class FileReplaceCounter {
public:
    explicit FileReplaceCounter(const std::string& folder) : FileReplaceCounter(std::vector<std::string>{folder}) {}
    // Every folder must exist; one that cannot be watched makes the counter invalid.
    explicit FileReplaceCounter(const std::vector<std::string>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The kernel may merge an event into an identical one still unread:
        // renames of the same name onto the same target come one after the
        // other. The moves from the (uniquely named) temporary files between
        // them keep each one apart.
        for (const std::string& folder : folders) {
            if (fd_ < 0) break;
            const int watch = inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
            if (watch < 0) {
                close(fd_);
                fd_ = -1;
                break;
            }
            folders_[watch] = folder;
        }
    }
    ~FileReplaceCounter() {
        if (fd_ >= 0) close(fd_);
    }
    FileReplaceCounter(const FileReplaceCounter&) = delete;
    FileReplaceCounter& operator=(const FileReplaceCounter&) = delete;

    bool valid() const { return fd_ >= 0; }

    // Renames into the folders seen since the last call.
    int take() { return static_cast<int>(takePaths().size()); }

    // The files renamed into the folders since the last call, in order, each
    // as its folder, "/" and its name.
    std::vector<std::string> takePaths() {
        std::vector<std::string> paths;
        if (fd_ < 0) return paths;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return paths;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0)
                    paths.push_back(folders_[event->wd] + "/" + std::string(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    std::map<int, std::string> folders_;
};

}  // namespace velmarin::test
