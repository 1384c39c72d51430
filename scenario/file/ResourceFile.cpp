/*
 * Finds the data files that resources name, and warns once per path about any that cannot be
 * opened. findReadableDataFile tries findOpenableDataFile first. Only when that fails does it
 * build the logged path with dataFilePath and record it in a process-wide set guarded by a mutex.
 * Repeated lookups of the same missing file, from any thread, therefore log it once.
 */
#include "scenario/file/ResourceFile.h"

#include <mutex>
#include <set>

#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"

namespace tov {
namespace {

// The paths named in the log so far. Like the log, it may be used from any
// thread.
class UnreadableFiles {
public:
    // True the first time the path is given.
    bool add(const std::u16string& path) {
        std::lock_guard<std::mutex> guard(lock_);
        // insert reports false when the path was already named, which suppresses the repeated
        // warning.
        return named_.insert(path).second;
    }

private:
    std::mutex lock_;
    std::set<std::u16string> named_;
};

UnreadableFiles& unreadableFiles() {
    // A function-local static, built on first use; C++11 makes its initialisation thread-safe.
    static UnreadableFiles files;
    return files;
}

}  // namespace

std::u16string dataFilePath(std::u16string_view base, std::u16string_view relative) {
    if (const std::optional<std::u16string> resolved = lumo::io::fs::resolveDataPath(base, relative)) return *resolved;
    std::u16string name(relative);
    // Only on this fallback does each backslash become a slash before joining, so "data\bg.arc" is
    // joined as "data/bg.arc".
    for (char16_t& c : name)
        if (c == u'\\') c = u'/';
    const std::u16string joined = lumo::io::fs::joinPath(base, name);
    const std::u16string full = lumo::io::fs::getFullPath(joined);
    // When no full path can be made (an empty result), the joined path is returned as it is.
    return full.empty() ? joined : full;
}

std::optional<std::u16string> findOpenableDataFile(std::u16string_view base, std::u16string_view relative) {
    std::optional<std::u16string> found = lumo::io::fs::resolveDataPath(base, relative);
    // Resolving alone is not enough: a negative fileSize counts the file as not openable.
    return found && lumo::io::fs::fileSize(*found) >= 0 ? found : std::nullopt;
}

std::optional<std::u16string> findReadableDataFile(std::u16string_view base, std::u16string_view relative) {
    // Checked first so that an empty name is never looked up or logged.
    if (relative.empty()) return std::nullopt;
    if (std::optional<std::u16string> found = findOpenableDataFile(base, relative)) return found;
    const std::u16string path = dataFilePath(base, relative);
    if (unreadableFiles().add(path))
        lumo::log::write(lumo::log::kLevelWarning, u"The resource file %s cannot be opened.", path);
    return std::nullopt;
}

}  // namespace tov
