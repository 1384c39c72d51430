/*
 * Gives the screen saver suppressor an SDL implementation built for the window; enabling and its
 * query go straight to it.
 */
#include "platform/core/WindowScreenSaverSuppressor.h"

#include "platform/sdl/WindowScreenSaverSuppressorSdl.h"

namespace lumo::core {

WindowScreenSaverSuppressor::WindowScreenSaverSuppressor(Window& window)
    : impl_(std::make_unique<WindowScreenSaverSuppressorSdl>(window)) {}

WindowScreenSaverSuppressor::~WindowScreenSaverSuppressor() = default;

}  // namespace lumo::core
