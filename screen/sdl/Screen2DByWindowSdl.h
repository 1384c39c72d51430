#pragma once
// The 2D screen of an SDL window. It owns the canvas (a 24-bit image of the
// client area's size at creation, which it keeps for its life), the screen
// input, and the presentation for the window's state. It decides the window's
// full-screen switches (Alt+Enter and the window's own switch) by replacing
// the presentation, and repaints the window when it is exposed or resized.

#include <cstdint>
#include <memory>

#include "image/DibSectionImage.h"
#include "platform/core/Window.h"
#include "platform/core/WindowSdlRawListener.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/sdl/WindowSdlFullscreenImpl.h"
#include "screen/screen2d/FullscreenSettings.h"
#include "screen/screen2d/Screen2D.h"
#include "screen/sdl/Screen2DImpl.h"
#include "screen/sdl/Screen2DInputByWindowSdl.h"

namespace lumo::screen2d {

class Screen2DByWindowSdl final : public Screen2D,
                                  public core::WindowSdlRawListener,
                                  public core::WindowSdlFullscreenImpl {
public:
    // Over a window that is not an SDL window the screen stays empty.
    explicit Screen2DByWindowSdl(std::shared_ptr<core::Window> window);
    ~Screen2DByWindowSdl() override;

    std::shared_ptr<Canvas> getCanvas() override { return canvas_; }
    // Recovers a lost presentation: a new one shows the whole canvas at once.
    bool checkDevice() override;
    bool needsFullPresent() override;
    void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void presentAll() override;
    void flush() override;
    void endFrame() override;
    bool canPresentPartially() override { return true; }
    std::int32_t getWidth() override { return width_; }
    std::int32_t getHeight() override { return height_; }
    Screen2DInput* getInput() override { return input_.get(); }
    // Kept for every presentation made later too.
    void setJobRunner(JobRunner runner) override;
    std::function<void(const Rect&)> showEarly(const Rect& area) override;
    void setShownEarly(const std::vector<Rect>& areas) override;

    // Whether presentations made from now on may write straight into the
    // window's frame buffer where it holds XRGB pixels (the default); when
    // not, every window shows the canvas through a renderer's texture.
    static void setFrameBufferWritesAllowed(bool allowed);

    // Where the canvas lies in the client area now, computed from the stretch
    // method of the window's state and the current client size.
    Rect getViewRect() const;

    FullscreenSettings getFullscreenSettings() const;
    void setFullscreenSettings(const FullscreenSettings& settings);

    // A presentation for the requested state, else one for the state the
    // window is leaving; false when the requested state was not reached.
    bool switchFullscreen(bool on) override;

    void onDetached() override;
    LRESULT onRawMessage(core::WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

private:
    // Replaces the presentation by a started one for the state; false, with
    // no presentation left, when none starts.
    bool createPresentation(bool fullscreen);
    void recoverLostDevice();
    void paint();
    // Asks for one repaint of the whole client area.
    void invalidate();

    std::shared_ptr<core::Window> window_;
    core::WindowSdl* sdl_ = nullptr;
    image::DibSectionImage canvasImage_;
    std::shared_ptr<Canvas> canvas_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::unique_ptr<sdl::Screen2DImpl> presentation_;
    JobRunner jobs_;
    std::unique_ptr<Screen2DInputByWindowSdl> input_;
    bool listening_ = false;
    bool paintRequested_ = false;
};

}  // namespace lumo::screen2d
