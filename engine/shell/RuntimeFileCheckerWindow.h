#pragma once
// The box that lists the files a scenario needs but which are missing, and
// lets the player stop the start or continue anyway. It comes before the main
// window, so it has no owner. The box cannot scroll, so its text is bounded:
// at most kMaxListedFiles lines, then one that counts the rest, and no line
// longer than kMaxLineUnits.

#include <cstddef>
#include <string>
#include <vector>

namespace tov {

class RuntimeFileCheckerWindow {
public:
    static constexpr int kContinue = 1;  // IDOK
    static constexpr int kAbort = 2;     // IDCANCEL
    static constexpr std::size_t kMaxListedFiles = 20;
    // Some 1,100 pixels at most in the box's font, wide letters and CJK
    // included: the box, as wide as its widest line, and its buttons, centred
    // under it, stay on a screen 1,280 pixels wide.
    static constexpr std::size_t kMaxLineUnits = 80;

    // The lines, one per missing file, stay the caller's.
    explicit RuntimeFileCheckerWindow(const std::vector<std::u16string>& missingFiles) : missingFiles_(missingFiles) {}

    // kContinue or kAbort (also Return, Escape and closing the box); 0 when no
    // box can be shown, which lets the start go on.
    int doModal() const;

    // The lines sorted without regard to ASCII letter case, between the two
    // explanations: the first kMaxListedFiles of them, then "(N more)". A
    // longer line keeps its start and its end around an ellipsis; a control
    // character in a line shows as U+FFFD, so that one file is one line.
    std::u16string composeText() const;

private:
    const std::vector<std::u16string>& missingFiles_;
};

}  // namespace tov
