/*
 * Keeps the screen saver and monitor power-off away while the window lives. SDL's screen saver is
 * disabled on construction and on setEnabled(true), and enabled again on setEnabled(false) and on
 * destruction. While enabled, the raw window's system commands that would start either one are
 * reported as handled, so the default handling does not act on them.
 */
#include "platform/sdl/WindowScreenSaverSuppressorSdl.h"

#include <SDL.h>

#include "platform/sdl/WindowSdl.h"

namespace lumo::core {

namespace {

// Does nothing until SDL's video subsystem is initialised, so a call made before that has no
// lasting effect.
void inhibitScreenSaver(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace

WindowScreenSaverSuppressorSdl::WindowScreenSaverSuppressorSdl(Window& window) {
    if (auto* sdl = dynamic_cast<WindowSdl*>(window.getImpl())) {
        raw_ = &sdl->getRaw();
        raw_->addListener(this);
    }
    inhibitScreenSaver(true);
}

// Re-enables the screen saver even when the suppressor was already disabled.
WindowScreenSaverSuppressorSdl::~WindowScreenSaverSuppressorSdl() {
    if (raw_) raw_->removeListener(this);
    inhibitScreenSaver(false);
}

void WindowScreenSaverSuppressorSdl::setEnabled(bool on) {
    enabled_ = on;
    inhibitScreenSaver(on);
}

LRESULT WindowScreenSaverSuppressorSdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM wParam, LPARAM,
                                                     bool& handled) {
    // Only the low word of wParam counts, with its lowest four bits cleared, so system variants of
    // a command compare equal to the base code.
    const std::uint32_t command = static_cast<std::uint32_t>(wParam & 0xFFFF) & 0xFFF0;
    // When handled is true with result 0, handleMessage returns before defaultHandling. Every
    // other message is passed on.
    handled = message == WM_SYSCOMMAND && (command == SC_SCREENSAVE || command == SC_MONITORPOWER) && enabled_;
    return 0;
}

// The platform's attachment of every window is the SDL one.
WindowScreenSaverSuppressor::WindowScreenSaverSuppressor(Window& window)
    : impl_(std::make_unique<WindowScreenSaverSuppressorSdl>(window)) {}

WindowScreenSaverSuppressor::~WindowScreenSaverSuppressor() = default;

}  // namespace lumo::core
