/*
 * Starts SDL's video layer once, when the source is constructed, and lists the first display's
 * modes only if that start succeeded.
 */
#include "programs/tov5_settings/DisplayModeSourceSdl.h"

#include "platform/sdl/DisplayModeSdl.h"
#include "platform/sdl/SdlVideo.h"

namespace tov5settings {

DisplayModeSourceSdl::DisplayModeSourceSdl() : ready_(lumo::core::initSdlVideo()) {}

std::vector<lumo::core::DisplayMode> DisplayModeSourceSdl::displayModes() {
    // A failed start gives an empty list, not an error.
    if (!ready_) return {};
    return lumo::core::enumerateDisplayModes(0);
}

}  // namespace tov5settings
