#pragma once
// The display settings in a game's settings key: how full screen looks and
// whether the window can be resized. The game takes them at its start (the
// mode and the stretch method into its full-screen record, the three switches
// through its setting items of the same names); the settings tool edits them.
// Both read and write them here, so that they agree on every stored value.

#include <cstdint>

namespace lumo::util {

class AppSettings;

inline constexpr char kNoChangeDisplayModeKey[] = "NoChangeDisplayMode";
inline constexpr char kFullscreenWidthKey[] = "FullscreenWidth";
inline constexpr char kFullscreenHeightKey[] = "FullscreenHeight";
inline constexpr char kFullscreenBitsKey[] = "FullscreenBits";
inline constexpr char kFullscreenFreqKey[] = "FullscreenFreq";
inline constexpr char kFitScreenInFullscreenModeKey[] = "FitScreenInFullscreenMode";
inline constexpr char kFullscreenStretchMethodKey[] = "FullscreenStretchMethod";
inline constexpr char kWindowResizableKey[] = "WindowResizable";

// How the game's picture fills the screen. A stored method outside these is
// drawn as kStretchFit.
enum StretchMethod : std::int32_t {
    kStretchFit = 0,      // inside the screen, aspect ratio kept
    kStretchFill = 1,     // covering the screen, aspect ratio kept, overflow cut off
    kStretchFull = 2,     // the whole screen, aspect ratio ignored
    kStretchCentred = 3,  // unscaled, centred
};

// The method a stored value draws with.
StretchMethod drawnStretchMethod(std::int32_t stored);

// Whether a stored switch ("NoChangeDisplayMode", "FitScreenInFullscreenMode",
// "WindowResizable") is on. Both programs store 0 or 1; any other number was
// set by hand and is taken as on, as it most likely was meant.
constexpr bool displaySwitchOn(std::int32_t stored) { return stored != 0; }

struct DisplaySettings {
    bool changeDisplayMode = false;    // stored inverted, as "NoChangeDisplayMode"
    std::int32_t fullscreenWidth = 0;  // 0: the game chooses
    std::int32_t fullscreenHeight = 0;
    std::int32_t fullscreenBits = 0;
    std::int32_t fullscreenFreq = 0;
    bool fitScreenInFullscreenMode = true;
    std::int32_t fullscreenStretchMethod = kStretchFit;
    bool windowResizable = false;

    bool operator==(const DisplaySettings&) const = default;
};

// Takes from the open key what it holds over values: the size only when both
// sides are stored and not 0; the depth and the rate when not 0; the stretch
// method when 0 or more, as stored (not only the methods the settings tool
// offers); each switch as displaySwitchOn takes it. A value that is missing or
// of another type leaves its field as it was.
void readDisplaySettings(AppSettings& settings, DisplaySettings& values);

// Writes all eight values into the open key.
void writeDisplaySettings(AppSettings& settings, const DisplaySettings& values);

}  // namespace lumo::util
