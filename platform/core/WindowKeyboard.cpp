/*
 * Creates the keyboard's SDL implementation for the window, then hands it this object as its
 * owner.
 */
#include "platform/core/WindowKeyboard.h"

#include "platform/sdl/WindowKeyboardSdl.h"

namespace lumo::core {

WindowKeyboard::WindowKeyboard(Window& window) : impl_(std::make_unique<WindowKeyboardSdl>(window)) {
    impl_->setOwner(this);
}

WindowKeyboard::~WindowKeyboard() = default;

}  // namespace lumo::core
