#pragma once
// The presentation through an SDL renderer and one streaming texture of the
// view's size, for windows whose frame buffer is not 32-bit XRGB.
//
// The queued rectangles are converted into the texture; every flush then
// copies the whole texture 1:1 into the window, since the renderer's back
// buffer holds nothing useful after a present, and fills the client area
// around the view black.
//
// The renderer is SDL's software one: it draws into the window's own frame
// buffer, so the window never has to be made again for a graphics context.

#include <SDL.h>

#include <vector>

#include "platform/sdl/SdlEventHandler.h"
#include "screen/sdl/Screen2DImplSdlCopy.h"

namespace lumo::screen2d::sdl {

class Screen2DImplSdlTexture final : public Screen2DImplSdlCopy, public core::SdlEventHandler {
public:
    Screen2DImplSdlTexture(core::WindowSdl* window, image::DibSectionImage* canvas, std::int32_t canvasWidth,
                           std::int32_t canvasHeight, bool fullscreen);
    ~Screen2DImplSdlTexture() override;

    bool isDeviceLost() override { return lost_; }
    // Notices that the renderer lost its device.
    bool handleSdlEvent(const SDL_Event& event) override;

private:
    bool canStart() override { return renderer_ != nullptr; }
    const char* startMessage() const override { return "Start SDL texture screen presentation."; }
    // Gives the texture the view's size.
    bool prepareTarget(const Rect& view, bool& whole) override;
    void upload(const image::ImageBitmap& source, const Rect& rect, const Rect& view, bool onJobs) override;
    void showTarget(const std::vector<Rect>& rects, const Rect& view, bool whole) override;

    bool lost_ = false;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::int32_t textureWidth_ = 0;
    std::int32_t textureHeight_ = 0;
};

}  // namespace lumo::screen2d::sdl
