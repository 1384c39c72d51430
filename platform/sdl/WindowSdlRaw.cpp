/*
 * Wraps one SDL window behind a message-style interface. Events and synthetic messages go through
 * handleMessage, which offers each to the listeners, newest first, until one handles it, and
 * otherwise falls back to defaultHandling. The window keeps its own style bits and maps them onto
 * SDL's bordered, resizable and always-on-top flags. It also remembers the geometry of the normal,
 * restored window. Entering full screen saves style, position and sizes; changeToWindowed puts
 * them back, and setters called during full screen edit only the saved copies.
 */
#include "platform/sdl/WindowSdlRaw.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/core/ResourceTable.h"
#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/sdl/AppSdl.h"
#include "platform/sdl/DisplayModeSdl.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/X11WindowWatch.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

namespace {

// These bits are never stored in style_; getStyle rebuilds them from SDL's window flags each time.
constexpr std::uint32_t kStateBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
// Used for both dimensions when either requested dimension is CW_USEDEFAULT.
constexpr std::int32_t kDefaultWidth = 640;
constexpr std::int32_t kDefaultHeight = 480;

using i18n::messageId;

constexpr const char* kCaption = messageId("Error: changeToFullscreen failed.");
constexpr const char* kNoModeText = messageId(
    "Cannot find a suitable display mode.\nCannot use fullscreen-mode in this computer or current settings.\n"
    "Please use window-mode or change related settings.");
constexpr const char* kCannotTestText = messageId(
    "Cannot change display settings immediately.\nCannot use fullscreen-mode in this computer or current "
    "settings.\nPlease use window-mode or change related settings.");
constexpr const char* kFailedText = messageId(
    "Failed to change display settings.\nCannot use fullscreen-mode in this computer or current settings.\n"
    "Please use window-mode or change related settings.");

// Numbers the generated class names; it is atomic so that concurrent creations get distinct
// values.
std::atomic<int> g_classCounter{0};

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Gives zero borders for a null window, for a borderless one, or when SDL cannot report the sizes.
// With a 30-pixel top border and 1 pixel on the other sides, a 640×480 client becomes a 642×511
// outer rectangle.
Borders bordersOf(SDL_Window* window) {
    Borders b;
    if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) &&
        SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0)
        b = Borders{};
    return b;
}

// Edges are half-open, so rectangles that only touch do not intersect. For example, r.left 1920
// against a display with x 0 and width 1920 gives 1920 < 1920, which is false.
bool rectsIntersect(const WindowRect& r, const SDL_Rect& d) {
    return r.left < d.x + d.w && d.x < r.left + r.width && r.top < d.y + d.h && d.y < r.top + r.height;
}

// The named "ICON" resource is read as BMP data; a missing name, resource or surface leaves the
// window's icon unchanged.
void loadIcon(SDL_Window* window, const std::u16string& name) {
    if (name.empty()) return;
    auto data = findResource("ICON", text::utf16ToUtf8(name));
    if (!data) return;
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    if (!rw) return;
    // The 1 passed to SDL_LoadBMP_RW makes SDL close rw itself, whether loading succeeds or not.
    if (SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

// Order matters: leaving full screen first restores the saved style, destroy sends the final
// messages to listeners that are still attached, and only then is every listener told to forget
// this window.
WindowSdlRaw::~WindowSdlRaw() {
    changeToWindowed();
    destroy();
    AppSdl::getInstance().removeEventHandler(this);
    // listeners_ is emptied before any onDetached call, so a listener that removes itself there
    // finds nothing to remove.
    const std::vector<WindowSdlRawListener*> listeners = std::move(listeners_);
    listeners_.clear();
    for (WindowSdlRawListener* listener : listeners) listener->onDetached();
}

// Precedence is the registered name, then the requested class name, then a generated name with a
// new counter value.
std::u16string WindowSdlRaw::registerClass(const WindowSdlRawCreateParam& param) {
    if (!param.registeredClassName.empty()) return param.registeredClassName;
    if (!param.className.empty()) return param.className;
    return text::utf8ToUtf16("pendrake WindowWin32RawCreateParam " + std::to_string(g_classCounter++));
}

// Fails when a window already exists or SDL video cannot be started; state changes only after
// SDL_CreateWindow succeeds.
bool WindowSdlRaw::create(const WindowSdlRawCreateParam& param) {
    if (window_) return false;
    std::u16string name = registerClass(param);
    if (name.empty() || !initSdlVideo()) return false;

    // Minimised, maximised and visible state requested in the style is not applied; the window is
    // always created hidden.
    const std::uint32_t style = param.style & ~kStateBits;
    std::int32_t outerW = param.width, outerH = param.height, clientW, clientH;
    // With explicit sizes, the client size is the requested size with each dimension at least 1,
    // and the outer size used for centring is the same value.
    if (param.width == CW_USEDEFAULT || param.height == CW_USEDEFAULT) {
        clientW = outerW = kDefaultWidth;
        clientH = outerH = kDefaultHeight;
    } else {
        // The frame is only known once the window manager has decorated a
        // window; until then the client and outer sizes coincide.
        clientW = std::max(param.width, 1);
        clientH = std::max(param.height, 1);
    }
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    if (param.x != CW_USEDEFAULT && param.y != CW_USEDEFAULT) {
        x = param.x;
        y = param.y;
        // Centring adds half the spare monitor space to the offsets. A 1920×1080 monitor with a
        // 640×480 window and offsets (0, 0) gives (640, 300). Only y is clamped at 0.
        if (param.centered) {
            const SDL_Rect screen = getMonitorRect(0);
            x = param.x + (screen.w - outerW) / 2;
            y = std::max(0, param.y + (screen.h - outerH) / 2);
        }
    }
    // SDL_WINDOW_HIDDEN is always set; a thick frame means resizable, no caption means borderless,
    // and WS_EX_TOPMOST means always on top.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    if (param.exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    window_ = SDL_CreateWindow(text::utf16ToUtf8(param.title).c_str(), x, y, clientW, clientH, flags);
    if (!window_) {
        log::write(log::kLevelError, u"The window of %d x %d pixels could not be created: %S", clientW, clientH,
                   SDL_GetError());
        return false;
    }
    windowId_ = SDL_GetWindowID(window_);
    watchX11Window(window_);
    className_ = std::move(name);
    style_ = style;
    exStyle_ = param.exStyle;
    loadIcon(window_, param.iconName);
    rememberNormalRect();
    // Registered last, so SDL events reach this window only after it has been fully set up.
    AppSdl::getInstance().addEventHandler(this);
    return true;
}

// Full screen is left even when no window exists, so style_ gets the saved windowed style back.
void WindowSdlRaw::destroy() {
    changeToWindowed();
    if (!window_) return;
    SDL_Window* window = window_;
    // Listeners see both destroy messages while the SDL window still exists; it is destroyed only
    // after focus, keys and buttons have been reset.
    handleMessage(WM_DESTROY, 0, 0);
    handleMessage(WM_NCDESTROY, 0, 0);  // clears window_ before the listeners see it
    window_ = nullptr;
    focused_ = false;
    keyState_.fill(false);
    buttons_ = 0;
    AppSdl::getInstance().removeEventHandler(this);
    destroyWindow(window);
}

// A null listener or one already registered is ignored.
void WindowSdlRaw::addListener(WindowSdlRawListener* listener) {
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    // Inserting at the front makes the newest listener the first to be offered each message.
    listeners_.insert(listeners_.begin(), listener);
}

void WindowSdlRaw::removeListener(WindowSdlRawListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

// The first listener that leaves handled true ends the search, and its result is returned.
LRESULT WindowSdlRaw::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) window_ = nullptr;
    // A listener may add or remove listeners; one removed meanwhile is skipped.
    const std::vector<WindowSdlRawListener*> snapshot = listeners_;
    for (WindowSdlRawListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        // handled starts true, so a listener that never writes it counts as having handled the
        // message.
        bool handled = true;
        const LRESULT result = listener->onRawMessage(this, message, wParam, lParam, handled);
        if (handled) return result;
    }
    return defaultHandling(message, wParam, lParam);
}

// Runs only for messages that no listener handled; every case returns 0 except a screen-saver
// command during full screen.
LRESULT WindowSdlRaw::defaultHandling(std::uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_ACTIVATEAPP:
            // With several monitors the player may work on another one while the
            // game stays in full screen.
            if (SDL_GetNumVideoDisplays() > 1) break;
            // On a single display, activation puts back the full screen that was wanted, at the
            // size last asked for. Deactivation leaves full screen and, if full screen is still
            // wanted, minimises the window.
            if (wParam) {
                if (fullscreenWanted_ && window_) {
                    SDL_RestoreWindow(window_);
                    changeToFullscreen(wantedWidth_, wantedHeight_);
                }
            } else {
                changeToWindowed();
                if (fullscreenWanted_ && window_) SDL_MinimizeWindow(window_);
            }
            break;
        case WM_SYSCOMMAND:
            // Here the whole wParam is compared, whereas the commands below are masked with
            // 0xFFF0. Returning 1 refuses the screen saver while in full screen.
            if (wParam == SC_SCREENSAVE && inFullscreen_) return 1;
            if (!window_) break;
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Closing goes through handleMessage so that a listener can handle WM_CLOSE
                    // before the default case destroys the window.
                    handleMessage(WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    SDL_MinimizeWindow(window_);
                    break;
                case SC_MAXIMIZE:
                    SDL_MaximizeWindow(window_);
                    break;
                case SC_RESTORE:
                    SDL_RestoreWindow(window_);
                    break;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            destroy();
            break;
        default:
            break;
    }
    return 0;
}

// During full screen this returns the saved windowed style without any state bits, so style edits
// made then act on the style that will be restored.
std::uint32_t WindowSdlRaw::getStyle() const {
    if (inFullscreen_) return savedStyle_;
    if (!window_) return 0;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    std::uint32_t style = style_;
    if (flags & SDL_WINDOW_SHOWN) style |= WS_VISIBLE;
    if (flags & SDL_WINDOW_MINIMIZED) style |= WS_MINIMIZE;
    if (flags & SDL_WINDOW_MAXIMIZED) style |= WS_MAXIMIZE;
    return style;
}

std::uint32_t WindowSdlRaw::getExStyle() const {
    if (inFullscreen_) return savedExStyle_;
    return window_ ? exStyle_ : 0;
}

// During full screen only the saved copies change; they reach the SDL window in changeToWindowed
// through applyStyles.
void WindowSdlRaw::setStyles(std::uint32_t style, std::uint32_t exStyle) {
    if (inFullscreen_) {
        savedStyle_ = style & ~kStateBits;
        savedExStyle_ = exStyle;
        return;
    }
    if (!window_) return;
    style_ = style & ~kStateBits;
    exStyle_ = exStyle;
    applyStyles();
}

// Only three flags map onto SDL. A caption means bordered, a thick frame means resizable, and
// WS_EX_TOPMOST means always on top; other bits are stored but have no SDL effect here.
void WindowSdlRaw::applyStyles() {
    if (!window_) return;
    SDL_SetWindowBordered(window_, (style_ & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window_, (style_ & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window_, (exStyle_ & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

void WindowSdlRaw::setOverlappedStyle() { setStyles(0x06CF0000, 0); }

// Read-modify-write through getStyle and getExStyle; the state bits getStyle adds are stripped
// again by setStyles.
void WindowSdlRaw::setResizableStyle(bool on) {
    const std::uint32_t bits = WS_THICKFRAME | WS_MAXIMIZEBOX;
    setStyles(on ? (getStyle() | bits) : (getStyle() & ~bits), getExStyle());
}

void WindowSdlRaw::setPopupStyle() {
    setStyles((getStyle() & 0xFF3BFFFF) | WS_POPUP, getExStyle() & ~WS_EX_DLGMODALFRAME);
}

void WindowSdlRaw::setMinimizeBoxStyle(bool on) {
    setStyles(on ? (getStyle() | WS_MINIMIZEBOX) : (getStyle() & ~WS_MINIMIZEBOX), getExStyle());
}

void WindowSdlRaw::setMaximizeBoxStyle(bool on) {
    setStyles(on ? (getStyle() | WS_MAXIMIZEBOX) : (getStyle() & ~WS_MAXIMIZEBOX), getExStyle());
}

// A style without a caption adds no frame. Otherwise the borders come from the current SDL window,
// whatever style is passed in.
WindowSize WindowSdlRaw::adjustWindowSize(std::int32_t width, std::int32_t height, std::uint32_t style) const {
    if (!(style & WS_CAPTION)) return {width, height};
    const Borders b = bordersOf(window_);
    return {width + b.left + b.right, height + b.top + b.bottom};
}

// During full screen both the saved client size and the saved outer size, frame included, are
// updated, to be applied on return to windowed mode. In windowed mode a zero or negative dimension
// is ignored.
void WindowSdlRaw::setClientSize(std::int32_t width, std::int32_t height) {
    if (inFullscreen_) {
        const WindowSize outer = adjustWindowSize(width, height, savedStyle_);
        savedRect_.width = outer.width;
        savedRect_.height = outer.height;
        savedClientSize_ = {width, height};
        return;
    }
    if (!window_ || width <= 0 || height <= 0) return;
    // A minimised or maximised window keeps its current size; only normalRect_ is updated, and
    // pendingNormalSize_ is set.
    if (!isMinimized() && !isMaximized()) {
        SDL_SetWindowSize(window_, width, height);
        rememberNormalRect();
    } else {
        // Only the restored size changes; it is applied when the window is restored.
        normalRect_.width = width;
        normalRect_.height = height;
        pendingNormalSize_ = true;
    }
}

void WindowSdlRaw::setWindowSize(std::int32_t width, std::int32_t height) {
    if (inFullscreen_) {
        // The difference is applied to both saved sizes, which keeps the frame. For example, saved
        // 642×511 outer and 640×480 client with a new size of 800×600 give dw 158 and dh 89, so
        // the client becomes 798×569.
        const std::int32_t dw = width - savedRect_.width, dh = height - savedRect_.height;
        savedRect_.width += dw;
        savedRect_.height += dh;
        savedClientSize_.width += dw;
        savedClientSize_.height += dh;
        return;
    }
    if (!window_) return;
    // The frame is measured as the outer size of a 0×0 client and then subtracted; each resulting
    // client dimension is at least 1.
    const WindowSize frame = adjustWindowSize(0, 0, style_);
    SDL_SetWindowSize(window_, std::max(width - frame.width, 1), std::max(height - frame.height, 1));
    rememberNormalRect();
}

// SDL reports the client origin and size, and the borders widen them outwards. A window at (100,
// 130), 640×480, with a top border of 30 and 1 elsewhere gives {99, 100, 642, 511}.
WindowRect WindowSdlRaw::getWindowRect() const {
    if (!window_) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const Borders b = bordersOf(window_);
    return {x - b.left, y - b.top, w + b.left + b.right, h + b.top + b.bottom};
}

// Built like getWindowRect, but from the remembered client geometry of the restored window instead
// of the current one.
WindowRect WindowSdlRaw::getNormalWindowRect() const {
    if (!window_) return {};
    const Borders b = bordersOf(window_);
    return {normalRect_.left - b.left, normalRect_.top - b.top, normalRect_.width + b.left + b.right,
            normalRect_.height + b.top + b.bottom};
}

WindowSize WindowSdlRaw::getCurrentClientSize() const {
    if (!window_) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Full screen reports the saved size; minimised or maximised reports the remembered restored size;
// otherwise the live size.
WindowSize WindowSdlRaw::getNormalClientSize() const {
    if (inFullscreen_) return savedClientSize_;
    if (!window_) return {};
    if (isMinimized() || isMaximized()) return {normalRect_.width, normalRect_.height};
    return getCurrentClientSize();
}

WindowPoint WindowSdlRaw::getNormalPosition() const {
    if (inFullscreen_) return {savedRect_.left, savedRect_.top};
    if (!window_) return {};
    const WindowRect r = (isMinimized() || isMaximized()) ? getNormalWindowRect() : getWindowRect();
    return {r.left, r.top};
}

bool WindowSdlRaw::isMaximized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED); }

bool WindowSdlRaw::isMinimized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }

// Subtracts the client origin. A screen point (500, 400) over a window at (100, 130) gives (400,
// 270).
WindowPoint WindowSdlRaw::screenToClient(WindowPoint screen) const {
    if (!window_) return {};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return {screen.x - x, screen.y - y};
}

void WindowSdlRaw::setTextInputActive(bool on) {
    // SDL reads text for the whole program; the window only asks.
    if (!window_) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

bool WindowSdlRaw::isTextInputActive() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive(); }

// Records only while the window is shown normally and windowed, so normalRect_ keeps the last
// restored geometry through minimise, maximise and full screen.
void WindowSdlRaw::rememberNormalRect() {
    if (!window_ || inFullscreen_ || isMinimized() || isMaximized()) return;
    SDL_GetWindowPosition(window_, &normalRect_.left, &normalRect_.top);
    SDL_GetWindowSize(window_, &normalRect_.width, &normalRect_.height);
}

// A zero in any field means it is not requested. Width and height then come from the chosen
// display mode, and refresh rate and depth are not checked.
void WindowSdlRaw::setRequestedMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                    std::int32_t refreshRate) {
    requestedWidth_ = width;
    requestedHeight_ = height;
    requestedBitsPerPixel_ = bitsPerPixel;
    requestedRefreshRate_ = refreshRate;
}

void WindowSdlRaw::showMessage(const char* id) {
    // Copied at once: a missing translation lives in a rotating buffer.
    const std::u16string caption = i18n::translate(kCaption);
    const std::u16string body = i18n::translate(id);
    // Where no box can be shown the log keeps it.
    if (!showMessageBox(caption, body)) log::write(log::kLevelWarning, u"%s: %s", caption, body);
}

// Negative sizes count as 0. The window's display is tried first and display 0 second, and the
// message is shown only when both fail. Requested width and height override the chosen mode's.
bool WindowSdlRaw::changeDisplayModeForFullscreen(std::int32_t width, std::int32_t height, int& display,
                                                  SDL_DisplayMode& mode, std::int32_t& fullscreenWidth,
                                                  std::int32_t& fullscreenHeight) {
    const std::uint32_t w = static_cast<std::uint32_t>(std::max(width, 0));
    const std::uint32_t h = static_cast<std::uint32_t>(std::max(height, 0));
    DisplayMode chosen;
    display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (!chooseDisplayMode(chosen, w, h, display)) {
        display = 0;
        if (!chooseDisplayMode(chosen, w, h, display)) {
            showMessage(kNoModeText);
            return false;
        }
    }
    fullscreenWidth = requestedWidth_ ? requestedWidth_ : static_cast<std::int32_t>(chosen.width);
    fullscreenHeight = requestedHeight_ ? requestedHeight_ : static_cast<std::int32_t>(chosen.height);
    // The mode must exist as asked for; SDL would otherwise pick a larger one.
    SDL_DisplayMode want{};
    want.w = fullscreenWidth;
    want.h = fullscreenHeight;
    want.refresh_rate = requestedRefreshRate_;
    const SDL_DisplayMode* found = SDL_GetClosestDisplayMode(display, &want, &mode);
    // SDL's closest mode must match width and height exactly, and also refresh rate and depth when
    // those were requested. Depth is the mode's bytes per pixel times 8, so a 4-byte format counts
    // as 32.
    if (!found || mode.w != fullscreenWidth || mode.h != fullscreenHeight ||
        (requestedRefreshRate_ && mode.refresh_rate != requestedRefreshRate_) ||
        (requestedBitsPerPixel_ &&
         static_cast<std::int32_t>(SDL_BYTESPERPIXEL(mode.format) * 8) != requestedBitsPerPixel_)) {
        showMessage(kCannotTestText);
        return false;
    }
    return true;
}

// Already being in full screen counts as success, even when the size differs from the one asked
// for.
bool WindowSdlRaw::changeToFullscreen(std::int32_t width, std::int32_t height) {
    if (inFullscreen_) return true;
    if (!window_) return false;
    int display = 0;
    std::int32_t fw = 0, fh = 0;
    SDL_DisplayMode mode{};
    // Where the display cannot change modes the picture is scaled to the desktop's.
    const int windowDisplay = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    // With desktop mode, full screen uses the monitor's current size and no display mode is
    // chosen.
    const bool keepDesktop = keepDesktopMode_ || enumerateDisplayModes(windowDisplay).empty();
    if (keepDesktop) {
        display = windowDisplay;
        const SDL_Rect r = getMonitorRect(display);
        fw = r.w;
        fh = r.h;
    } else if (!changeDisplayModeForFullscreen(width, height, display, mode, fw, fh)) {
        return false;
    }

    // Restoring before saving makes the saved rectangle, offset and client size those of the
    // normal window.
    showWindow(window_);
    SDL_RestoreWindow(window_);
    savedRect_ = getWindowRect();
    {
        int cx = 0, cy = 0;
        SDL_GetWindowPosition(window_, &cx, &cy);
        // The offset from the outer rectangle to the client origin equals the left and top border
        // sizes; changeToWindowed adds it back when positioning.
        savedClientOffset_ = {cx - savedRect_.left, cy - savedRect_.top};
    }
    savedClientSize_ = getCurrentClientSize();
    savedStyle_ = style_;
    savedExStyle_ = exStyle_;

    // The window is moved to the target display first, because SDL goes full screen on the display
    // the window is on.
    if (SDL_GetWindowDisplayIndex(window_) != display)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    bool ok;
    if (keepDesktop) {
        ok = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else {
        ok = SDL_SetWindowDisplayMode(window_, &mode) == 0 &&
             SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
        // The window is hidden while the error box is shown, then shown again.
        if (!ok) {
            hideWindow(window_);
            showMessage(kFailedText);
            showWindow(window_);
        }
    }
    // On failure, full screen is cleared again and style_, exStyle_ and inFullscreen_ keep their
    // windowed values.
    if (!ok) {
        SDL_SetWindowFullscreen(window_, 0);
        return false;
    }
    style_ = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    exStyle_ |= WS_EX_TOPMOST;
    displayModeChanged_ = !keepDesktop;
    fullscreenWidth_ = fw;
    fullscreenHeight_ = fh;
    monitor_ = display;
    // Kept so that reactivation in defaultHandling can ask again for the same size.
    wantedWidth_ = width;
    wantedHeight_ = height;
    inFullscreen_ = true;
    return true;
}

void WindowSdlRaw::changeToWindowed() {
    if (!inFullscreen_) return;
    // The flag and the saved styles are reset before the window check, so a destroyed window still
    // gets its windowed style back.
    inFullscreen_ = false;
    style_ = savedStyle_;
    exStyle_ = savedExStyle_;
    if (!window_) return;
    // Leaving SDL's full screen also gives the display its desktop mode back.
    SDL_SetWindowFullscreen(window_, 0);
    applyStyles();
    // The client size is restored before the position, and each dimension is at least 1.
    SDL_SetWindowSize(window_, std::max(savedClientSize_.width, 1), std::max(savedClientSize_.height, 1));
    bool onMonitor = false;
    const int displays = SDL_GetNumVideoDisplays();
    // The saved position is reused only if it overlaps some display; otherwise the window stays
    // wherever leaving full screen put it.
    for (int i = 0; i < displays && !onMonitor; ++i) onMonitor = rectsIntersect(savedRect_, getMonitorRect(i));
    if (onMonitor)
        SDL_SetWindowPosition(window_, savedRect_.left + savedClientOffset_.x, savedRect_.top + savedClientOffset_.y);
    rememberNormalRect();
}

}  // namespace lumo::core
