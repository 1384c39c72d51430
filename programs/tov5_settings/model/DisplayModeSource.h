#pragma once
// Where the settings page learns the display modes it offers: the display
// itself in the program, a fixed list in tests.

#include <vector>

#include "platform/core/DisplayMode.h"

namespace tov5settings {

class DisplayModeSource {
public:
    virtual ~DisplayModeSource() = default;
    // Every mode the display can be switched to, in the order it gives them;
    // a desktop that cannot switch (Wayland) may give only its current mode.
    virtual std::vector<lumo::core::DisplayMode> displayModes() = 0;
};

// The modes of the first display, as the platform reports them; none when
// the display cannot be reached. The platform's video layer comes up when the
// source is made: before any other toolkit opens the display.
class PlatformDisplayModeSource final : public DisplayModeSource {
public:
    PlatformDisplayModeSource();
    std::vector<lumo::core::DisplayMode> displayModes() override;

private:
    bool ready_;
};

}  // namespace tov5settings
