#include "platform/io/ReplacingFileOutputStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/text/Utf8.h"

namespace lumo::io {
namespace {

std::string uniqueSuffix() {
    static std::atomic<std::uint32_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char text[40];
    std::snprintf(text, sizeof text, ".%x.%x%08lx.tmp", static_cast<unsigned>(getpid()), counter++,
                  static_cast<unsigned long>(now.tv_nsec));
    return text;
}

bool isHexRun(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The file names uniqueSuffix() gives: "." + stem + ".<hex>.<hex>.tmp".
bool isTemporaryName(std::string_view name, std::string_view stem) {
    std::string prefix = ".";
    prefix += stem;
    prefix += '.';
    constexpr std::string_view kTail = ".tmp";
    if (name.size() <= prefix.size() + kTail.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kTail.size()) != kTail)
        return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kTail.size());
    const std::size_t dot = middle.find('.');
    return dot != std::string_view::npos && isHexRun(middle.substr(0, dot)) && isHexRun(middle.substr(dot + 1));
}

std::string stemOf(const std::string& name) { return name.size() <= 200 ? name : std::string(); }

// The writer's process id in a name isTemporaryName accepted; 0 when it does not fit.
pid_t writerOf(std::string_view name, std::string_view stem) {
    const std::size_t start = stem.size() + 2;
    const std::size_t dot = name.find('.', start);
    if (dot == std::string_view::npos || dot - start > 8) return 0;
    std::uint64_t pid = 0;
    for (char c : name.substr(start, dot - start))
        pid = pid * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

bool hasEnded(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the hidden new files of path's writers that `choose` picks.
template <class Choose>
void removeHiddenFiles(const std::u16string& path, Choose choose) {
    const std::string folder = text::encodeFileName(fs::getDirectoryPart(path));
    const std::string name = text::encodeFileName(fs::getFileName(path));
    // Without its name in them, the new files of one target cannot be told from another's.
    if (name.empty() || stemOf(name).empty()) return;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        if (isTemporaryName(entry->d_name, name) && choose(std::string_view(entry->d_name), name))
            leftovers.push_back(folder + entry->d_name);
    }
    closedir(dir);
    for (const std::string& file : leftovers) unlink(file.c_str());
}

// Leftovers come from writers that died before this process started or while
// it ran; one sweep per target and process finds the former, and the next
// start finds the latter. Sweeping on every save would read the whole save
// folder each time.
bool firstWriterOf(const std::string& target) {
    static std::mutex mutex;
    static std::unordered_set<std::string> swept;
    constexpr std::size_t kMaxRemembered = 4096;
    const std::lock_guard<std::mutex> lock(mutex);
    if (swept.size() >= kMaxRemembered) swept.clear();
    return swept.insert(target).second;
}

}  // namespace

ReplacingFileOutputStream::ReplacingFileOutputStream(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return;
    target_ = text::encodeFileName(path);
    folder_ = text::encodeFileName(fs::getDirectoryPart(path));
    const std::string name = text::encodeFileName(fs::getFileName(path));
    if (name.empty()) return;
    // A symbolic link is replaced like a file, and nothing is read or written
    // through it. Anything else but a plain file (a folder, a device, a pipe)
    // is refused: renaming over it would destroy it, writing into it could
    // wait for ever.
    struct stat existing {};
    const bool exists = lstat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        notPlainFile_ = true;
        return;
    }
    // The new file's name stays under the 255-byte limit of a file name.
    stem_ = stemOf(name);
    if (firstWriterOf(target_)) removeLeftoversOfEndedWriters(path);
    if (!openUnnamed(folder_) && !openNamed(folder_, stem_)) return;
    // The replacement keeps the permissions of the file it replaces.
    if (exists && S_ISREG(existing.st_mode)) fchmod(file_.descriptor(), existing.st_mode & 07777);
}

bool ReplacingFileOutputStream::openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
    int fd;
    do {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    file_ = File::fromDescriptor(fd);
    unnamed_ = true;
    return true;
#else
    (void)folder;
    return false;
#endif
}

bool ReplacingFileOutputStream::openNamed(const std::string& folder, const std::string& stem) {
    for (int attempt = 0; attempt < 16 && !file_.isOpen(); ++attempt) {
        temporary_ = folder + "." + stem + uniqueSuffix();
        file_.open(text::decodeFileName(temporary_), kFileWrite | kFileCreateNew, 0);
    }
    return file_.isOpen();
}

bool ReplacingFileOutputStream::linkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.descriptor());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary_ = folder_ + "." + stem_ + uniqueSuffix();
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno == EEXIST) continue;
        // Without /proc the descriptor itself names the file, where that is allowed.
        if (linkat(file_.descriptor(), "", AT_FDCWD, temporary_.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) break;
    }
    temporary_.clear();
    return false;
}

void ReplacingFileOutputStream::write(const void* buffer, std::size_t count) { file_.write(buffer, count); }

void ReplacingFileOutputStream::write(int b) {
    const auto byte = static_cast<std::uint8_t>(b);
    file_.write(&byte, 1);
}

void ReplacingFileOutputStream::close() {
    if (!file_.isOpen()) return;
    file_.close();
    // An unnamed file goes with its descriptor.
    if (!unnamed_) unlink(temporary_.c_str());
}

bool ReplacingFileOutputStream::commit() {
    if (!file_.isOpen()) return false;
    try {
        file_.sync();
    } catch (const IOException&) {
        close();
        return false;
    }
    if (unnamed_ && !linkUnnamed()) {
        close();
        return false;
    }
    file_.close();
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        unlink(temporary_.c_str());
        return false;
    }
    // A folder that cannot be flushed does not undo the rename: the replacement stands either way.
    fs::syncFolder(folder_.empty() ? std::u16string(u".") : text::decodeFileName(folder_));
    return true;
}

void ReplacingFileOutputStream::removeLeftovers(const std::u16string& path) {
    removeHiddenFiles(path, [](std::string_view, std::string_view) { return true; });
}

void ReplacingFileOutputStream::removeLeftoversOfEndedWriters(const std::u16string& path) {
    removeHiddenFiles(path, [](std::string_view file, std::string_view stem) { return hasEnded(writerOf(file, stem)); });
}

}  // namespace lumo::io
