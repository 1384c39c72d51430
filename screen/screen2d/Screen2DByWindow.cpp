/*
 * Forwards each Screen2D call and the full-screen settings to the platform implementation made
 * over the same window; with no implementation, queries answer empty, false, 0, null or default
 * settings and commands do nothing.
 */
#include "screen/screen2d/Screen2DByWindow.h"

#include <utility>

#include "screen/sdl/Screen2DByWindowSdl.h"

namespace lumo::screen2d {

// window_ is declared before impl_, so it copies the pointer before the implementation takes it by
// move; in the other order window_ would hold null.
Screen2DByWindow::Screen2DByWindow(std::shared_ptr<core::Window> window)
    : window_(window), impl_(std::make_unique<Screen2DByWindowSdl>(std::move(window))) {}

Screen2DByWindow::~Screen2DByWindow() = default;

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
    // An empty function tells the painter to leave all rows to the flush, as the base screen does.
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
    // The defaults: no display mode change, no mode values, fit set in both states and stretch
    // method 0.
    return impl_ ? impl_->getFullscreenSettings() : FullscreenSettings{};
}

void Screen2DByWindow::setFullscreenSettings(const FullscreenSettings& settings) {
    if (impl_) impl_->setFullscreenSettings(settings);
}

}  // namespace lumo::screen2d
