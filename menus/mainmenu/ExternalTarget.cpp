/*
 * Classifies a menu item's path. A web or mail prefix, matched ignoring ASCII case, is returned
 * unchanged. Any other scheme-like prefix is refused, and the rest goes through the scenario
 * reader's path resolution and is made absolute. openExternalTarget logs a warning and returns
 * false on refusal; otherwise it opens the target with the scenario folder as the working folder.
 */
#include "menus/mainmenu/ExternalTarget.h"

#include <array>

#include "platform/core/ExternalOpener.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "scenario/file/SecReader.h"

namespace tov::mainmenu {
namespace {

// Only ASCII capitals are lowered; every other code unit passes through unchanged.
constexpr char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is lowered, so each prefix must already be lower case, as every entry of
        // kPassedSchemes is.
        if (lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

constexpr bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "scheme:" at the start: a letter, then letters, digits, "+", "-" or ".", then
// a colon. A single letter before the colon is a drive ("C:\..."), not a scheme.
bool hasScheme(std::u16string_view text) {
    if (text.empty() || !isAsciiLetter(text[0])) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char16_t c = text[i];
        // For example, "C:\x" stops at i = 1 and is no scheme, while "ftp:x" stops at i = 3 and is
        // one.
        if (c == u':') return i > 1;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
    }
    // Text without a colon, such as "readme.txt", is no scheme.
    return false;
}

constexpr std::array<std::u16string_view, 3> kPassedSchemes = {u"http://", u"https://", u"mailto:"};

}  // namespace

std::optional<std::u16string> externalTarget(std::u16string_view path, const SecReader& secReader) {
    for (const auto scheme : kPassedSchemes) {
        if (startsWithIgnoringCase(path, scheme)) return std::u16string(path);
    }
    // Any other scheme, such as "ftp:", is refused before the reader sees it.
    if (hasScheme(path)) return std::nullopt;
    const auto resolved = secReader.resolvePath(path);
    // An empty result from the reader refuses the path.
    if (!resolved) return std::nullopt;
    // The scenario's folder may have been given relative to the working folder.
    std::u16string full = lumo::io::fs::getFullPath(*resolved);
    // An empty full path refuses it as well.
    if (full.empty()) return std::nullopt;
    return full;
}

bool openExternalTarget(lumo::core::ExternalOpener& opener, std::u16string_view path, const SecReader& secReader) {
    const auto target = externalTarget(path, secReader);
    if (!target) {
        lumo::log::write(lumo::log::kLevelWarning,
                         u"The menu item's target '%s' was refused: only web and mail addresses and files inside "
                         u"the game's folder are opened.",
                         std::u16string(path));
        return false;
    }
    return opener.open(*target, secReader.folder());
}

}  // namespace tov::mainmenu
