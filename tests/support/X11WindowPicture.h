#pragma once
// What a window on an X server shows, read back by a client of the server
// of its own, as 8-bit RGB.

#include <optional>
#include <string>

#include "tests/support/ColorPng.h"

namespace velmarin::test {

// The window's picture on the display (":N"); empty when the display, the
// window or its pixels cannot be read, or they are no true colour.
std::optional<ColorPicture> readX11WindowPicture(const std::string& display, unsigned long window);

}  // namespace velmarin::test
