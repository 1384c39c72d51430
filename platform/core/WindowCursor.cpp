/*
 * Gives the window-taking constructor an SDL implementation; the window itself is not passed on.
 */
#include "platform/core/WindowCursor.h"

#include "platform/sdl/WindowCursorSdl.h"

namespace lumo::core {

WindowCursor::WindowCursor(Window&) : impl_(std::make_unique<WindowCursorSdl>()) {}

WindowCursor::~WindowCursor() = default;

}  // namespace lumo::core
