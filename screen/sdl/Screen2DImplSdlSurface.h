#pragma once
// The presentation that writes the view straight into the window's frame
// buffer (SDL's window surface: shared memory under X), for windows whose
// frame buffer holds 32-bit XRGB pixels. The queued rectangles are converted
// into it where the view shows them and only they are sent to the screen; the
// client area around the view is filled black whenever the window surface or
// the view is new, and at every repaint of the window.

#include <SDL.h>

#include <vector>

#include "screen/sdl/Screen2DImplSdlCopy.h"

namespace lumo::screen2d::sdl {

class Screen2DImplSdlSurface final : public Screen2DImplSdlCopy {
public:
    Screen2DImplSdlSurface(core::WindowSdl* window, image::DibSectionImage* canvas, std::int32_t canvasWidth,
                           std::int32_t canvasHeight, bool fullscreen);

    bool isDeviceLost() override { return false; }

    // The window surface formats the canvas rows are converted into.
    static bool acceptsFormat(std::uint32_t format);
    // The window has a surface of an accepted format (SDL makes it here
    // when there is none yet).
    static bool fitsWindow(SDL_Window* window);

private:
    bool canStart() override { return fitsWindow(handle_); }
    const char* startMessage() const override { return "Start SDL window surface screen presentation."; }
    bool prepareTarget(const Rect& view, bool& whole) override;
    void upload(const image::ImageBitmap& source, const Rect& rect, const Rect& view, bool onJobs) override;
    // The surface is there and holds what it showed for this view.
    bool acceptsEarlyRows(const Rect& view) override;
    void showTarget(const std::vector<Rect>& rects, const Rect& view, bool whole) override;

    // The window's surface for this flush (SDL makes it again after a resize).
    SDL_Surface* surface_ = nullptr;
    // What the surroundings were last filled for.
    SDL_Surface* filledSurface_ = nullptr;
    std::int32_t filledWidth_ = 0;
    std::int32_t filledHeight_ = 0;
    Rect filledView_;
};

}  // namespace lumo::screen2d::sdl
