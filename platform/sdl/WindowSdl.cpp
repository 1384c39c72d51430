/*
 * Implements the platform window on SDL as a two-phase object. Until create succeeds, the setters
 * only record values in param_. After creation, style and size changes go to the raw window, while
 * position, owner, icon, class and background calls are ignored. Show operations map show codes
 * onto SDL calls. Full-screen switching is delegated to an optional handler, and the stored flag
 * changes only when that switch succeeds.
 */
#include "platform/sdl/WindowSdl.h"

#include "platform/core/App.h"
#include "platform/sdl/X11WindowWatch.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

namespace {

// A null window makes every show code a no-op. Hiding uses hideWindow, and every other code first
// shows the window and then maximises, minimises or restores it.
void applyShowCode(SDL_Window* window, int code) {
    if (!window) return;
    switch (code) {
        case SW_HIDE:
            hideWindow(window);
            break;
        case SW_SHOWMAXIMIZED:
            showWindow(window);
            SDL_MaximizeWindow(window);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            showWindow(window);
            SDL_MinimizeWindow(window);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            showWindow(window);
            SDL_RestoreWindow(window);
            break;
        // Any code not listed, SW_SHOWDEFAULT included, only shows the window and leaves its size
        // state unchanged.
        default:
            showWindow(window);
            break;
    }
}

}  // namespace

void WindowSdl::setTitle(const std::u16string& title) {
    if (created_) {
        if (SDL_Window* window = raw_.sdlWindow()) SDL_SetWindowTitle(window, text::utf16ToUtf8(title).c_str());
    } else {
        param_.title = title;
    }
}

// Clears before setting, so a bit in both masks ends up set. For example, style 0x0F with set 0x01
// and clear 0x03 gives 0x0D.
void WindowSdl::changeStyle(std::uint32_t set, std::uint32_t clear) {
    if (created_) {
        raw_.setStyles((raw_.getStyle() & ~clear) | set, raw_.getExStyle());
    } else {
        param_.style = (param_.style & ~clear) | set;
    }
}

void WindowSdl::setOverlappedStyle() {
    if (created_) {
        raw_.setOverlappedStyle();
    } else {
        param_.style = 0x06CF0000;
        param_.exStyle = 0;
    }
}

void WindowSdl::setFixedFrameStyle() { changeStyle(WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX); }

void WindowSdl::setResizable(bool on) {
    if (created_) {
        raw_.setResizableStyle(on);
    } else {
        changeStyle(on ? WS_THICKFRAME | WS_MAXIMIZEBOX : 0, on ? 0 : WS_THICKFRAME | WS_MAXIMIZEBOX);
    }
}

void WindowSdl::setPopupStyle() {
    if (created_) {
        raw_.setPopupStyle();
    } else {
        param_.style = (param_.style & 0xFF3BFFFF) | WS_POPUP;
        param_.exStyle &= ~WS_EX_DLGMODALFRAME;
    }
}

void WindowSdl::setMinimizeBox(bool on) {
    if (created_) {
        raw_.setMinimizeBoxStyle(on);
    } else {
        changeStyle(on ? WS_MINIMIZEBOX : 0, on ? 0 : WS_MINIMIZEBOX);
    }
}

void WindowSdl::setMaximizeBox(bool on) {
    if (created_) {
        raw_.setMaximizeBoxStyle(on);
    } else {
        changeStyle(on ? WS_MAXIMIZEBOX : 0, on ? 0 : WS_MAXIMIZEBOX);
    }
}

// CW_USEDEFAULT in x and y makes the raw window let SDL choose the position.
void WindowSdl::setDefaultPosition() {
    if (created_) return;
    param_.centered = false;
    param_.x = param_.y = CW_USEDEFAULT;
}

// With centered set, x and y become offsets that create adds to the centring result, so 0 means
// exactly centred.
void WindowSdl::setCenteredPosition() {
    if (created_) return;
    param_.centered = true;
    param_.x = param_.y = 0;
}

void WindowSdl::setPosition(std::int32_t x, std::int32_t y) {
    if (created_) return;
    param_.x = x;
    param_.y = y;
    param_.centered = false;
}

void WindowSdl::setDefaultSize() {
    if (created_) return;
    param_.sizeIsClientSize = false;
    param_.width = param_.height = CW_USEDEFAULT;
}

// After creation the raw window applies the size at once or keeps it for the restored state;
// before creation it is stored as a client size.
void WindowSdl::setClientSize(std::int32_t width, std::int32_t height) {
    if (created_) {
        raw_.setClientSize(width, height);
        return;
    }
    param_.width = width;
    param_.height = height;
    param_.sizeIsClientSize = true;
}

void WindowSdl::setWindowSize(std::int32_t width, std::int32_t height) {
    if (created_) {
        raw_.setWindowSize(width, height);
        return;
    }
    param_.width = width;
    param_.height = height;
    param_.sizeIsClientSize = false;
}

// Only an owner backed by WindowSdl is recorded, as a pointer to that window's raw object, so the
// owner must outlive the creation call.
void WindowSdl::setOwner(const Window& owner) {
    if (created_) return;
    if (auto* other = dynamic_cast<WindowSdl*>(owner.getImpl())) param_.parent = &other->raw_;
}

void WindowSdl::setWhiteBackground() {
    if (!created_) param_.whiteBackground = true;
}

void WindowSdl::setIcon(const std::u16string& resourceName) {
    if (!created_) param_.iconName = resourceName;
}

// The fixed size is recorded even after creation, where it only changes what getClientSize
// reports.
void WindowSdl::setFixedClientSize(std::int32_t width, std::int32_t height) {
    if (!created_) {
        param_.width = width;
        param_.height = height;
        param_.sizeIsClientSize = true;
    }
    fixedWidth_ = width;
    fixedHeight_ = height;
}

// A fixed size takes precedence over the measured normal client size.
WindowSize WindowSdl::getClientSize() {
    if (hasFixedClientSize()) return {fixedWidth_, fixedHeight_};
    return getNormalClientSize();
}

void WindowSdl::restoreClientSize() {
    const WindowSize size = getClientSize();
    setClientSize(size.width, size.height);
}

WindowPoint WindowSdl::getWindowPosition() {
    const WindowRect r = raw_.getWindowRect();
    return {r.left, r.top};
}

bool WindowSdl::isResizable() { return (raw_.getStyle() & WS_THICKFRAME) != 0; }

// A request for the current state succeeds without calling the handler.
bool WindowSdl::setFullscreen(bool on) {
    if (fullscreen_ == on) return true;
    if (fullscreenHandler_) {
        const bool result = fullscreenHandler_->switchFullscreen(on);
        if (result) fullscreen_ = on;
        return result;
    }
    // With no handler installed, only the flag changes and the display is left as it is.
    fullscreen_ = on;
    return true;
}

void WindowSdl::setClassName(const std::u16string& name) {
    if (!created_) param_.className = name;
}

// created_ flips only when the raw window was built, so after a failure the setters keep writing
// param_ and create can be called again.
bool WindowSdl::create() {
    if (created_) return false;
    if (!raw_.create(param_)) return false;
    created_ = true;
    return true;
}

// setMaximizeOnShow overrides the stored show code for every later show.
void WindowSdl::show() {
    applyShowCode(raw_.sdlWindow(), maximizeOnShow_ ? SW_SHOWMAXIMIZED : getShowWindowCode());
}

void WindowSdl::showDefault() { applyShowCode(raw_.sdlWindow(), SW_SHOWDEFAULT); }

void WindowSdl::maximize() { applyShowCode(raw_.sdlWindow(), SW_SHOWMAXIMIZED); }

void WindowSdl::restore() { applyShowCode(raw_.sdlWindow(), SW_SHOWNORMAL); }

// A minimised window is restored before it is raised so that it becomes visible.
void WindowSdl::activate() {
    SDL_Window* window = raw_.sdlWindow();
    if (!window) return;
    if (raw_.isMinimized()) SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

// Always returns true; a listener that is already registered is ignored by the raw window.
bool WindowSdl::addRawListener(WindowSdlRawListener* listener) {
    raw_.addListener(listener);
    return true;
}

std::unique_ptr<WindowPlatformImpl> makePlatformWindow() { return std::make_unique<WindowSdl>(); }

}  // namespace lumo::core
