/*
 * Builds the text of the missing-files box and shows it as a two-button choice. composeText copies
 * and sorts the caller's list, keeps at most kMaxListedFiles lines (each shortened by
 * boundedLine), and appends a count of the rest. doModal passes that text to showChoiceBox and
 * maps the chosen button index to kContinue or kAbort.
 */
#include "engine/shell/RuntimeFileCheckerWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/core/MessageBox.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/WideFormat.h"
#include "platform/text/TextEncoding.h"

namespace tov {
namespace {

// Only A to Z fold, so the order does not depend on locale; every other character compares by its
// code unit.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool lessIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return foldAscii(x) < foldAscii(y); });
}

// The line as one line of the box, at most maxUnits long: what a cut leaves
// out of the middle is an ellipsis, and no surrogate pair is split.
std::u16string boundedLine(const std::u16string& line, std::size_t maxUnits) {
    std::u16string shown = line;
    // Control characters, newline included, become U+FFFD before the length is measured, so one
    // name can never break into two lines.
    for (char16_t& c : shown)
        if (c < 0x20 || c == 0x7F) c = u'\uFFFD';
    if (shown.size() <= maxUnits) return shown;
    // One unit goes to the ellipsis. With maxUnits 80 the head keeps 39 units and the tail 40, so
    // a 100-unit line keeps units 0 to 38 and 60 to 99.
    std::size_t headEnd = (maxUnits - 1) / 2;
    std::size_t tailStart = shown.size() - (maxUnits - 1 - headEnd);
    // A head that ends on a high surrogate gives it up, and a tail that starts on a low surrogate
    // drops it. The line can come out one or two units shorter, but it never holds half a pair.
    if (lumo::text::isHighSurrogate(shown[headEnd - 1])) --headEnd;
    if (lumo::text::isLowSurrogate(shown[tailStart])) ++tailStart;
    return shown.substr(0, headEnd) + u'\u2026' + shown.substr(tailStart);
}

}  // namespace

std::u16string RuntimeFileCheckerWindow::composeText() const {
    std::vector<std::u16string> sorted = missingFiles_;
    // stable_sort keeps names that differ only in case in their original order.
    std::stable_sort(sorted.begin(), sorted.end(), lessIgnoringCase);
    std::u16string text = lumo::i18n::translate("The following files is missing.");
    text += u"\n\n";
    const std::size_t listed = std::min(sorted.size(), kMaxListedFiles);
    for (std::size_t i = 0; i < listed; ++i) text += boundedLine(sorted[i], kMaxLineUnits) + u"\n";
    if (const std::size_t rest = sorted.size() - listed; rest > 0) {
        const lumo::log::FormatArg args[] = {
            static_cast<std::int32_t>(std::min<std::size_t>(rest, std::numeric_limits<std::int32_t>::max()))};
        text += lumo::log::formatWide(lumo::i18n::translate("(%d more)"), args, kMaxLineUnits) + u"\n";
    }
    text += u"\n";
    text += lumo::i18n::translate("Try re-install and restart application.");
    return text;
}

int RuntimeFileCheckerWindow::doModal() const {
    // Abort is the default: Return, Escape and closing the box stop the start.
    const std::array<std::u16string, 2> buttons = {lumo::i18n::translate("Continue"),
                                                   lumo::i18n::translate("Abort")};
    const std::optional<int> chosen =
        lumo::core::showChoiceBox(lumo::i18n::translate("Runtime File Checker Error"), composeText(), buttons, 1);
    if (!chosen) return 0;
    // Index 0 is Continue; any other index means Abort.
    return *chosen == 0 ? kContinue : kAbort;
}

}  // namespace tov
