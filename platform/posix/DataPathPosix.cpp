/*
 * Maps a relative data path onto the disk while ignoring letter case. resolveDataPath refuses
 * paths that could leave the base, splits the rest into elements and walks them one folder at a
 * time through findEntry. findEntry prefers an exact byte match and otherwise scans the folder,
 * comparing names with foldCase. The returned path is built from the names found on disk, so its
 * case follows the files, not the request.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"

namespace lumo::io::fs {
namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Letter case as the game's original file system ignores it: the Latin, Greek
// and Cyrillic letters with a one-to-one upper/lower pair, and the full-width
// Latin letters common in Japanese file names.
char16_t foldCase(char16_t c) {
    // Only A to Z move, by 32; for example 0x41 becomes 0x61.
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    // 0xD7 is skipped because it has no lowercase partner; for example 0xC4 becomes 0xE4.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // This block lowers by 80 rather than 32; for example 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Folding never changes the number of units, so different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

// 1 folder, 0 anything else that exists, -1 nothing.
int kindOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

// The entry of folder named like element, exact when it exists; empty when none.
std::string findEntry(const std::string& folder, const std::string& element, bool wantFolder) {
    const std::string exact = folder + "/" + element;
    const int kind = kindOf(exact);
    // An exact hit of the wanted kind wins outright. A file found where a folder is wanted falls
    // through to the scan, which may find a folder whose name differs only in case.
    if (kind == 1 || (kind == 0 && !wantFolder)) return element;

    const std::u16string wanted = text::decodeFileName(element);
    std::string best;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only names bytewise smaller than the current best are tried, so among several matches
        // the smallest one wins, whatever order readdir gives.
        if (name == "." || name == ".." || (!best.empty() && name >= best)) continue;
        if (!equalsIgnoringCase(text::decodeFileName(name), wanted)) continue;
        const int found = kindOf(folder + "/" + name);
        if (found == 1 || (found == 0 && !wantFolder)) best = name;
    }
    closedir(dir);
    return best;
}

}  // namespace

// Empty names, dot names and names holding a separator or NUL are refused, so the name can denote
// only a single entry of one folder.
bool isSingleName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

bool staysInsideBase(std::u16string_view relative) {
    if (relative.empty() || isSeparator(relative.front())) return false;
    std::size_t start = 0;
    // start runs up to size inclusive, so a trailing empty element is visited too; for example
    // "a/../b" splits into a, .. and b and fails at the "..".
    while (start <= relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        if (relative.substr(start, end - start) == u"..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::u16string> resolveDataPath(std::u16string_view base, std::u16string_view relative) {
    if (!staysInsideBase(relative) || relative.find(u'\0') != std::u16string_view::npos ||
        base.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> elements;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        const std::u16string_view element = relative.substr(start, end - start);
        // Empty and "." elements are dropped, so "a//./b" becomes a and b.
        if (!element.empty() && element != u".") elements.push_back(text::encodeFileName(element));
        start = end + 1;
    }
    // A path made only of separators and dots names the base itself and is refused.
    if (elements.empty()) return std::nullopt;

    // folder holds native bytes for the system calls and resolved holds the UTF-16 result; both
    // grow in step. An empty base searches the working folder and gives a relative result.
    std::string folder = base.empty() ? "." : text::encodeFileName(removeTrailingSeparator(base));
    std::u16string resolved(base.empty() ? u"" : removeTrailingSeparator(base));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Every element except the last must be a folder.
        const std::string name = findEntry(folder, elements[i], i + 1 < elements.size());
        if (name.empty()) return std::nullopt;
        folder += "/" + name;
        resolved = joinPath(resolved, text::decodeFileName(name));
    }
    return resolved;
}

}  // namespace lumo::io::fs
