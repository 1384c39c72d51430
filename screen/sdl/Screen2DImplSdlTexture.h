#pragma once
// The presentation through an SDL renderer and one streaming texture.
//
// The texture holds what the view shows: the canvas itself when the view has
// the canvas's size, else the canvas scaled to the view by the image engine
// into a second 24-bit image (the stretch buffer), never by the renderer's
// filtering. Only the rectangles queued since the last flush are converted
// into the texture (for a scaled view, only the part of the view they touch is
// resampled); every flush then copies the whole texture 1:1 into the window,
// since the renderer's back buffer holds nothing useful after a present, and
// fills the client area around the view black.
//
// The renderer is SDL's software one: it draws into the window's own frame
// buffer, so the window never has to be made again for a graphics context.

#include <SDL.h>

#include <vector>

#include "platform/sdl/SdlEventHandler.h"
#include "screen/sdl/Screen2DImpl.h"

namespace lumo::screen2d::sdl {

class Screen2DImplSdlTexture final : public Screen2DImpl, public core::SdlEventHandler {
public:
    Screen2DImplSdlTexture(core::WindowSdl* window, image::DibSectionImage* canvas, std::int32_t canvasWidth,
                           std::int32_t canvasHeight, bool fullscreen);
    // Leaves full screen when this presentation entered it.
    ~Screen2DImplSdlTexture() override;

    bool start() override;
    bool isDeviceLost() override { return lost_; }
    bool isBusy() override { return false; }
    bool needsFullPresent() override { return false; }
    void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void presentAll() override;
    void flush(const Rect& view) override;
    void endFrame() override {}
    void paint(SDL_Window* window, const Rect& view) override;
    void onMouseMove() override {}

    // Notices that the renderer lost its device.
    bool handleSdlEvent(const SDL_Event& event) override;

private:
    // Converts the canvas rectangles into the texture and shows the texture.
    void show(const std::vector<Rect>& rects, const Rect& view);
    // Gives the texture (and for a scaled view the stretch buffer) the view's
    // size; whole is set when their content was lost.
    bool prepare(const Rect& view, bool& whole);
    // Copies rect of the 24-bit image into the same rectangle of the texture.
    void upload(const image::ImageBitmap& source, const Rect& rect);
    void present(const Rect& view);

    bool fullscreen_;
    bool enteredFullscreen_ = false;
    bool lost_ = false;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::int32_t textureWidth_ = 0;
    std::int32_t textureHeight_ = 0;
    std::vector<Rect> queue_;
    image::DibSectionImage stretch_;
};

}  // namespace lumo::screen2d::sdl
