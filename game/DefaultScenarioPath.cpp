/*
 * Works out the path of the scenario opened by default. getDefaultScenarioPath reads the name from
 * the program's string resource, trims and converts it, then passes it with the data folder to
 * resolveDefaultScenarioPath. A name holding a brace group is resolved by listing the folder with
 * findGreatestMatchingFile, which tests each leaf name against the pattern through
 * matchNamePattern. Other names are joined to the folder directly.
 */
#include "game/DefaultScenarioPath.h"

#include <string>

#include "platform/core/ProgramFiles.h"
#include "platform/core/ResourceTable.h"
#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/Utf8.h"

namespace tov {
namespace {

constexpr int kDefaultScenarioStringId = 115;
// The string table entry is read into a buffer of this many units, its
// terminator included.
constexpr std::size_t kStringBufferUnits = 260;

using lumo::text::codePointUnits;

}  // namespace

// Walks pattern (p) and name (n) together, and n only moves past a group when the whole group
// matched. Example: pattern "a{_dd}.x" against "a_01.x" consumes "_01" and ends with n equal to
// the name's length. Against "a.x" the group fails at '.', n stays 1, and ".x" then matches.
bool matchNamePattern(std::u16string_view pattern, std::u16string_view name) {
    std::size_t n = 0;
    std::size_t p = 0;
    while (p < pattern.size()) {
        if (pattern[p] != u'{') {
            if (n >= name.size() || name[n] != pattern[p]) return false;
            n += codePointUnits(name, n);
            p += codePointUnits(pattern, p);
            continue;
        }
        const std::size_t close = pattern.find(u'}', p + 1);
        if (close == std::u16string_view::npos) return false;
        std::size_t at = n;
        bool matched = true;
        for (std::size_t g = p + 1; g < close; g += codePointUnits(pattern, g)) {
            const char16_t want = pattern[g];
            if (at >= name.size()) {
                matched = false;
                break;
            }
            const char16_t got = name[at];
            // Inside a group 'd' always stands for a digit, so a literal d cannot be required
            // there. Outside groups it is an ordinary character.
            if (want == u'd' ? (got < u'0' || got > u'9') : got != want) {
                matched = false;
                break;
            }
            at += codePointUnits(name, at);
        }
        if (matched) n = at;
        p = close + 1;
    }
    return n == name.size();
}

std::u16string findGreatestMatchingFile(const std::u16string& folder, std::u16string_view pattern) {
    std::u16string best;
    for (const std::u16string& path : lumo::io::fs::directory_iterator(folder)) {
        if (!matchNamePattern(pattern, lumo::io::fs::getLeaf(path))) continue;
        // Keeps the greatest full path seen, so the result does not depend on the order in which
        // the folder is listed.
        if (best.empty() || best < path) best = path;
    }
    return best;
}

std::u16string resolveDefaultScenarioPath(const std::u16string& folder, std::u16string_view name) {
    if (name.empty() || name == u"NULL" || folder.empty()) return {};
    // Without a brace there is nothing to match, so the folder is not listed.
    if (name.find(u'{') == std::u16string_view::npos) return folder + std::u16string(name);
    std::u16string found = findGreatestMatchingFile(folder, name);
    return found.empty() ? folder + std::u16string(name) : found;
}

std::u16string loadDefaultScenarioName() {
    const auto bytes = lumo::core::findResource("STRING", std::to_string(kDefaultScenarioStringId));
    if (!bytes) return {};
    // The resource bytes are taken as UTF-8 text and converted once trailing line breaks are
    // removed.
    std::string text(bytes->begin(), bytes->end());
    // The file may end with a line break, which is not part of the string.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::u16string name = lumo::text::utf8ToUtf16(text);
    // Keeps at most 259 units, so the name and its terminator fit the 260-unit buffer.
    if (name.size() >= kStringBufferUnits) name.resize(kStringBufferUnits - 1);
    return name;
}

std::u16string getDefaultScenarioPath() {
    return resolveDefaultScenarioPath(lumo::core::getProgramFilesFolder(lumo::core::ProgramFiles::kData),
                                      loadDefaultScenarioName());
}

}  // namespace tov
