/*
 * Creates the mouse's SDL implementation for the window, then gives it this object as owner.
 */
#include "platform/core/WindowMouse.h"

#include "platform/sdl/WindowMouseSdl.h"

namespace lumo::core {

WindowMouse::WindowMouse(Window& window) : impl_(std::make_unique<WindowMouseSdl>(window)) { impl_->setOwner(this); }

WindowMouse::~WindowMouse() = default;

}  // namespace lumo::core
