/*
 * Loads and saves a program's settings as a parsed .reg file: this user's, under the config home,
 * or a read-only one found in the machine-wide config folders. readState sorts the file into
 * absent, parsed, damaged or unreadable. load turns that into contents or empty settings. update
 * reads the file, lets the caller change it and rewrites it. Both rename or rewrite a file only
 * while holding an exclusive flock on the settings folder, and a damaged file is renamed to a .bad
 * name rather than overwritten.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "platform/util/SettingsFile.h"
#include "platform/util/UserFolders.h"

namespace lumo::util {
namespace {

// Unreadable covers a stat error other than ENOENT, something that is not a regular file, and a
// failed read. Damaged covers an oversized file and one that fails to parse.
enum class State { Absent, Ok, Damaged, Unreadable };

struct Loaded {
    State state = State::Absent;
    RegFile file;
    std::size_t errorLine = 0;
};

// " at line N", or why a file without a faulty line was refused.
std::u16string whereDamaged(std::size_t errorLine) {
    // readState leaves errorLine at 0 when it refuses a file by its size, before any parsing.
    if (errorLine == 0) return u" (larger than a settings file can be)";
    return u" at line " + text::utf8ToUtf16(std::to_string(errorLine));
}

Loaded readState(const std::u16string& path) {
    Loaded loaded;
    const std::string native = text::encodeFileName(path);
    struct stat st {};
    // stat follows a link, so a link to a regular file is read. Only ENOENT counts as Absent; any
    // other error is Unreadable, which stops update from writing over a file it could not see.
    if (stat(native.c_str(), &st) != 0) {
        loaded.state = errno == ENOENT ? State::Absent : State::Unreadable;
        return loaded;
    }
    if (!S_ISREG(st.st_mode)) {
        loaded.state = State::Unreadable;
        return loaded;
    }
    // The size is checked first, so an oversized file is never read into memory.
    if (static_cast<std::uint64_t>(st.st_size) > SettingsFile::kMaxSize) {
        loaded.state = State::Damaged;
        return loaded;
    }
    const auto bytes = io::fs::readFile(path, SettingsFile::kMaxSize);
    if (!bytes) {
        loaded.state = State::Unreadable;
        return loaded;
    }
    auto file = parseRegFile(*bytes, &loaded.errorLine);
    if (!file) {
        loaded.state = State::Damaged;
        return loaded;
    }
    loaded.state = State::Ok;
    loaded.file = std::move(*file);
    return loaded;
}

// Every writer of a settings folder holds this lock over its read-modify-write.
// It is taken on the folder itself, which, unlike the file, is not replaced.
class FolderLock {
public:
    // Blocks until no other holder has the lock, and retries a wait cut short by a signal. A
    // folder that cannot be opened or locked leaves locked() false.
    explicit FolderLock(const std::u16string& folder) {
        fd_ = ::open(text::encodeFileName(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int rc;
        do {
            rc = flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Renames the file to its own name plus .bad, which replaces any earlier .bad file. Returns false,
// leaving the file where it was, when the rename fails.
bool keepAside(const std::u16string& path, std::size_t errorLine) {
    const std::string native = text::encodeFileName(path);
    const std::string aside = native + ".bad";
    if (rename(native.c_str(), aside.c_str()) == 0) {
        log::write(log::kLevelWarning,
                   u"The settings file \"%s\" cannot be parsed%s; it was kept as \"%s\" and the settings start empty.",
                   path, whereDamaged(errorLine), text::decodeFileName(aside));
        return true;
    }
    log::write(log::kLevelWarning, u"The settings file \"%s\" cannot be parsed%s, and it cannot be renamed aside.", path,
               whereDamaged(errorLine));
    return false;
}

}  // namespace

// With .reg and .bad appended, a name at the 190-byte maximum reaches 198 bytes, below the
// 255-byte limit of a file name.
bool isSettingsFileName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (name.find_first_of(std::u16string_view(u"/\\\0", 3)) != std::u16string_view::npos) return false;
    return isWritableRegName(name) && text::utf16ToUtf8(name).size() <= 190;
}

// The file need not exist yet; only files made here are writable.
std::optional<SettingsFile> SettingsFile::user(std::u16string_view manufacturer, std::u16string_view application) {
    if (!isSettingsFileName(manufacturer) || !isSettingsFileName(application)) return std::nullopt;
    const std::u16string home = getConfigHome();
    if (home.empty()) return std::nullopt;
    std::u16string folder = io::fs::joinPath(home, manufacturer);
    std::u16string path = folder + u'/' + std::u16string(application) + u".reg";
    return SettingsFile(std::move(folder), std::move(path), true);
}

// The first config folder, in getConfigDirs order, that holds a regular file of that name wins.
std::optional<SettingsFile> SettingsFile::machine(std::u16string_view manufacturer, std::u16string_view application) {
    if (!isSettingsFileName(manufacturer) || !isSettingsFileName(application)) return std::nullopt;
    for (const std::u16string& dir : getConfigDirs()) {
        std::u16string folder = io::fs::joinPath(dir, manufacturer);
        std::u16string path = folder + u'/' + std::u16string(application) + u".reg";
        struct stat st {};
        if (stat(text::encodeFileName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return SettingsFile(std::move(folder), std::move(path), false);
    }
    return std::nullopt;
}

RegFile SettingsFile::load() const {
    Loaded loaded = readState(path_);
    switch (loaded.state) {
    case State::Ok:
        return std::move(loaded.file);
    case State::Absent:
        return {};
    case State::Unreadable:
        log::write(log::kLevelWarning, u"The settings file \"%s\" cannot be read.", path_);
        return {};
    case State::Damaged:
        break;
    }
    // A read-only file is only logged, never renamed aside.
    if (!writable_) {
        log::write(log::kLevelWarning, u"The settings file \"%s\" cannot be parsed%s; it is ignored.", path_,
                   whereDamaged(loaded.errorLine));
        return {};
    }
    // Another process may have replaced it meanwhile; judge it again under the lock.
    FolderLock lock(folder_);
    if (!lock.locked()) return {};
    loaded = readState(path_);
    if (loaded.state == State::Ok) return std::move(loaded.file);
    // A file that is absent or unreadable on this second look yields empty settings with no
    // message.
    if (loaded.state == State::Damaged) keepAside(path_, loaded.errorLine);
    return {};
}

// Returns true without writing when change returns false. Returns false when the folder cannot be
// made or locked, the file cannot be read, or a damaged file cannot be moved aside.
bool SettingsFile::update(const std::function<bool(RegFile&)>& change) const {
    if (!writable_ || !createFolders(folder_)) return false;
    FolderLock lock(folder_);
    if (!lock.locked()) return false;
    Loaded loaded = readState(path_);
    if (loaded.state == State::Unreadable) {
        log::write(log::kLevelWarning, u"The settings file \"%s\" cannot be read; the change is not written.", path_);
        return false;
    }
    // A damaged file that cannot be moved aside is not overwritten either.
    if (loaded.state == State::Damaged && !keepAside(path_, loaded.errorLine)) return false;
    // The folder lock held here is the caller's lock that removeLeftovers asks for.
    io::ReplacingFileOutputStream::removeLeftovers(path_);
    if (!change(loaded.file)) return true;
    const std::string text = formatRegFile(loaded.file);
    return io::fs::writeFileAtomically(path_, text.data(), text.size());
}

}  // namespace lumo::util
