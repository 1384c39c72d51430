#pragma once
// Brings up SDL's video subsystem once for the process (windows, clipboard).

namespace lumo::core {

// False when no video driver could be started.
bool initSdlVideo();

}  // namespace lumo::core
