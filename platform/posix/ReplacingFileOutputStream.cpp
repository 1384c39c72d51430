#include "platform/posix/ReplacingFileOutputStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>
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
    const std::string prefix = "." + std::string(stem) + ".";
    constexpr std::string_view kTail = ".tmp";
    if (name.size() <= prefix.size() + kTail.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kTail.size()) != kTail)
        return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kTail.size());
    const std::size_t dot = middle.find('.');
    return dot != std::string_view::npos && isHexRun(middle.substr(0, dot)) && isHexRun(middle.substr(dot + 1));
}

std::string stemOf(const std::string& name) { return name.size() <= 200 ? name : std::string(); }

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse to flush a folder; the rename has happened either way.
    fsync(fd);
    ::close(fd);
}

}  // namespace

ReplacingFileOutputStream::ReplacingFileOutputStream(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return;
    target_ = text::utf16ToUtf8(path);
    const std::string folder = text::utf16ToUtf8(fs::getDirectoryPart(path));
    const std::string name = text::utf16ToUtf8(fs::getFileName(path));
    if (name.empty()) return;
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        // A device or a pipe is written in place: a rename would replace the
        // device node itself, and there is no old content to keep.
        file_.open(path, kFileWrite | kFileOpenExisting, 0);
        inPlace_ = true;
        return;
    }
    // The new file's name stays under the 255-byte limit of a file name.
    const std::string stem = stemOf(name);
    for (int attempt = 0; attempt < 16 && !file_.isOpen(); ++attempt) {
        temporary_ = folder + "." + stem + uniqueSuffix();
        file_.open(text::utf8ToUtf16(temporary_), kFileWrite | kFileCreateNew, 0);
    }
    if (!file_.isOpen()) return;
    // The replacement keeps the permissions of the file it replaces.
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(temporary_.c_str(), st.st_mode & 07777);
}

void ReplacingFileOutputStream::write(const void* buffer, std::size_t count) { file_.write(buffer, count); }

void ReplacingFileOutputStream::write(int b) {
    const auto byte = static_cast<std::uint8_t>(b);
    file_.write(&byte, 1);
}

void ReplacingFileOutputStream::close() {
    if (!file_.isOpen()) return;
    file_.close();
    if (!inPlace_) unlink(temporary_.c_str());
}

bool ReplacingFileOutputStream::commit() {
    if (!file_.isOpen()) return false;
    if (inPlace_) {
        file_.close();
        return true;
    }
    try {
        file_.sync();
    } catch (const IOException&) {
        close();
        return false;
    }
    file_.close();
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        unlink(temporary_.c_str());
        return false;
    }
    syncFolder(text::utf16ToUtf8(fs::getDirectoryPart(text::utf8ToUtf16(target_))));
    return true;
}

void ReplacingFileOutputStream::removeLeftovers(const std::u16string& path) {
    const std::string folder = text::utf16ToUtf8(fs::getDirectoryPart(path));
    const std::string name = text::utf16ToUtf8(fs::getFileName(path));
    // Without its name in them, the new files of one target cannot be told from another's.
    if (name.empty() || stemOf(name).empty()) return;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        if (isTemporaryName(entry->d_name, name)) leftovers.push_back(folder + entry->d_name);
    }
    closedir(dir);
    for (const std::string& file : leftovers) unlink(file.c_str());
}

}  // namespace lumo::io
