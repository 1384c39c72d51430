#pragma once
// The displays (monitors) SDL reports, identified by their index, and the
// choice of a full-screen display mode on one of them.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/DisplayMode.h"

namespace lumo::core {

std::u16string getMonitorDeviceName(int display);
// The display's bounds; all zero when SDL cannot give them.
SDL_Rect getMonitorRect(int display);
// The desktop's mode of the display; all zero when SDL cannot give it.
DisplayMode getRegistryDisplayMode(int display);
// The modes the display can be switched to; empty when it cannot change modes.
std::vector<DisplayMode> enumerateDisplayModes(int display);
bool chooseDisplayMode(DisplayMode& out, std::uint32_t width, std::uint32_t height, int display);

}  // namespace lumo::core
