#pragma once
// Where the settings page learns the display modes it offers: the display
// itself in the program (DisplayModeSourceSdl.h), a fixed list in tests.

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

}  // namespace tov5settings
