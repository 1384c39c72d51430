#pragma once
// The report box of the log: a modal box with an OK button and no icon, owned
// by no window.

#include <string_view>

namespace lumo::core {

// False when no display can show the box (no display server, or SDL's
// headless "offscreen" or "dummy" video driver chosen); nothing is shown then.
bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text);

}  // namespace lumo::core
