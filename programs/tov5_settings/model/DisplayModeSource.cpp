/*
 * PlatformDisplayModeSource starts SDL video when it is constructed and lists display 0's modes
 * only if that start succeeded; otherwise it gives none.
 */
#include "programs/tov5_settings/model/DisplayModeSource.h"

#include "platform/sdl/DisplayModeSdl.h"
#include "platform/sdl/SdlVideo.h"

namespace tov5settings {

PlatformDisplayModeSource::PlatformDisplayModeSource() : ready_(lumo::core::initSdlVideo()) {}

std::vector<lumo::core::DisplayMode> PlatformDisplayModeSource::displayModes() {
    if (!ready_) return {};
    return lumo::core::enumerateDisplayModes(0);
}

}  // namespace tov5settings
