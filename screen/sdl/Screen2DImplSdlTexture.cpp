/*
 * Shows the view through a software SDL renderer and one streaming texture of the view's size. The
 * constructor makes the renderer and listens to SDL events, which can mark the device lost;
 * prepareTarget makes the texture again at each view size change, upload locks just the rectangle
 * it fills, and showTarget fills the surroundings black and copies the whole texture to the view.
 */
#include "screen/sdl/Screen2DImplSdlTexture.h"

#include <algorithm>
#include <cstdint>

#include "platform/sdl/AppSdl.h"

namespace lumo::screen2d::sdl {

Screen2DImplSdlTexture::Screen2DImplSdlTexture(core::WindowSdl* window, image::DibSectionImage* canvas,
                                               std::int32_t canvasWidth, std::int32_t canvasHeight, bool fullscreen)
    : Screen2DImplSdlCopy(window, canvas, canvasWidth, canvasHeight, fullscreen) {
    // Set before the renderer is made, as that first asks for the window surface.
    takeWindowFrameBufferAsItIs();
    // Without a window or on failure renderer_ stays null, and canStart then refuses.
    if (handle_) renderer_ = SDL_CreateRenderer(handle_, -1, SDL_RENDERER_SOFTWARE);
    core::AppSdl::getInstance().addEventHandler(this);
}

Screen2DImplSdlTexture::~Screen2DImplSdlTexture() {
    // Unregistered first so no event reaches a half-destroyed object; the texture goes before its
    // renderer.
    core::AppSdl::getInstance().removeEventHandler(this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool Screen2DImplSdlTexture::handleSdlEvent(const SDL_Event& event) {
    // lost_ is never cleared here, so isDeviceLost stays true once the device reset.
    if (event.type == SDL_RENDER_DEVICE_RESET) lost_ = true;
    return false;  // every presentation hears of it
}

bool Screen2DImplSdlTexture::prepareTarget(const Rect& view, bool& whole) {
    if (!renderer_) return false;
    if (texture_ && textureWidth_ == view.width && textureHeight_ == view.height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // Sizes are zeroed before the texture is made, so a failure leaves no stale size to match the
    // next view.
    textureWidth_ = textureHeight_ = 0;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, view.width,
                                 view.height);
    if (!texture_) return false;
    // No blending, so copying the texture replaces the window's pixels.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = view.width;
    textureHeight_ = view.height;
    whole = true;
    return true;
}

void Screen2DImplSdlTexture::upload(const image::ImageBitmap& source, const Rect& rect, const Rect&, bool onJobs) {
    const SDL_Rect area = toSdl(rect);
    void* pixels = nullptr;
    int pitch = 0;
    // A lock failure skips this rectangle silently.
    if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
    copyRows(source, rect, static_cast<std::uint8_t*>(pixels), pitch, onJobs);
    SDL_UnlockTexture(texture_);
}

void Screen2DImplSdlTexture::showTarget(const std::vector<Rect>&, const Rect& view, bool) {
    int clientWidth = 0, clientHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &clientWidth, &clientHeight);
    SDL_Rect bands[4];
    int count = 0;
    // bands holds four entries, so viewSurroundings must give no more than four.
    for (const Rect& band : viewSurroundings(view, clientWidth, clientHeight)) bands[count++] = toSdl(band);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (count > 0) SDL_RenderFillRects(renderer_, bands, count);
    const SDL_Rect target = toSdl(view);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace lumo::screen2d::sdl
