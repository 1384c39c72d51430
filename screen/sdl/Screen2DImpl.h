#pragma once
// One way of showing the canvas of an SDL window's screen. The screen makes a
// presentation for the window's state (windowed or full screen), starts it,
// and replaces it on every switch.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "image/DibSectionImage.h"
#include "image/Rect.h"
#include "platform/sdl/WindowSdl.h"
#include "screen/screen2d/Screen2D.h"
#include "screen/screen2d/ViewGeometry.h"

namespace lumo::screen2d::sdl {

class Screen2DImpl {
public:
    Screen2DImpl(core::WindowSdl* window, image::DibSectionImage* canvas, std::int32_t canvasWidth,
                 std::int32_t canvasHeight)
        : window_(window),
          handle_(window ? window->getRaw().sdlWindow() : nullptr),
          canvas_(canvas),
          canvasWidth_(canvasWidth),
          canvasHeight_(canvasHeight) {}
    Screen2DImpl(const Screen2DImpl&) = delete;
    Screen2DImpl& operator=(const Screen2DImpl&) = delete;
    virtual ~Screen2DImpl() = default;

    // The display mode full screen asks for; values out of range are dropped
    // (see DisplayModeRequest).
    virtual void setFullscreenMode(bool keepDisplayMode, std::int32_t width, std::int32_t height,
                                   std::int32_t bitsPerPixel, std::int32_t refreshRate) {
        mode_ = DisplayModeRequest::validated(canvasWidth_, canvasHeight_, keepDisplayMode, width, height,
                                              bitsPerPixel, refreshRate);
    }
    virtual bool start() = 0;
    virtual bool isDeviceLost() = 0;
    virtual bool isBusy() = 0;
    virtual bool needsFullPresent() = 0;
    // Canvas rectangles to show at the next flush.
    virtual void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void presentAll() = 0;
    virtual void flush(const Rect& view) = 0;
    virtual void endFrame() = 0;
    // Shows the whole canvas in the view and the rest of the client area black.
    virtual void paint(SDL_Window* window, const Rect& view) = 0;
    virtual void onMouseMove() = 0;
    // A function the painting threads may call, each with its own part of
    // the canvas area once that part's pixels are final for this frame, to
    // show the part in the view now; empty where rows are shown only at the
    // flush.
    virtual std::function<void(const Rect&)> showEarly(const Rect&, const Rect&) { return {}; }
    // The areas every part of which went through showEarly's function, for
    // this view, where the canvas stays as it is until the next flush, which
    // leaves them alone; replaces the areas given before.
    virtual void setShownEarly(const std::vector<Rect>&, const Rect&) {}
    // Threads the flush may copy rows on (empty: the calling thread).
    void setJobRunner(JobRunner runner) { jobs_ = std::move(runner); }

protected:
    core::WindowSdl* window_;
    SDL_Window* handle_;
    image::DibSectionImage* canvas_;
    std::int32_t canvasWidth_;
    std::int32_t canvasHeight_;
    DisplayModeRequest mode_;
    JobRunner jobs_;
};

}  // namespace lumo::screen2d::sdl
