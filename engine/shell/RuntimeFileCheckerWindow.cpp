#include "engine/shell/RuntimeFileCheckerWindow.h"

#include <algorithm>
#include <array>

#include "platform/i18n/TextDomain.h"
#include "platform/sdl/MessageBoxSdl.h"

namespace tov {
namespace {

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool lessIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return foldAscii(x) < foldAscii(y); });
}

}  // namespace

std::u16string RuntimeFileCheckerWindow::composeText() const {
    std::vector<std::u16string> sorted = missingFiles_;
    std::stable_sort(sorted.begin(), sorted.end(), lessIgnoringCase);
    std::u16string text = lumo::i18n::translate("The following files is missing.");
    text += u"\n\n";
    for (const std::u16string& line : sorted) text += line + u"\n";
    text += u"\n";
    text += lumo::i18n::translate("Try re-install and restart application.");
    return text;
}

int RuntimeFileCheckerWindow::doModal() const {
    // Abort is the default: Return, Escape and closing the box stop the start.
    const std::array<std::u16string, 2> buttons = {lumo::i18n::translate("Continue"),
                                                   lumo::i18n::translate("Abort")};
    const std::optional<int> chosen =
        lumo::core::showChoiceBoxSdl(lumo::i18n::translate("Runtime File Checker Error"), composeText(), buttons, 1);
    if (!chosen) return 0;
    return *chosen == 0 ? kContinue : kAbort;
}

}  // namespace tov
