/*
 * Writes the view straight into SDL's window surface. prepareTarget fetches the surface anew at
 * each flush and asks for a whole redraw when the surface, its size or the view differ from what
 * the black surroundings were last filled for; upload clips each view rectangle to the surface and
 * copies rows into it; showTarget then either fills the surroundings and sends the whole surface,
 * or sends just the shown rectangles.
 */
#include "screen/sdl/Screen2DImplSdlSurface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace lumo::screen2d::sdl {

namespace {

// A rectangle within the view moved to window coordinates and cut to the surface.
Rect inWindow(const Rect& rect, const Rect& view, const SDL_Surface& surface) {
    // Sums are taken in 64 bits so a view offset plus a rectangle edge cannot overflow. Example:
    // view at {100,50}, rect {0,0,640,480}, surface 700x600 gives x0 100, y0 50, x1 700, y1 530,
    // so {100,50,600,480}.
    const std::int64_t x0 = std::max<std::int64_t>(std::int64_t{view.x} + rect.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(std::int64_t{view.y} + rect.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{view.x} + rect.right(), surface.w);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{view.y} + rect.bottom(), surface.h);
    if (x1 <= x0 || y1 <= y0) return Rect{};
    return Rect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                static_cast<std::int32_t>(y1 - y0)};
}

}  // namespace

Screen2DImplSdlSurface::Screen2DImplSdlSurface(core::WindowSdl* window, image::DibSectionImage* canvas,
                                               std::int32_t canvasWidth, std::int32_t canvasHeight, bool fullscreen)
    : Screen2DImplSdlCopy(window, canvas, canvasWidth, canvasHeight, fullscreen) {}

bool Screen2DImplSdlSurface::acceptsFormat(std::uint32_t format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool Screen2DImplSdlSurface::fitsWindow(SDL_Window* window) {
    if (!window) return false;
    // The hint has to be set before SDL first makes this window's surface.
    takeWindowFrameBufferAsItIs();
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    return surface && surface->format && acceptsFormat(surface->format->format);
}

bool Screen2DImplSdlSurface::prepareTarget(const Rect& view, bool& whole) {
    // Fetched at every flush because SDL can make the surface again after a resize.
    surface_ = SDL_GetWindowSurface(handle_);
    if (!surface_ || !surface_->format || !acceptsFormat(surface_->format->format) || !surface_->pixels)
        return false;
    if (surface_ != filledSurface_ || surface_->w != filledWidth_ || surface_->h != filledHeight_ ||
        view != filledView_)
        whole = true;
    return true;
}

void Screen2DImplSdlSurface::upload(const image::ImageBitmap& source, const Rect& rect, const Rect& view, bool onJobs) {
    const Rect target = inWindow(rect, view, *surface_);
    if (target.isEmpty()) return;
    // The clipped window rectangle back in view coordinates, so the source shrinks with it:
    // {100,50,600,480} in a view at {100,50} gives {0,0,600,480}.
    const Rect from{target.x - view.x, target.y - view.y, target.width, target.height};
    auto* const pixels = static_cast<std::uint8_t*>(surface_->pixels) +
                         static_cast<std::ptrdiff_t>(target.y) * surface_->pitch +
                         static_cast<std::ptrdiff_t>(target.x) * 4;
    copyRows(source, from, pixels, surface_->pitch, onJobs);
}

bool Screen2DImplSdlSurface::acceptsEarlyRows(const Rect& view) {
    // Also sets surface_; rows are accepted only when the surface still holds what was filled for
    // this view.
    bool whole = false;
    return prepareTarget(view, whole) && !whole;
}

void Screen2DImplSdlSurface::showTarget(const std::vector<Rect>& rects, const Rect& view, bool whole) {
    // The surroundings are filled and recorded, and the whole surface is sent, since show
    // converted every rectangle of the view.
    if (whole) {
        std::vector<SDL_Rect> bands;
        for (const Rect& band : viewSurroundings(view, surface_->w, surface_->h)) bands.push_back(toSdl(band));
        if (!bands.empty())
            SDL_FillRects(surface_, bands.data(), static_cast<int>(bands.size()), SDL_MapRGB(surface_->format, 0, 0, 0));
        filledSurface_ = surface_;
        filledWidth_ = surface_->w;
        filledHeight_ = surface_->h;
        filledView_ = view;
        SDL_UpdateWindowSurface(handle_);
        return;
    }
    std::vector<SDL_Rect> shown;
    shown.reserve(rects.size());
    for (const Rect& rect : rects) {
        const Rect target = inWindow(rect, view, *surface_);
        if (!target.isEmpty()) shown.push_back(toSdl(target));
    }
    // With nothing on the surface, nothing is sent.
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(handle_, shown.data(), static_cast<int>(shown.size()));
}

}  // namespace lumo::screen2d::sdl
