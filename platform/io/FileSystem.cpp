/*
 * Splits and joins path text without touching the disk; "/" and "\" both separate, and a path with
 * neither separator has its name start at index 0.
 */
#include "platform/io/FileSystem.h"

namespace lumo::io::fs {
namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// These three names have no stem or extension of their own.
bool isSpecialName(std::u16string_view name) { return name.empty() || name == u"." || name == u".."; }

}  // namespace

std::ptrdiff_t findLastSeparator(std::u16string_view path) {
    const std::size_t i = path.find_last_of(u"/\\");
    return i == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(i);
}

std::ptrdiff_t findLastPathDelimiter(std::u16string_view path) { return findLastSeparator(path); }

std::size_t getFileNameStart(std::u16string_view path) {
    return static_cast<std::size_t>(findLastSeparator(path) + 1);
}

std::u16string getFileName(std::u16string_view path) { return std::u16string(path.substr(getFileNameStart(path))); }

std::u16string getDirectoryPart(std::u16string_view path) {
    return std::u16string(path.substr(0, getFileNameStart(path)));
}

std::size_t getLeafStart(std::u16string_view path) {
    const std::ptrdiff_t s = findLastSeparator(path);
    if (s < 0) return 0;
    const auto i = static_cast<std::size_t>(s);
    // A path ending in a separator keeps it as its leaf: for "/a/", i is 2 and i + 1 equals the
    // size, so the leaf is "/" at index 2.
    return i + 1 < path.size() ? i + 1 : i;
}

std::u16string getLeaf(std::u16string_view path) { return std::u16string(path.substr(getLeafStart(path))); }

void removeLeaf(std::u16string& path) { path.resize(getLeafStart(path)); }

bool hasTrailingSeparator(std::u16string_view path) {
    const std::size_t n = path.size();
    // Needing two characters keeps a lone "/" from counting as trailing.
    return n >= 2 && isSeparator(path[n - 1]) && path[n - 2] != u':' && path[n - 2] != u'?';
}

std::u16string removeTrailingSeparator(std::u16string_view path) {
    return std::u16string(hasTrailingSeparator(path) ? path.substr(0, path.size() - 1) : path);
}

std::ptrdiff_t findLastDot(std::u16string_view path) {
    const std::size_t i = path.rfind(u'.');
    return i == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(i);
}

std::u16string getExtension(std::u16string_view path) {
    const std::u16string_view name = path.substr(getFileNameStart(path));
    const std::ptrdiff_t dot = findLastDot(name);
    // Testing "." and ".." first keeps ".." from giving the extension "."; a name such as ".cfg"
    // has its dot at 0, so all of it is the extension and its stem is empty.
    if (isSpecialName(name) || dot < 0) return {};
    return std::u16string(name.substr(static_cast<std::size_t>(dot)));
}

std::u16string getStem(std::u16string_view path) {
    const std::u16string_view name = path.substr(getFileNameStart(path));
    const std::ptrdiff_t dot = findLastDot(name);
    if (isSpecialName(name) || dot < 0) return std::u16string(name);
    return std::u16string(name.substr(0, static_cast<std::size_t>(dot)));
}

std::u16string joinPath(std::u16string_view a, std::u16string_view b) {
    if (a.empty()) return std::u16string(b);
    std::u16string joined(a);
    if (b.empty()) return joined;
    // A separator already ending a is reused, so "a/" and "b" give "a/b", not "a//b".
    if (!isSeparator(a.back())) joined += u'/';
    joined += b;
    return joined;
}

}  // namespace lumo::io::fs
