#include "platform/posix/RuntimePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/Log.h"
#include "platform/posix/OwnFolder.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Cuts a UTF-8 string to at most n bytes without splitting a character.
std::string utf8Prefix(const std::string& s, std::size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Said once per folder: every lock and socket path asks for the folder again.
void reportForeignFolder(const std::string& folder) {
    static std::string reported;
    if (reported == folder) return;
    reported = folder;
    log::write(log::kLevelWarning, u"The folder %s is not this user's own; no lock or hand-over is used.",
               text::decodeFileName(folder));
}

}  // namespace

std::string getRuntimeDirectory() {
    const uid_t uid = geteuid();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // Whatever stands at the name decides: a folder someone else can write to
    // would let them take the lock or listen in our place.
    if (runtime && *runtime && lstat(runtime, &st) == 0) {
        if (isUnsharedFolder(runtime, uid)) return runtime;
        reportForeignFolder(runtime);
        return {};
    }
    return getFallbackRuntimeDirectory("/tmp/velmarin-" + std::to_string(uid), uid);
}

std::string getFallbackRuntimeDirectory(const std::string& folder, uid_t owner) {
    // In a folder every user can write to, a name may already be taken by
    // someone else's folder or link: only our own private folder will do.
    mkdir(folder.c_str(), 0700);
    if (makePrivateFolder(folder, owner)) return folder;
    reportForeignFolder(folder);
    return {};
}

std::string makeRuntimePath(const std::string& folder, std::u16string_view id, std::string_view suffix,
                            std::size_t maxPathBytes) {
    std::string name = text::utf16ToUtf8(id);
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    const std::size_t fixed = folder.size() + 1 + suffix.size();
    if (fixed + name.size() > maxPathBytes || name.size() + suffix.size() > 255) {
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(fnv1a64(text::utf16ToUtf8(id))));
        std::size_t room = maxPathBytes > fixed + 17 ? maxPathBytes - fixed - 17 : 0;
        if (room + suffix.size() + 17 > 255) room = 255 - suffix.size() - 17;
        name = utf8Prefix(name, room) + "-" + digest;
    }
    return folder + "/" + name + std::string(suffix);
}

std::string makeRuntimePath(std::u16string_view id, std::string_view suffix, std::size_t maxPathBytes) {
    const std::string folder = getRuntimeDirectory();
    return folder.empty() ? std::string() : makeRuntimePath(folder, id, suffix, maxPathBytes);
}

}  // namespace lumo::core
