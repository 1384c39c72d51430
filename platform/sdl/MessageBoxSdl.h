#pragma once
// Modal boxes: the report box of the log (an OK button, no icon, owned by no
// window or by a given one) and a choice box.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumo::core {

class Window;

// False when no display can show the box (no display server, or SDL's
// headless "offscreen" or "dummy" video driver chosen); nothing is shown then.
bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text);
// The same box owned by owner (null, or a window not created by SDL, for none).
bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text, const Window* owner);

// A modal box owned by no window with the buttons left to right; Return and
// Escape choose defaultButton, and so does closing the box. The index of the
// chosen button; empty when no display can show the box.
std::optional<int> showChoiceBoxSdl(std::u16string_view caption, std::u16string_view text,
                                    std::span<const std::u16string> buttons, int defaultButton);

}  // namespace lumo::core
