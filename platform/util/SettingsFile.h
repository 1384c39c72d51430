#pragma once
// One settings file: the text form of one application's registry key with its
// subkeys, at <folder>/<manufacturer>/<application>.reg.
//
// The user's file lies under $XDG_CONFIG_HOME and is read and written; the
// machine-wide one is the first found under $XDG_CONFIG_DIRS and is only read.
// Every change is a read-modify-write of the whole file under an exclusive lock
// on its folder (so the game and a companion never lose each other's changes),
// and the new text replaces the old file atomically (so a crash leaves either
// the old or the new file). A file that cannot be parsed is renamed aside to
// "<name>.bad" and reported, then counts as empty; a file that exists but
// cannot be read stops every change, so it is never overwritten.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/RegFile.h"

namespace lumo::util {

class SettingsFile {
public:
    // nullopt when a name cannot be a file name in the settings folder
    // (isSettingsFileName) or the folder is unknown.
    static std::optional<SettingsFile> user(std::u16string_view manufacturer, std::u16string_view application);
    // nullopt as above, or when no folder of $XDG_CONFIG_DIRS holds the file.
    static std::optional<SettingsFile> machine(std::u16string_view manufacturer, std::u16string_view application);

    const std::u16string& path() const { return path_; }
    bool isWritable() const { return writable_; }

    // The content: empty when the file is absent, damaged (then kept aside) or unreadable.
    RegFile load() const;
    // Loads under the lock and calls change, which returns whether it changed
    // anything; a change is written back atomically. False when the file could
    // not be read or written, or this is a read-only file.
    bool update(const std::function<bool(RegFile&)>& change) const;

    // Settings files larger than this are not settings files.
    static constexpr std::uint64_t kMaxSize = 16u << 20;

private:
    SettingsFile(std::u16string folder, std::u16string path, bool writable)
        : folder_(std::move(folder)), path_(std::move(path)), writable_(writable) {}

    std::u16string folder_;
    std::u16string path_;
    bool writable_;
};

// A manufacturer or application name that stays one element of a path inside
// the settings folder: not empty, ".", or "..", no "/", "\" or NUL, no line
// break (it also names the key in the text), and short enough for a file name.
bool isSettingsFileName(std::u16string_view name);

}  // namespace lumo::util
