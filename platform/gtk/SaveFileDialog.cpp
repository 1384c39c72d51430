/*
 * Forwards the save-file dialog to the GTK module and supplies two helpers for it:
 * saveFileDialogPattern turns the default extension into a case-insensitive glob for the file
 * filter, and withDefaultExtension appends that extension to a chosen name that has none.
 */
#include "platform/core/SaveFileDialog.h"

#include "platform/gtk/GtkModule.h"
#include "platform/text/Utf8.h"

namespace lumo::util {

// The dialog itself lives in the GTK module, opened here on first use.
std::u16string showSaveFileDialog(const std::u16string& initialName, const std::u16string& title,
                                  const std::u16string& filterDescription, const std::u16string& defaultExtension) {
    // A name already at the path limit is refused before any module is loaded; an empty result is
    // also what a missing module gives.
    if (initialName.size() >= kMaxDialogPath) return {};
    const GtkModule* module = getGtkModule();
    if (!module) return {};
    return module->showSaveFileDialog(initialName, title, filterDescription, defaultExtension);
}

std::string saveFileDialogPattern(const std::u16string& extension) {
    std::string pattern = "*.";
    // Works byte by byte on the UTF-8 text, so only ASCII letters get both cases: "Png" becomes
    // "*.[pP][nN][gG]", and bytes of other characters are copied unchanged.
    for (char c : text::utf16ToUtf8(extension)) {
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (lower || upper) {
            pattern += '[';
            pattern += lower ? c : static_cast<char>(c - 'A' + 'a');
            pattern += lower ? static_cast<char>(c - 'a' + 'A') : c;
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // Glob characters of the extension stand for themselves.
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::u16string withDefaultExtension(const std::u16string& path, const std::u16string& extension) {
    if (extension.empty() || path.empty()) return path;
    const std::size_t slash = path.find_last_of(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    // Only a dot inside the last path component counts: "/a.b/file" has its dot at 3, before
    // nameStart 5, so it becomes "/a.b/file.png", while "/a/file." is kept as it is.
    const std::size_t dot = path.find_last_of(u'.');
    // A leading dot (".profile") names a hidden file, not an extension.
    if (dot != std::u16string::npos && dot > nameStart) return path;
    return path + u"." + extension;
}

}  // namespace lumo::util
