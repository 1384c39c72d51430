/*
 * Finds this user's home, config and data folders, plus the machine-wide config folders, from the
 * XDG environment variables. It falls back to the password entry and to the usual folders beneath
 * home. It also creates folder chains and checks folders with OwnFolder's checks, passing the
 * effective user id and following a link at the folder's own path. An environment value is used
 * only when it is absolute; a relative one counts as unset.
 */
#include "platform/util/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/io/FileSystem.h"
#include "platform/posix/OwnFolder.h"
#include "platform/text/Utf8.h"

namespace lumo::util {
namespace {

// An unset, empty or relative value gives an empty string, which sends callers to their fallback.
std::u16string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return text::decodeFileName(value);
}

// Runs f on this user's password entry; false when there is none.
template <class F>
bool withPasswordEntry(F f) {
    // When sysconf gives no size, the buffer starts at 16384 bytes. On ERANGE it doubles (32768,
    // 65536, ...) and stops growing once it reaches 1 MiB. The lookup uses the real user id,
    // getuid.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd pw{};
    passwd* result = nullptr;
    while (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!result) return false;
    f(*result);
    return true;
}

bool isNativeFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Trailing slashes are trimmed first: "/home/a//" with ".config" gives "/home/a/.config", and a
// home of "/" gives "/.config".
std::u16string underHome(std::u16string_view relative) {
    std::u16string home = getHomeDirectory();
    if (home.empty()) return {};
    while (home.size() > 1 && home.back() == u'/') home.pop_back();
    if (home != u"/") home += u'/';
    return home + std::u16string(relative);
}

}  // namespace

std::u16string getHomeDirectory() {
    if (auto home = absoluteVariable("HOME"); !home.empty()) return home;
    std::u16string home;
    withPasswordEntry([&](const passwd& pw) {
        if (pw.pw_dir && pw.pw_dir[0] == '/') home = text::decodeFileName(pw.pw_dir);
    });
    return home;
}

std::u16string getConfigHome() {
    if (auto folder = absoluteVariable("XDG_CONFIG_HOME"); !folder.empty()) return folder;
    return underHome(u".config");
}

// Entries are split on colons, and empty or relative ones are skipped, so "a::/etc" yields only
// "/etc". /etc/xdg is used only when no entry is usable.
std::vector<std::u16string> getConfigDirs() {
    std::vector<std::u16string> dirs;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = value ? value : "";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') dirs.push_back(text::decodeFileName(entry));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    if (dirs.empty()) dirs.push_back(u"/etc/xdg");
    return dirs;
}

std::u16string getDataHome() {
    if (auto folder = absoluteVariable("XDG_DATA_HOME"); !folder.empty()) return folder;
    return underHome(u".local/share");
}

std::u16string getLoginName() {
    std::u16string name;
    withPasswordEntry([&](const passwd& pw) {
        if (pw.pw_name) name = text::decodeFileName(pw.pw_name);
    });
    return name;
}

// Walks each prefix in turn: "/home/u/x" checks "/home", then "/home/u", then "/home/u/x". A
// missing prefix is made with mode 0700, and EEXIST from a concurrent maker is tolerated. Success
// means the full path finally stats as a folder.
bool createFolders(const std::u16string& path) {
    const std::string native = text::encodeFileName(path);
    if (native.empty() || native.find('\0') != std::string::npos) return false;
    for (std::size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
        const std::string prefix = native.substr(0, slash);
        if (!isNativeFolder(prefix) && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return isNativeFolder(native);
}

bool isFolder(const std::u16string& path) { return io::fs::isDirectory(path); }

std::optional<FolderRefusal> findUserFolderRefusal(const std::u16string& path) {
    return core::unsharedFolderRefusal(text::encodeFileName(path), geteuid(), core::FolderLink::kFollowed);
}

std::optional<FolderRefusal> keepUserFolderPrivate(const std::u16string& path) {
    const std::string native = text::encodeFileName(path);
    struct stat st {};
    // A path that is missing, or that has a non-folder component, needs no privacy and gives no
    // refusal.
    if (lstat(native.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    return core::privateFolderRefusal(native, geteuid(), core::FolderLink::kFollowed);
}

}  // namespace lumo::util
