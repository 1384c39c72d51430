/*
 * Finds the running executable's path by reading the /proc/self/exe link, and its folder from
 * that.
 */
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/core/App.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

std::u16string getModulePath() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A path that fills the whole buffer may be cut short, so it counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return text::decodeFileName(buffer);
}

std::u16string getModuleDirectory() {
    std::u16string path = getModulePath();
    const auto slash = path.find_last_of(u"/\\");
    if (slash == std::u16string::npos) return {};
    // The trailing separator is kept.
    path.resize(slash + 1);
    return path;
}

}  // namespace lumo::core
