// The translation of a window's SDL events into window messages, with their
// parameters laid out as Windows lays them out.

#include <cmath>

#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/WindowSdlRaw.h"
#include "platform/sdl/X11WindowWatch.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

namespace {

// Packs two coordinates into the low and high 16 bits; negative values keep their 16-bit two's
// complement, so low -1 and high 5 give 0x0005FFFF.
LPARAM makeLParam(std::int32_t low, std::int32_t high) {
    const std::uint32_t packed =
        (static_cast<std::uint32_t>(low) & 0xFFFFu) | ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16);
    return static_cast<LPARAM>(packed);
}

// Puts the key and button flags in the low word and a signed value in the high word; a wheel delta
// of -120 becomes 0xFF88 there.
WPARAM makeWParam(std::uint32_t low, std::int32_t high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}

// Repeat count 1; bit 29 while Alt is down, bit 30 when the key was down
// before, bit 31 on release.
LPARAM keyLParam(bool alt, bool wasDown, bool released) {
    std::uint32_t value = 1;
    if (alt) value |= 1u << 29;
    if (wasDown) value |= 1u << 30;
    if (released) value |= 1u << 31;
    return static_cast<LPARAM>(value);
}

// Buttons other than these five map to 0, which translateMouseButton takes as a button to ignore.
std::uint32_t buttonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MK_LBUTTON;
        case SDL_BUTTON_RIGHT:
            return MK_RBUTTON;
        case SDL_BUTTON_MIDDLE:
            return MK_MBUTTON;
        case SDL_BUTTON_X1:
            return MK_XBUTTON1;
        case SDL_BUTTON_X2:
            return MK_XBUTTON2;
        default:
            return 0;
    }
}

}  // namespace

bool WindowSdlRaw::handleSdlEvent(const SDL_Event& event) {
    // Without a window no event belongs to this object, so the event is left for other handlers.
    if (!window_) return false;
    switch (event.type) {
        case SDL_QUIT:
            // A termination request (signal, session end) closes the window as
            // its close button does.
            handleMessage(WM_CLOSE, 0, 0);
            return true;
        case SDL_SYSWMEVENT:
            // A window-manager event is taken only when it reports that this window's X window is
            // gone; the window is then destroyed here and no message is sent.
            if (!isX11WindowDestroyed(event, window_)) return false;
            destroy();
            return true;
        case SDL_DISPLAYEVENT:
            handleMessage(WM_DISPLAYCHANGE, 0, 0);
            return false;  // every window hears of it
        case SDL_WINDOWEVENT:
            // Each of the following cases takes only the events addressed to this window's id and
            // leaves the others unhandled.
            if (event.window.windowID != windowId_) return false;
            translateWindowEvent(event.window);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.windowID != windowId_) return false;
            translateKey(event.key);
            return true;
        case SDL_TEXTINPUT:
            if (event.text.windowID != windowId_) return false;
            translateText(event.text.text);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != windowId_) return false;
            translateMouseMotion(event.motion);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != windowId_) return false;
            translateMouseButton(event.button);
            return true;
        case SDL_MOUSEWHEEL:
            if (event.wheel.windowID != windowId_) return false;
            translateMouseWheel(event.wheel);
            return true;
        default:
            return false;
    }
}

void WindowSdlRaw::setKeyState(std::uint32_t vk, std::uint32_t specificVk, bool down) {
    // Both the generic and the side-specific entries are kept, so either can be asked through
    // isKeyDown; the 0xFF mask keeps every index inside the 256-entry array.
    keyState_[vk & 0xFF] = down;
    keyState_[specificVk & 0xFF] = down;
}

void WindowSdlRaw::translateKey(const SDL_KeyboardEvent& key) {
    const std::uint16_t mods = key.keysym.mod;
    const std::uint32_t vk = virtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, mods);
    // Keys with no virtual-key mapping send no message and leave the key state unchanged.
    if (vk == 0) return;
    const bool down = key.type == SDL_KEYDOWN;
    // A release always reports the key as down before. A press counts as a repeat when SDL marks
    // it so or when the state table already holds the key down.
    const bool wasDown = down ? (key.repeat != 0 || keyState_[vk]) : true;
    // The state is updated before Alt is read, so pressing Alt sees itself down. Releasing Alt
    // clears it first, so the Alt bit is off, but vk == VK_MENU still makes it WM_SYSKEYUP.
    setKeyState(vk, specificVirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, mods), down);
    // Alt combinations and F10 are system keys, as on Windows; AltGr (Ctrl+Alt) is not.
    const bool alt = keyState_[VK_MENU];
    const bool system = (alt && !keyState_[VK_CONTROL]) || vk == VK_F1 + 9 || vk == VK_MENU;
    // Kept for translateText, whose WM_CHAR messages follow the key press that typed them.
    if (down) lastKeyRepeat_ = wasDown;
    const std::uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    handleMessage(message, vk, keyLParam(alt, wasDown, !down));
    // Releases and system keys get no character. The window_ check stops here if the window is
    // gone after the key message was handled.
    if (!down || system || !window_) return;

    // The characters of keys that type no text, as translating key messages gives them.
    const bool ctrl = keyState_[VK_CONTROL];
    std::uint32_t character = 0;
    switch (vk) {
        case VK_BACK:
            character = ctrl ? 0x7F : 0x08;
            break;
        case VK_TAB:
            character = ctrl ? 0 : 0x09;
            break;
        case VK_RETURN:
            character = ctrl ? 0x0A : 0x0D;
            break;
        case VK_ESCAPE:
            character = 0x1B;
            break;
        default:
            // Ctrl plus a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3. The !alt
            // test keeps AltGr (Ctrl+Alt) letters out.
            if (ctrl && !alt && vk >= 'A' && vk <= 'Z') character = vk - 'A' + 1;
            break;
    }
    if (character) handleMessage(WM_CHAR, character, keyLParam(false, wasDown, false));
}

void WindowSdlRaw::translateText(const char* utf8) {
    // One message per UTF-16 unit: a character beyond the BMP arrives as its
    // two surrogates, as on Windows.
    const std::u16string units = text::utf8ToUtf16(utf8);
    // One lParam serves every unit of the text, marked as a repeat when the last key press was
    // one.
    const LPARAM lParam = keyLParam(false, lastKeyRepeat_, false);
    for (char16_t unit : units) {
        // The check runs before each unit, so no WM_CHAR is sent once the window is gone.
        if (!window_) return;
        handleMessage(WM_CHAR, unit, lParam);
    }
}

// Builds on the MK_ bits of the buttons held and adds Shift and Ctrl from the key state.
WPARAM WindowSdlRaw::mouseKeyFlags() const {
    WPARAM flags = buttons_;
    if (keyState_[VK_SHIFT]) flags |= MK_SHIFT;
    if (keyState_[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

void WindowSdlRaw::translateMouseMotion(const SDL_MouseMotionEvent& motion) {
    handleMessage(WM_MOUSEMOVE, mouseKeyFlags(), makeLParam(motion.x, motion.y));
}

void WindowSdlRaw::translateMouseButton(const SDL_MouseButtonEvent& button) {
    const std::uint32_t bit = buttonBit(button.button);
    // Buttons with no MK_ bit send nothing and leave the button state unchanged.
    if (bit == 0) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // buttons_ and the VK_ button entries are updated before the message is built, so its flags
    // already include a button being pressed and exclude one being released.
    if (down) {
        buttons_ |= bit;
    } else {
        buttons_ &= ~bit;
    }
    switch (bit) {
        case MK_LBUTTON:
            keyState_[VK_LBUTTON] = down;
            break;
        case MK_RBUTTON:
            keyState_[VK_RBUTTON] = down;
            break;
        case MK_MBUTTON:
            keyState_[VK_MBUTTON] = down;
            break;
        case MK_XBUTTON1:
            keyState_[VK_XBUTTON1] = down;
            break;
        default:
            keyState_[VK_XBUTTON2] = down;
            break;
    }
    // Every second click of a series is a double click; the one after it starts a new series.
    const bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
    std::uint32_t message = 0;
    WPARAM wParam = mouseKeyFlags();
    switch (bit) {
        case MK_LBUTTON:
            message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            break;
        case MK_RBUTTON:
            message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            break;
        case MK_MBUTTON:
            message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
            break;
        default:
            message = down ? (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
            // X-button messages name their button in the high word of wParam, next to the flags in
            // the low word.
            wParam = makeWParam(static_cast<std::uint32_t>(wParam), bit == MK_XBUTTON1 ? XBUTTON1 : XBUTTON2);
            break;
    }
    handleMessage(message, wParam, makeLParam(button.x, button.y));
}

void WindowSdlRaw::translateMouseWheel(const SDL_MouseWheelEvent& wheel) {
    // Flipped wheels report reversed directions, so their sign is turned back.
    const float sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Fine-grained wheels report fractions of a notch; Windows carries them as
    // deltas below 120.
    const std::int32_t dy = static_cast<std::int32_t>(std::lround(sign * wheel.preciseY * WHEEL_DELTA));
    const std::int32_t dx = static_cast<std::int32_t>(std::lround(sign * wheel.preciseX * WHEEL_DELTA));
    // The wheel messages carry the pointer in screen coordinates.
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    // The pointer's window-relative position is added to the window's position to give a screen
    // position.
    const LPARAM point = makeLParam(wx + wheel.mouseX, wy + wheel.mouseY);
    const std::uint32_t flags = static_cast<std::uint32_t>(mouseKeyFlags());
    // The vertical and horizontal parts go as separate messages. A zero axis sends nothing, and
    // the second is skipped if the window is gone after the first.
    if (dy != 0) handleMessage(WM_MOUSEWHEEL, makeWParam(flags, dy), point);
    if (dx != 0 && window_) handleMessage(WM_MOUSEHWHEEL, makeWParam(flags, dx), point);
}

void WindowSdlRaw::translateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
            handleMessage(WM_SHOWWINDOW, 1, 0);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            handleMessage(WM_SHOWWINDOW, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            handleMessage(WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            // The normal rectangle is updated before WM_MOVE, so listeners that ask for it during
            // the message get the new values.
            rememberNormalRect();
            handleMessage(WM_MOVE, 0, makeLParam(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberNormalRect();
            // A size change reports SIZE_MAXIMIZED or SIZE_RESTORED according to the window's
            // state at that moment.
            handleMessage(WM_SIZE, isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                          makeLParam(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            handleMessage(WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // The maximise event carries no size, so the message takes the current client size.
            const WindowSize size = getCurrentClientSize();
            handleMessage(WM_SIZE, SIZE_MAXIMIZED, makeLParam(size.width, size.height));
            break;
        }
        case SDL_WINDOWEVENT_RESTORED: {
            // A normal size left pending is applied on the first restore outside full screen, and
            // then cleared.
            if (pendingNormalSize_ && !inFullscreen_) {
                pendingNormalSize_ = false;
                SDL_SetWindowSize(window_, normalRect_.width, normalRect_.height);
            }
            rememberNormalRect();
            const WindowSize size = getCurrentClientSize();
            handleMessage(WM_SIZE, SIZE_RESTORED, makeLParam(size.width, size.height));
            break;
        }
        case SDL_WINDOWEVENT_LEAVE:
            // Only one WM_MOUSELEAVE is sent for each call to trackMouseLeave.
            if (trackingLeave_) {
                trackingLeave_ = false;
                handleMessage(WM_MOUSELEAVE, 0, 0);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            // Focus is recorded before the messages go out, so hasFocus is already true while they
            // are handled. The later messages are skipped if the window is gone.
            handleMessage(WM_ACTIVATEAPP, 1, 0);
            if (window_) handleMessage(WM_ACTIVATE, WA_ACTIVE, 0);
            if (window_) handleMessage(WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            // Keys released while another program has the focus never reach us.
            keyState_.fill(false);
            // Buttons are cleared too, so no button stays down in the flags after focus returns.
            buttons_ = 0;
            handleMessage(WM_ACTIVATE, WA_INACTIVE, 0);
            if (window_) handleMessage(WM_ACTIVATEAPP, 0, 0);
            if (window_) handleMessage(WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // The close button goes through the WM_SYSCOMMAND SC_CLOSE path, unlike SDL_QUIT
            // above, which sends WM_CLOSE directly.
            handleMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
    }
}

}  // namespace lumo::core
