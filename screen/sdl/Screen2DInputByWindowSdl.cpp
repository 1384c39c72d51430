/*
 * Answers view and screen-size questions from the SDL screen and passes text-input state and the
 * input method's position to SDL, doing nothing when the window is not a live SDL window.
 */
#include "screen/sdl/Screen2DInputByWindowSdl.h"

#include <SDL.h>

#include "platform/sdl/WindowSdl.h"
#include "screen/sdl/Screen2DByWindowSdl.h"

namespace lumo::screen2d {

Rect Screen2DInputByWindowSdl::getViewRect() { return screen_->getViewRect(); }

ScreenSize Screen2DInputByWindowSdl::getScreenSize() { return ScreenSize{screen_->getWidth(), screen_->getHeight()}; }

namespace {

core::WindowSdl* sdlWindowOf(const std::shared_ptr<core::Window>& window) {
    // Null unless the window's implementation is a WindowSdl with an SDL window behind it.
    auto* sdl = window ? dynamic_cast<core::WindowSdl*>(window->getImpl()) : nullptr;
    return sdl && sdl->getRaw().sdlWindow() ? sdl : nullptr;
}

}  // namespace

void Screen2DInputByWindowSdl::setTextInputActive(bool on) {
    if (core::WindowSdl* sdl = sdlWindowOf(getWindow())) sdl->getRaw().setTextInputActive(on);
}

void Screen2DInputByWindowSdl::setImePosition(std::int32_t x, std::int32_t y) {
    if (!sdlWindowOf(getWindow())) return;
    // The canvas point in window pixels; SDL's text-input rectangle takes no window, so it becomes
    // a 1x1 rectangle there.
    const Point p = screenToWindow(x, y);
    SDL_Rect rect{p.x, p.y, 1, 1};
    SDL_SetTextInputRect(&rect);
}

}  // namespace lumo::screen2d
