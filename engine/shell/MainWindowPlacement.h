#pragma once
// Where and how large the main window opens: the size the game is designed
// for, and the placement remembered in the settings key at the last exit.

#include <cstdint>
#include <optional>

#include "platform/core/MonitorLayout.h"
#include "platform/core/Window.h"

namespace tov {

class SecReader;

// A client size the screen can have: at least a pixel a side, and no larger
// than an image may be (the screen's canvas is one).
bool isClientSizeAllowed(lumo::core::WindowSize size);
// The stored client size, only when the window was resizable when it was
// stored and the size is allowed.
std::optional<lumo::core::WindowSize> readMainWindowClientSize(const SecReader& reader);
// "MainWindow"."ClientWidth" x "ClientHeight", 640 x 480 by default.
lumo::core::WindowSize getDefaultClientSize(const SecReader& reader);
// The stored size when there is one, else the default.
lumo::core::WindowSize getInitialClientSize(const SecReader& reader);
// The stored position when both values exist and a window of that client size
// there would show its caption strip and its centre on a monitor.
std::optional<lumo::core::WindowPoint> readMainWindowPosition(const SecReader& reader, std::int32_t width,
                                                              std::int32_t height,
                                                              const lumo::core::MonitorLayout& layout);
bool readMainWindowMaximized(const SecReader& reader);
// Writes the window's normal position and client size, and whether it is
// resizable and maximised now. Nothing happens without a window.
void saveMainWindowPlacement(const SecReader& reader, lumo::core::Window* window);

}  // namespace tov
