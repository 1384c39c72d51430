#pragma once
// The modes of the first display, as SDL reports them; none when the display
// cannot be reached. SDL's video layer comes up when the source is made:
// before any other toolkit opens the display.

#include <vector>

#include "programs/tov5_settings/model/DisplayModeSource.h"

namespace tov5settings {

class DisplayModeSourceSdl final : public DisplayModeSource {
public:
    DisplayModeSourceSdl();
    std::vector<lumo::core::DisplayMode> displayModes() override;

private:
    bool ready_;
};

}  // namespace tov5settings
