#pragma once
// The names of key codes as key bindings store them. Codes 0 to 255 are
// virtual-key codes, 256 and 257 the two directions of the mouse wheel, 272 to
// 335 the joystick directions and buttons. The names are stored data: bindings
// saved by one build must be read by the next, so they never change.

#include <cstdint>
#include <string_view>

namespace lumo::core {

inline constexpr int kKeyCodeCount = 336;

// The code that bears the name (compared exactly, case-sensitive), or -1.
std::int32_t findKeyCodeByName(std::string_view name);
// The name of a code, or null for an unnamed code or one outside the table.
const char* getKeyName(std::int32_t code);

}  // namespace lumo::core
