#pragma once
// Virtual-key codes for SDL keys, assigned as Windows assigns them: letters
// by what the key types in the current layout, digits by the digit row, the
// punctuation of the US layout by character (so + , - . keep their codes on
// every layout) and other layouts' character keys by their position, keys
// without a character by their SDL key code.

#include <SDL.h>

#include <cstdint>

namespace lumo::core {

// The generic code (VK_SHIFT, not VK_LSHIFT) as key messages carry it; 0 for
// keys without one.
std::uint32_t virtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t modifiers);

// The left/right-specific code of a modifier key (VK_LSHIFT ...), else the generic one.
std::uint32_t specificVirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t modifiers);

}  // namespace lumo::core
