#pragma once
// How the screen shows its canvas: in full screen (with or without a change of
// the display mode) and in a window, each state with its own stretch method.
// One record serves the whole process; the engine shell fills it from the
// player's settings.

#include <cstdint>

namespace lumo::screen2d {

struct FullscreenSettings {
    // Set: full screen switches the display to the mode below. Clear: the
    // monitor keeps its mode and the window covers it.
    bool changeDisplayMode = false;
    // 0 = not set.
    std::int32_t fullscreenWidth = 0;
    std::int32_t fullscreenHeight = 0;
    std::int32_t fullscreenBitsPerPixel = 0;
    std::int32_t fullscreenRefreshRate = 0;
    // A cleared fit flag shows the canvas unscaled (stretch method 3) in that state.
    bool fitInFullscreen = true;
    std::int32_t fullscreenStretchMethod = 0;
    bool fitInWindow = true;
    std::int32_t windowStretchMethod = 0;

    friend bool operator==(const FullscreenSettings&, const FullscreenSettings&) = default;
};

}  // namespace lumo::screen2d
