#pragma once
// The 2D screen of a window. Everything is done by the implementation of the
// window's platform (screen/sdl/Screen2DByWindowSdl.cpp); over a window of
// another platform the screen has no canvas, presents nothing and its sizes
// are 0.

#include <memory>

#include "platform/core/Window.h"
#include "screen/screen2d/FullscreenSettings.h"
#include "screen/screen2d/Screen2D.h"

namespace lumo::screen2d {

class Screen2DByWindowSdl;

class Screen2DByWindow final : public Screen2D {
public:
    explicit Screen2DByWindow(std::shared_ptr<core::Window> window);
    ~Screen2DByWindow() override;

    std::shared_ptr<Canvas> getCanvas() override;
    bool checkDevice() override;
    bool needsFullPresent() override;
    void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void presentAll() override;
    void flush() override;
    void endFrame() override;
    bool canPresentPartially() override;
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;
    Screen2DInput* getInput() override;
    void setJobRunner(JobRunner runner) override;
    std::function<void(const Rect&)> showEarly(const Rect& area) override;
    void setShownEarly(const std::vector<Rect>& areas) override;

    // The process's full-screen and stretch settings (defaults over a window
    // of another platform). Storing them repaints the window when the fit
    // flag of its current state changed; the display mode applies at the next
    // switch to full screen.
    FullscreenSettings getFullscreenSettings() const;
    void setFullscreenSettings(const FullscreenSettings& settings);

private:
    std::shared_ptr<core::Window> window_;
    std::unique_ptr<Screen2DByWindowSdl> impl_;
};

}  // namespace lumo::screen2d
