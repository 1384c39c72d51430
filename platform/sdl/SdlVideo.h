#pragma once
// Brings up SDL's video subsystem once for the process (windows, clipboard).

#include "platform/i18n/MessageId.h"

namespace lumo::core {

inline constexpr const char* kNoDisplayMessage = i18n::messageId(
    "No display was found (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot show its window.");

// Keeps SDL's own handlers of SIGTERM and SIGINT out: they turn the signal
// into a quit event at SDL's next pump, which a program that reads no SDL
// events never takes. Each program ends on them its own way. Before SDL
// starts any of its parts.
void keepSdlFromSignals();

// False when no video driver could be started, and when SDL fell back to a
// driver that draws nowhere without SDL_VIDEODRIVER asking for it: a game
// nobody can see would wait for clicks that never come. Logged either way.
bool initSdlVideo();

// Whether the driver of this name makes windows nobody sees (SDL's offscreen
// and dummy drivers, the latter also as "evdev").
bool drawsNowhere(const char* videoDriver);

}  // namespace lumo::core
