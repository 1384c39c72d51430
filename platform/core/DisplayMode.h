#pragma once
// Display modes and the choice of the mode that best fits the game's logical
// screen size for full screen.

#include <cstdint>
#include <optional>
#include <span>

namespace lumo::core {

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

// How well `mode` shows a game of width x height on a desktop in `desktop`: 0
// when the game does not fit or the mode has fewer than 16 bits per pixel;
// otherwise the share of the screen the picture covers (x 100,000), plus up to
// 10 for an aspect ratio close to the desktop's, plus 1 for true colour.
double scoreDisplayMode(const DisplayMode& mode, const DisplayMode& desktop, std::uint32_t width,
                        std::uint32_t height);

// The first mode whose score beats every earlier one; empty when the desktop
// has no size or no mode scores above 0.
std::optional<DisplayMode> chooseDisplayModeFrom(const DisplayMode& desktop, std::span<const DisplayMode> modes,
                                                 std::uint32_t width, std::uint32_t height);

}  // namespace lumo::core
