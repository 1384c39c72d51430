/*
 * Builds the joystick-to-key attachment on its SDL implementation, created for the window, and
 * forwards enabling and its query to it unchanged.
 */
#include "platform/core/WindowJoyToKey.h"

#include "platform/sdl/WindowJoyToKeySdl.h"

namespace lumo::core {

WindowJoyToKey::WindowJoyToKey(Window& window) : impl_(std::make_unique<WindowJoyToKeySdl>(window)) {}

WindowJoyToKey::~WindowJoyToKey() = default;

void WindowJoyToKey::setEnabled(bool on) { impl_->setEnabled(on); }

bool WindowJoyToKey::isEnabled() { return impl_->isEnabled(); }

}  // namespace lumo::core
