#pragma once
// What the SDL presentations share: entering and leaving full screen, the
// queue of canvas rectangles, and copying them into 32-bit pixels the window
// shows.
//
// The target holds what the view shows: the canvas itself when the view has
// the canvas's size, else the canvas scaled to the view by the image engine
// into a second 24-bit image (the stretch buffer), never by SDL's filtering.
// Only the rectangles queued since the last flush are converted (for a scaled
// view, only the part of the view they touch is resampled), on the job
// runner's threads where there is one.

#include <SDL.h>

#include <functional>
#include <vector>

#include "screen/sdl/Screen2DImpl.h"

namespace lumo::screen2d::sdl {

class Screen2DImplSdlCopy : public Screen2DImpl {
public:
    Screen2DImplSdlCopy(core::WindowSdl* window, image::DibSectionImage* canvas, std::int32_t canvasWidth,
                        std::int32_t canvasHeight, bool fullscreen);
    // Leaves full screen when this presentation entered it.
    ~Screen2DImplSdlCopy() override;

    // Enters full screen for a full-screen presentation and writes the
    // information line (startMessage); false where canStart is false.
    bool start() final;
    bool isBusy() override { return false; }
    bool needsFullPresent() override { return false; }
    void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) final;
    void presentAll() final;
    void flush(const Rect& view) final;
    // Forgets the areas shown early.
    void endFrame() final { early_.clear(); }
    void paint(SDL_Window* window, const Rect& view) final;
    std::function<void(const Rect&)> showEarly(const Rect& area, const Rect& view) final;
    void setShownEarly(const std::vector<Rect>& areas, const Rect& view) final;
    void onMouseMove() override {}

protected:
    static SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }
    // Asks SDL for the window's frame buffer as it is (shared memory under X),
    // not one it would emulate with a graphics-library texture, which would
    // copy every frame once more. SDL decides this once, at the first window
    // surface, so it is asked before any.
    static void takeWindowFrameBufferAsItIs() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }
    // Blue, green, red bytes of source's rect to 0xFFRRGGBB words at target
    // (the rectangle's first pixel; pitch in bytes), in parts of rows on the
    // job runner's threads where the rectangle is high enough.
    void copyRows(const image::ImageBitmap& source, const Rect& rect, std::uint8_t* target, std::int32_t pitch,
                  bool onJobs);

private:
    // False where the presentation cannot show anything in this window.
    virtual bool canStart() = 0;
    // The information line a started presentation writes (translated).
    virtual const char* startMessage() const = 0;
    // Makes the target ready for a view of this size; whole is set when it
    // lost what it showed (every rectangle of the view is then converted).
    virtual bool prepareTarget(const Rect& view, bool& whole) = 0;
    // Converts rect of the 24-bit image into the same rectangle of the view
    // (coordinates within the view) in the target, on the job runner's
    // threads when onJobs is set.
    virtual void upload(const image::ImageBitmap& source, const Rect& rect, const Rect& view, bool onJobs) = 0;
    // Whether the painting threads may convert canvas rows into the target
    // for this unscaled view before the flush (the target is ready and holds
    // what it showed).
    virtual bool acceptsEarlyRows(const Rect&) { return false; }
    // Shows the converted rectangles (within the view), and the client area
    // outside the view black; whole as prepareTarget set it.
    virtual void showTarget(const std::vector<Rect>& rects, const Rect& view, bool whole) = 0;

    // Converts the canvas rectangles into the target and shows them; every
    // rectangle of the view with forceWhole.
    void show(const std::vector<Rect>& rects, const Rect& view, bool forceWhole);
    // Gives the stretch buffer the view's size for a scaled view, frees it
    // for an unscaled one; whole is set when it is made again.
    bool prepareStretch(const Rect& view, bool& whole);

    bool fullscreen_;
    bool enteredFullscreen_ = false;
    std::vector<Rect> queue_;
    // Canvas areas converted by the painting threads since the last flush,
    // for earlyView_.
    std::vector<Rect> early_;
    Rect earlyView_;
    image::DibSectionImage stretch_;
};

}  // namespace lumo::screen2d::sdl
