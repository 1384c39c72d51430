/*
 * Builds an SDL window's 2D screen and forwards the generic Screen2DByWindow to it. The
 * constructor allocates the canvas at the client size. It then attaches input, registers as the
 * window's full-screen handler and raw-message listener, and starts a presentation. A presentation
 * writes either into the window's frame buffer or through a renderer's texture, and is replaced
 * whenever full screen switches or the device is lost. Painting is driven by raw messages:
 * invalidate queues one expose event, and WM_PAINT clears the request and paints. The stretch and
 * display-mode settings and the frame-buffer permission are shared by every screen in the process.
 */
#include "screen/sdl/Screen2DByWindowSdl.h"

#include <SDL.h>

#include <atomic>
#include <utility>

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "screen/screen2d/ViewGeometry.h"
#include "screen/sdl/Screen2DImplSdlSurface.h"
#include "screen/sdl/Screen2DImplSdlTexture.h"

namespace lumo::screen2d {

namespace {

// One settings object for the whole process, created on first use; every screen reads and writes
// this same object.
FullscreenSettings& processSettings() {
    static FullscreenSettings settings;
    return settings;
}

// Read only in createPresentation, so a change affects only presentations made afterwards.
std::atomic<bool>& frameBufferWritesAllowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}

// The translated text is passed as an argument to "%s", so it is never read as a format string.
void warn(const char* message) { log::write(log::kLevelWarning, u"%s", i18n::translate(message)); }

}  // namespace

Screen2DByWindowSdl::Screen2DByWindowSdl(std::shared_ptr<core::Window> window) : window_(std::move(window)) {
    // For a non-SDL window, sdl_ stays null and the screen keeps no canvas, no input, size 0 and
    // no presentation.
    sdl_ = window_ ? dynamic_cast<core::WindowSdl*>(window_->getImpl()) : nullptr;
    if (!sdl_) return;
    const core::WindowSize size = window_->getClientSize();
    // On failure sdl_ is cleared, so the destructor and every later call treat the screen as
    // empty.
    if (!canvasImage_.create(size.width, size.height)) {
        log::write(log::kLevelError, i18n::translate("The screen's canvas of %d x %d pixels cannot be made."),
                   size.width, size.height);
        sdl_ = nullptr;
        return;
    }
    width_ = size.width;
    height_ = size.height;
    canvas_ = std::make_shared<Canvas>(canvasImage_.getImage());
    input_ = std::make_unique<Screen2DInputByWindowSdl>(this);
    input_->attach(window_);
    // The full-screen handler is registered before the first presentation is made. If no
    // presentation starts in the window's current state, the window is asked for the other state
    // instead.
    sdl_->setFullscreenHandler(this);
    if (!createPresentation(window_->isFullscreen())) window_->setFullscreen(!window_->isFullscreen());
    sdl_->getRaw().addListener(this);
    // listening_ records the registration, so the destructor removes the listener only if it was
    // added and not detached.
    listening_ = true;
}

Screen2DByWindowSdl::~Screen2DByWindowSdl() {
    if (sdl_) {
        if (listening_) sdl_->getRaw().removeListener(this);
        // The handler is cleared only while it is still this screen, so a handler set later by
        // another object is left alone.
        if (sdl_->getFullscreenHandler() == this) sdl_->setFullscreenHandler(nullptr);
    }
    input_.reset();
    presentation_.reset();
    canvas_.reset();
    canvasImage_.release();
}

void Screen2DByWindowSdl::setFrameBufferWritesAllowed(bool allowed) { frameBufferWritesAllowed() = allowed; }

bool Screen2DByWindowSdl::checkDevice() {
    // A lost device is recovered first; the result is false when no presentation exists.
    if (presentation_ && presentation_->isDeviceLost()) recoverLostDevice();
    return presentation_ && presentation_->isBusy();
}

void Screen2DByWindowSdl::recoverLostDevice() {
    // createPresentation drops the old presentation first, so a failure leaves none and later
    // calls do nothing. On success the whole canvas is presented, flushed and ended as one frame.
    if (!sdl_ || !window_ || !createPresentation(window_->isFullscreen())) return;
    presentation_->presentAll();
    presentation_->flush(getViewRect());
    presentation_->endFrame();
}

bool Screen2DByWindowSdl::needsFullPresent() { return presentation_ && presentation_->needsFullPresent(); }

void Screen2DByWindowSdl::presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (presentation_) presentation_->presentRect(x, y, width, height);
}

void Screen2DByWindowSdl::presentAll() {
    if (presentation_) presentation_->presentAll();
}

void Screen2DByWindowSdl::setJobRunner(JobRunner runner) {
    // Stored so that createPresentation can give it to every later presentation.
    jobs_ = std::move(runner);
    if (presentation_) presentation_->setJobRunner(jobs_);
}

std::function<void(const Rect&)> Screen2DByWindowSdl::showEarly(const Rect& area) {
    // Without a presentation this returns an empty function.
    return presentation_ ? presentation_->showEarly(area, getViewRect()) : std::function<void(const Rect&)>{};
}

void Screen2DByWindowSdl::setShownEarly(const std::vector<Rect>& areas) {
    if (presentation_) presentation_->setShownEarly(areas, getViewRect());
}

void Screen2DByWindowSdl::flush() {
    if (presentation_) presentation_->flush(getViewRect());
}

void Screen2DByWindowSdl::endFrame() {
    if (presentation_) presentation_->endFrame();
    // The depth-cleared flag is reset at every frame's end, even when there is no presentation.
    if (canvas_) canvas_->setDepthCleared(false);
}

// Uses the canvas size fixed at creation and the current client size, so after a resize the view
// changes while the canvas does not.
Rect Screen2DByWindowSdl::getViewRect() const {
    if (!sdl_ || !window_) return Rect{};
    const bool fullscreen = window_->isFullscreen();
    const core::WindowSize client = window_->getCurrentClientSize();
    return computeViewRect(stretchMethodOf(processSettings(), fullscreen), width_, height_, client.width,
                           client.height);
}

FullscreenSettings Screen2DByWindowSdl::getFullscreenSettings() const {
    return sdl_ ? processSettings() : FullscreenSettings{};
}

void Screen2DByWindowSdl::setFullscreenSettings(const FullscreenSettings& settings) {
    if (!sdl_) return;
    const FullscreenSettings old = processSettings();
    processSettings() = settings;
    const bool fullscreen = window_ && window_->isFullscreen();
    // Only a change to the fit flag of the current state triggers a repaint. Display-mode fields
    // are read the next time a presentation is made.
    const bool fitChanged = fullscreen ? old.fitInFullscreen != settings.fitInFullscreen
                                       : old.fitInWindow != settings.fitInWindow;
    if (fitChanged) invalidate();
}

bool Screen2DByWindowSdl::switchFullscreen(bool on) {
    // If the requested state fails, it tries the state being left; the warning is logged only when
    // both fail, and false is returned after any failure.
    if (createPresentation(on)) return true;
    if (!createPresentation(!on)) warn("Failed to switch to fullscreen mode.");
    return false;
}

bool Screen2DByWindowSdl::createPresentation(bool fullscreen) {
    // The window takes one renderer at a time, and a full-screen presentation
    // leaves full screen as it goes.
    presentation_.reset();
    if (!sdl_) return false;
    // Straight into the window's frame buffer where it holds XRGB pixels,
    // else through a renderer's texture, which converts to any format.
    std::unique_ptr<sdl::Screen2DImpl> presentation;
    // The surface path is chosen only while frame-buffer writes are allowed and
    // Screen2DImplSdlSurface::fitsWindow accepts the window.
    if (frameBufferWritesAllowed() && sdl::Screen2DImplSdlSurface::fitsWindow(sdl_->getRaw().sdlWindow()))
        presentation = std::make_unique<sdl::Screen2DImplSdlSurface>(sdl_, &canvasImage_, width_, height_, fullscreen);
    else
        presentation = std::make_unique<sdl::Screen2DImplSdlTexture>(sdl_, &canvasImage_, width_, height_, fullscreen);
    const FullscreenSettings& settings = processSettings();
    // The first argument is the keep flag, so it is the inverse of changeDisplayMode.
    presentation->setFullscreenMode(!settings.changeDisplayMode, settings.fullscreenWidth, settings.fullscreenHeight,
                                    settings.fullscreenBitsPerPixel, settings.fullscreenRefreshRate);
    if (!presentation->start()) {
        warn("Not found suitable screen implementation.\nPlease check fullscreen settings.");
        // presentation_ was reset above, so the screen is left with no presentation.
        return false;
    }
    presentation_ = std::move(presentation);
    // The stored job runner is handed over before the first paint.
    presentation_->setJobRunner(jobs_);
    // The new renderer has shown nothing yet.
    invalidate();
    return true;
}

void Screen2DByWindowSdl::paint() {
    // The view rectangle is recomputed on every paint, so a resized client area is painted with
    // the new layout.
    if (presentation_ && presentation_->isDeviceLost()) recoverLostDevice();
    if (!presentation_ || !sdl_) return;
    presentation_->paint(sdl_->getRaw().sdlWindow(), getViewRect());
}

void Screen2DByWindowSdl::invalidate() {
    // paintRequested_ merges requests: while one expose event is pending, further calls push
    // nothing.
    if (paintRequested_ || !sdl_) return;
    SDL_Window* handle = sdl_->getRaw().sdlWindow();
    if (!handle) return;
    // Exposing the window makes it send WM_PAINT from the event pump, once
    // for any number of requests before it.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(handle);
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    // SDL_PushEvent returns 1 on success; after a failed push the flag stays false, so the next
    // call tries again.
    if (SDL_PushEvent(&event) == 1) paintRequested_ = true;
}

void Screen2DByWindowSdl::onDetached() {
    // After detaching, sdl_ and window_ are null, so the destructor touches neither the listener
    // nor the handler.
    listening_ = false;
    presentation_.reset();
    sdl_ = nullptr;
    window_.reset();
}

LRESULT Screen2DByWindowSdl::onRawMessage(core::WindowSdlRaw*, std::uint32_t message, WPARAM wParam, LPARAM,
                                          bool& handled) {
    // handled is set only for WM_PAINT and Alt+Enter; every other message is left to the window,
    // and 0 is returned in every case.
    handled = false;
    switch (message) {
        case WM_PAINT:
            handled = true;
            // The request flag is cleared before painting, so a request raised during paint queues
            // a fresh event.
            paintRequested_ = false;
            paint();
            break;
        case WM_SYSKEYDOWN:
            // WM_SYSKEYDOWN with VK_RETURN is Alt+Enter, which toggles the window's full-screen
            // state.
            if (wParam == VK_RETURN && window_) {
                handled = true;
                window_->setFullscreen(!window_->isFullscreen());
            }
            break;
        case WM_DESTROY:
            // The presentation is dropped while the window still exists.
            presentation_.reset();
            break;
        case WM_SIZE:
            invalidate();
            break;
        case WM_MOUSEMOVE:
            if (presentation_) presentation_->onMouseMove();
            break;
        default:
            break;
    }
    return 0;
}

// The screen of every window is the SDL one.
Screen2DByWindow::Screen2DByWindow(std::shared_ptr<core::Window> window)
    : window_(window), impl_(std::make_unique<Screen2DByWindowSdl>(std::move(window))) {}

Screen2DByWindow::~Screen2DByWindow() = default;

// Each forwarder returns null, false, 0 or an empty value when impl_ is null. For a non-SDL
// window, impl_ exists but reports an empty screen.
std::shared_ptr<Canvas> Screen2DByWindow::getCanvas() { return impl_ ? impl_->getCanvas() : nullptr; }
bool Screen2DByWindow::checkDevice() { return impl_ && impl_->checkDevice(); }
bool Screen2DByWindow::needsFullPresent() { return impl_ && impl_->needsFullPresent(); }

void Screen2DByWindow::presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (impl_) impl_->presentRect(x, y, width, height);
}

void Screen2DByWindow::presentAll() {
    if (impl_) impl_->presentAll();
}

void Screen2DByWindow::setJobRunner(JobRunner runner) {
    if (impl_) impl_->setJobRunner(std::move(runner));
}

std::function<void(const Rect&)> Screen2DByWindow::showEarly(const Rect& area) {
    return impl_ ? impl_->showEarly(area) : std::function<void(const Rect&)>{};
}

void Screen2DByWindow::setShownEarly(const std::vector<Rect>& areas) {
    if (impl_) impl_->setShownEarly(areas);
}

void Screen2DByWindow::flush() {
    if (impl_) impl_->flush();
}

void Screen2DByWindow::endFrame() {
    if (impl_) impl_->endFrame();
}

bool Screen2DByWindow::canPresentPartially() { return impl_ && impl_->canPresentPartially(); }
std::int32_t Screen2DByWindow::getWidth() { return impl_ ? impl_->getWidth() : 0; }
std::int32_t Screen2DByWindow::getHeight() { return impl_ ? impl_->getHeight() : 0; }
Screen2DInput* Screen2DByWindow::getInput() { return impl_ ? impl_->getInput() : nullptr; }

FullscreenSettings Screen2DByWindow::getFullscreenSettings() const {
    return impl_ ? impl_->getFullscreenSettings() : FullscreenSettings{};
}

void Screen2DByWindow::setFullscreenSettings(const FullscreenSettings& settings) {
    if (impl_) impl_->setFullscreenSettings(settings);
}

}  // namespace lumo::screen2d
