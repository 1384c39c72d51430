#include "screen/sdl/Screen2DInputByWindowSdl.h"

#include <SDL.h>

#include "platform/sdl/WindowSdl.h"
#include "screen/sdl/Screen2DByWindowSdl.h"

namespace lumo::screen2d {

Rect Screen2DInputByWindowSdl::getViewRect() { return screen_->getViewRect(); }

ScreenSize Screen2DInputByWindowSdl::getScreenSize() { return ScreenSize{screen_->getWidth(), screen_->getHeight()}; }

void Screen2DInputByWindowSdl::setImePosition(std::int32_t x, std::int32_t y) {
    const auto& window = getWindow();
    auto* sdl = window ? dynamic_cast<core::WindowSdl*>(window->getImpl()) : nullptr;
    if (!sdl || !sdl->getRaw().sdlWindow()) return;
    const Point p = screenToWindow(x, y);
    SDL_Rect rect{p.x, p.y, 1, 1};
    SDL_SetTextInputRect(&rect);
}

}  // namespace lumo::screen2d
