#pragma once
// The game's main window, built from the scenario's options and the placement
// remembered at the last exit, with its input attachments stored by name:
// "WindowMouse", "WindowKeyboard", "WindowJoyToKey", "WindowMouseHider" and
// "WindowScreenSaverSuppressor".

#include <memory>

#include "platform/core/MonitorLayout.h"
#include "platform/core/Window.h"

namespace tov {

class SecReader;

// Not yet on screen: title, icon, the designed client size as its fixed
// (logical) size, a frame that does not resize, and the stored size when there
// is one. Without an implementation the platform's own is used. Empty, and
// logged, when the designed size is not allowed (isClientSizeAllowed).
std::shared_ptr<lumo::core::Window> createMainWindowObject(
    const SecReader& reader, std::unique_ptr<lumo::core::WindowPlatformImpl> impl = nullptr);

// Creates the window on screen at its stored position (when still visible),
// maximised when it was, under the global application id as class name, and
// attaches its inputs. Empty when the window cannot be created.
std::shared_ptr<lumo::core::Window> createMainWindow(const SecReader& reader);
std::shared_ptr<lumo::core::Window> createMainWindow(const SecReader& reader,
                                                     std::shared_ptr<lumo::core::Window> window,
                                                     const lumo::core::MonitorLayout& layout);

}  // namespace tov
