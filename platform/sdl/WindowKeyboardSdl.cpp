/*
 * Turns the raw window's key, character and focus messages into keyboard events for the owning
 * WindowKeyboard. The constructor registers this object as a listener only when the window's
 * implementation is the SDL one; otherwise raw_ stays null, isKeyDown answers false and no events
 * arrive. Each message builds one WindowKeyEvent, passes it through notify to the owner's
 * listeners, and reports it as handled when a listener marked it consumed. UTF-16 units from
 * character messages are held in pending_ so that a surrogate pair is reported as one character.
 */
#include "platform/sdl/WindowKeyboardSdl.h"

#include "platform/sdl/WindowSdl.h"
#include "platform/text/TextEncoding.h"

namespace lumo::core {

namespace {

// Bit 30 of the key message's lParam marks a repeat. For example, 0x40000001 gives true and
// 0x00000001 gives false.
bool repeatBit(LPARAM lParam) { return (static_cast<std::uint64_t>(lParam) >> 30) & 1; }

}  // namespace

WindowKeyboardSdl::WindowKeyboardSdl(Window& window) {
    if (auto* sdl = dynamic_cast<WindowSdl*>(window.getImpl())) {
        raw_ = &sdl->getRaw();
        raw_->addListener(this);
    }
}

WindowKeyboardSdl::~WindowKeyboardSdl() {
    if (raw_) raw_->removeListener(this);
}

bool WindowKeyboardSdl::isKeyDown(std::uint32_t virtualKey) { return raw_ && raw_->isKeyDown(virtualKey); }

// Returns the consumed flag as the owner's listeners left it; with no owner set it is the event's
// initial value.
bool WindowKeyboardSdl::notify(void (WindowKeyboardListener::*slot)(WindowKeyEvent&), WindowKeyEvent& event) {
    if (owner_) owner_->notify(slot, event);
    return event.consumed;
}

LRESULT WindowKeyboardSdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                        bool& handled) {
    handled = true;
    // Focus messages whose wParam equals this raw window's own address are left unhandled, so
    // later listeners and the default handling see them and no event is raised.
    const WPARAM self = reinterpret_cast<WPARAM>(raw_);
    WindowKeyEvent event;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            event.kind = WindowKeyEvent::kKey;
            event.code = static_cast<std::int32_t>(wParam);
            event.pressed = message == WM_KEYDOWN;
            // Only a key press can be a repeat; a release always reports false.
            event.repeat = event.pressed && repeatBit(lParam);
            handled = notify(&WindowKeyboardListener::onKey, event);
            break;
        case WM_SETFOCUS:
            if (wParam == self) {
                handled = false;
                break;
            }
            event.kind = WindowKeyEvent::kFocusGained;
            handled = notify(&WindowKeyboardListener::onFocusGained, event);
            break;
        case WM_KILLFOCUS:
            if (wParam == self) {
                handled = false;
                break;
            }
            event.kind = WindowKeyEvent::kFocusLost;
            handled = notify(&WindowKeyboardListener::onFocusLost, event);
            break;
        case WM_CHAR:
            handled = notifyCharacter(static_cast<std::uint32_t>(wParam), repeatBit(lParam));
            break;
        // The IME character is counted as handled whatever the listeners decide.
        case WM_IME_CHAR:
            notifyCharacter(static_cast<std::uint32_t>(wParam), repeatBit(lParam));
            handled = true;
            break;
        default:
            handled = false;
            break;
    }
    return 0;
}

bool WindowKeyboardSdl::notifyCharacter(std::uint32_t unit, bool repeat) {
    // After a combination pending_ holds the full code point rather than a high surrogate, so a
    // second low unit that follows is reported on its own.
    if (text::isHighSurrogate(pending_) && text::isLowSurrogate(unit)) unit = text::combineSurrogates(pending_, unit);
    pending_ = unit;
    // A lone high unit produces no event yet; it waits in pending_ and is reported as handled.
    if (text::isHighSurrogate(unit)) return true;
    WindowKeyEvent event;
    event.kind = WindowKeyEvent::kCharacter;
    event.code = static_cast<std::int32_t>(unit);
    event.repeat = repeat;
    return notify(&WindowKeyboardListener::onCharacter, event);
}

// The platform's attachment of every window is the SDL one.
WindowKeyboard::WindowKeyboard(Window& window) : impl_(std::make_unique<WindowKeyboardSdl>(window)) {
    impl_->setOwner(this);
}

WindowKeyboard::~WindowKeyboard() = default;

}  // namespace lumo::core
