#pragma once
// The modal boxes of the companions' start-up and of their windows, behind an
// interface so that the start-up and the pages run against a fake in tests.
// Each tool binds it to its window toolkit.

#include <string_view>

namespace companion {

class CompanionBoxes {
public:
    virtual ~CompanionBoxes() = default;

    // A box with the one button OK.
    virtual void showMessage(std::u16string_view caption, std::u16string_view text) = 0;
    // A box with OK and Cancel; true only for OK (closing the box is Cancel).
    virtual bool askOkCancel(std::u16string_view caption, std::u16string_view text) = 0;
};

}  // namespace companion
