/*
 * Gives the mouse hider an SDL implementation built for the window; the header's inline calls
 * forward to it.
 */
#include "platform/core/WindowMouseHider.h"

#include "platform/sdl/WindowMouseHiderSdl.h"

namespace lumo::core {

WindowMouseHider::WindowMouseHider(Window& window) : impl_(std::make_unique<WindowMouseHiderSdl>(window)) {}

WindowMouseHider::~WindowMouseHider() = default;

}  // namespace lumo::core
