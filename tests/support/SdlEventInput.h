#pragma once
// Input events put into SDL's queue for one window, as the desktop delivers
// them: the platform's pump takes them with the rest and translates them.

#include <SDL.h>

#include <cstdint>

namespace velmarin::test {

inline void pushKeyEvent(std::uint32_t windowId, bool down, SDL_Keycode key, SDL_Scancode scancode,
                         bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

inline void pushMotionEvent(std::uint32_t windowId, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void pushButtonEvent(std::uint32_t windowId, bool down, std::uint8_t button, std::uint8_t clicks, int x,
                            int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// notches: positive away from the user, negative towards; (x, y) in the
// window, where the pointer is.
inline void pushWheelEvent(std::uint32_t windowId, int x, int y, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

}  // namespace velmarin::test
