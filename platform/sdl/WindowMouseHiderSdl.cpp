#include "platform/sdl/WindowMouseHiderSdl.h"

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/WindowSdl.h"

namespace lumo::core {

WindowMouseHiderSdl::WindowMouseHiderSdl(Window& window) : window_(&window) {
    if (auto* sdl = dynamic_cast<WindowSdl*>(window.getImpl())) {
        raw_ = &sdl->getRaw();
        raw_->addListener(this);
    }
    TimerTask::scheduleWithFixedDelay(this, kPeriodMs, kPeriodMs);
}

WindowMouseHiderSdl::~WindowMouseHiderSdl() {
    if (raw_) raw_->removeListener(this);
    // A cursor hidden by us must not stay hidden once nobody will show it again.
    if (hidden_) showCursor(true);
}

void WindowMouseHiderSdl::onDetached() {
    raw_ = nullptr;
    window_ = nullptr;
}

void WindowMouseHiderSdl::showCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    hidden_ = !show;
}

void WindowMouseHiderSdl::run() {
    if (!window_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    if (x == lastX_ && y == lastY_) {
        // Saturates: a cursor at rest for weeks must not look as if it just moved.
        if (idle_ <= INT32_MAX - static_cast<std::int32_t>(kPeriodMs)) idle_ += kPeriodMs;
    } else {
        lastX_ = x;
        lastY_ = y;
        idle_ = 0;
    }
    apply();
}

bool WindowMouseHiderSdl::shouldHide() {
    return enabled_ && window_ && raw_ && raw_->sdlWindow() && window_->isFullscreen() && window_->hasFocus() &&
           idle_ >= kHideAfterMs;
}

void WindowMouseHiderSdl::apply() {
    const bool hide = shouldHide();
    if (hide && !hidden_) {
        showCursor(false);
    } else if (!hide && hidden_) {
        showCursor(true);
    }
}

void WindowMouseHiderSdl::setEnabled(bool on) {
    enabled_ = on;
    apply();
}

LRESULT WindowMouseHiderSdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
    handled = false;
    if (message == WM_KILLFOCUS && hidden_) showCursor(true);
    return 0;
}

// The platform's attachment of every window is the SDL one.
WindowMouseHider::WindowMouseHider(Window& window) : impl_(std::make_unique<WindowMouseHiderSdl>(window)) {}

WindowMouseHider::~WindowMouseHider() = default;

}  // namespace lumo::core
