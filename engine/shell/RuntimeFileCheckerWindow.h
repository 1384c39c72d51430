#pragma once
// The box that lists the files a scenario needs but which are missing, and
// lets the player stop the start or continue anyway. It comes before the main
// window, so it has no owner.

#include <string>
#include <vector>

namespace tov {

class RuntimeFileCheckerWindow {
public:
    static constexpr int kContinue = 1;  // IDOK
    static constexpr int kAbort = 2;     // IDCANCEL

    // The lines, one per missing file, stay the caller's.
    explicit RuntimeFileCheckerWindow(const std::vector<std::u16string>& missingFiles) : missingFiles_(missingFiles) {}

    // kContinue or kAbort (also Return, Escape and closing the box); 0 when no
    // box can be shown, which lets the start go on.
    int doModal() const;

    // The lines sorted without regard to ASCII letter case, between the two
    // explanations.
    std::u16string composeText() const;

private:
    const std::vector<std::u16string>& missingFiles_;
};

}  // namespace tov
