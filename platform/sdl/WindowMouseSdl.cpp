/*
 * Translates the raw window's mouse messages into WindowMouseEvent calls on the owning
 * WindowMouse. kMessages maps each message to an event kind and a listener method; a message that
 * is not in the table is left unhandled. Coordinates are unpacked from signed 16-bit halves of
 * lParam. Wheel positions arrive in screen coordinates and are converted to client coordinates.
 * After each move the raw window is asked to track the cursor's leave, and the event's consumed
 * flag becomes the handled result.
 */
#include "platform/sdl/WindowMouseSdl.h"

#include <SDL.h>

#include "platform/sdl/WindowSdl.h"

namespace lumo::core {

namespace {

// Each half is cast to int16 so positions left of or above the client area stay negative. For
// example, low word 0xFFFB gives -5 and high word 0x0010 gives 16.
std::int32_t lowSigned(std::uint64_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
std::int32_t highSigned(std::uint64_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

using Slot = void (WindowMouseListener::*)(WindowMouseEvent&);

struct MouseMessage {
    std::uint32_t message;
    std::int32_t kind;
    Slot slot;
};

// Each double-click maps to the same kind and method as its button-down message; onRawMessage sets
// the doubleClick flag to tell them apart.
constexpr MouseMessage kMessages[] = {
    {WM_MOUSEMOVE, WindowMouseEvent::kMove, &WindowMouseListener::onMouseMove},
    {WM_LBUTTONDOWN, WindowMouseEvent::kLeftDown, &WindowMouseListener::onLeftButtonDown},
    {WM_LBUTTONDBLCLK, WindowMouseEvent::kLeftDown, &WindowMouseListener::onLeftButtonDown},
    {WM_LBUTTONUP, WindowMouseEvent::kLeftUp, &WindowMouseListener::onLeftButtonUp},
    {WM_RBUTTONDOWN, WindowMouseEvent::kRightDown, &WindowMouseListener::onRightButtonDown},
    {WM_RBUTTONDBLCLK, WindowMouseEvent::kRightDown, &WindowMouseListener::onRightButtonDown},
    {WM_RBUTTONUP, WindowMouseEvent::kRightUp, &WindowMouseListener::onRightButtonUp},
    {WM_MBUTTONDOWN, WindowMouseEvent::kMiddleDown, &WindowMouseListener::onMiddleButtonDown},
    {WM_MBUTTONDBLCLK, WindowMouseEvent::kMiddleDown, &WindowMouseListener::onMiddleButtonDown},
    {WM_MBUTTONUP, WindowMouseEvent::kMiddleUp, &WindowMouseListener::onMiddleButtonUp},
    {WM_MOUSEWHEEL, WindowMouseEvent::kWheel, &WindowMouseListener::onMouseWheel},
    {WM_MOUSELEAVE, WindowMouseEvent::kLeave, &WindowMouseListener::onMouseLeave},
};

}  // namespace

WindowMouseSdl::WindowMouseSdl(Window& window) {
    if (auto* sdl = dynamic_cast<WindowSdl*>(window.getImpl())) {
        raw_ = &sdl->getRaw();
        raw_->addListener(this);
    }
}

WindowMouseSdl::~WindowMouseSdl() {
    if (raw_) raw_->removeListener(this);
}

// Uses SDL's desktop-wide cursor position and subtracts the window position. Returns an empty
// point when there is no raw window or SDL window.
WindowPoint WindowMouseSdl::getCursorPosition() {
    if (!raw_ || !raw_->sdlWindow()) return {};
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return raw_->screenToClient({x, y});
}

LRESULT WindowMouseSdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                     bool& handled) {
    // The search runs over the whole table without stopping early; each message appears in it
    // once, so at most one entry matches.
    handled = true;
    const MouseMessage* entry = nullptr;
    for (const MouseMessage& m : kMessages)
        if (m.message == message) entry = &m;
    if (!entry) {
        handled = false;
        return 0;
    }
    WindowMouseEvent event;
    event.kind = entry->kind;
    event.doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    const std::uint64_t lp = static_cast<std::uint64_t>(lParam);
    // For the wheel, lParam holds screen coordinates, which are converted to client ones. The low
    // word of wParam holds the key flags and the signed high word holds the delta. For example,
    // wParam 0xFF880000 gives a delta of -120.
    if (message == WM_MOUSEWHEEL) {
        const WindowPoint client =
            raw_ ? raw_->screenToClient({lowSigned(lp), highSigned(lp)}) : WindowPoint{};
        event.x = client.x;
        event.y = client.y;
        event.keyFlags = static_cast<std::int32_t>(wParam & 0xFFFF);
        event.wheelDelta = highSigned(wParam);
    } else if (message != WM_MOUSELEAVE) {
        // Leave messages carry no position, so their x, y and key flags keep the event's initial
        // values.
        event.x = lowSigned(lp);
        event.y = highSigned(lp);
        event.keyFlags = static_cast<std::int32_t>(wParam);
    }
    if (owner_) owner_->notify(entry->slot, event);
    // Asks for the leave message that ends this stay of the cursor.
    if (message == WM_MOUSEMOVE && raw_) raw_->trackMouseLeave();
    // The event counts as handled only when a listener consumed it; otherwise the raw window goes
    // on to its other listeners and its default handling.
    handled = event.consumed;
    return 0;
}

// The platform's attachment of every window is the SDL one.
WindowMouse::WindowMouse(Window& window) : impl_(std::make_unique<WindowMouseSdl>(window)) { impl_->setOwner(this); }

WindowMouse::~WindowMouse() = default;

}  // namespace lumo::core
