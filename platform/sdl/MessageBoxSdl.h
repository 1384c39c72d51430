#pragma once
// The report box of the log: a modal box with an OK button and no icon, owned
// by no window.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumo::core {

// False when no display can show the box (no display server, or SDL's
// headless "offscreen" or "dummy" video driver chosen); nothing is shown then.
bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text);

// A modal box owned by no window with the buttons left to right; Return and
// Escape choose defaultButton, and so does closing the box. The index of the
// chosen button; empty when no display can show the box.
std::optional<int> showChoiceBoxSdl(std::u16string_view caption, std::u16string_view text,
                                    std::span<const std::u16string> buttons, int defaultButton);

}  // namespace lumo::core
