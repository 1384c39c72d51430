#pragma once
// Blend-mode numbers. 13 to 19 are unused on purpose: callers decide what an
// unknown number does (the span selectors draw normally, the fills draw nothing).

#include <cstdint>

namespace lumo::image {

enum class BlendMode : std::int32_t {
    Normal = 0,
    Add = 1,
    Multiply = 2,
    Screen = 3,
    Overlay = 4,
    SoftLight = 5,
    HardLight = 6,
    ColorDodge = 7,
    ColorBurn = 8,
    Darken = 9,
    Lighten = 10,
    Difference = 11,
    Exclusion = 12,
    AddPremultiplied = 20,
};

// Per-mode tables hold fourteen entries: modes 0..12, then mode 20.
inline constexpr int kBlendModeSlots = 14;

// Slot of a mode taken as unsigned, or -1 when the number is no blend mode.
constexpr int blendModeSlot(std::uint32_t mode) {
    if (mode <= 12) return static_cast<int>(mode);
    if (mode == 20) return 13;
    return -1;
}

}  // namespace lumo::image
