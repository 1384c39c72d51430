#include "screen/sdl/Screen2DImplSdlTexture.h"

#include <cstddef>

#include "image/CpuFeatures.h"
#include "image/kernels/CopyKernels.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/sdl/AppSdl.h"

namespace lumo::screen2d::sdl {

namespace {

SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

// Rows the runner's threads copy at a time; a rectangle lower than two such
// parts is copied on the calling thread.
constexpr std::int32_t kUploadRows = 32;

}  // namespace

Screen2DImplSdlTexture::Screen2DImplSdlTexture(core::WindowSdl* window, image::DibSectionImage* canvas,
                                               std::int32_t canvasWidth, std::int32_t canvasHeight, bool fullscreen)
    : Screen2DImpl(window, canvas, canvasWidth, canvasHeight), fullscreen_(fullscreen) {
    // The window's frame buffer as it is (shared memory under X), not one SDL
    // would emulate with a graphics-library texture: that would copy every
    // frame once more. SDL decides this once, at the first window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (handle_) renderer_ = SDL_CreateRenderer(handle_, -1, SDL_RENDERER_SOFTWARE);
    core::AppSdl::getInstance().addEventHandler(this);
}

Screen2DImplSdlTexture::~Screen2DImplSdlTexture() {
    core::AppSdl::getInstance().removeEventHandler(this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (enteredFullscreen_ && window_) {
        core::WindowSdlRaw& raw = window_->getRaw();
        raw.setFullscreenWanted(false);
        raw.changeToWindowed();
    }
}

bool Screen2DImplSdlTexture::start() {
    if (!window_ || !handle_ || !renderer_ || !canvas_ || !canvas_->getImage()) return false;
    if (fullscreen_) {
        core::WindowSdlRaw& raw = window_->getRaw();
        raw.setKeepDesktopMode(mode_.keepDisplayMode);
        raw.setRequestedMode(mode_.width, mode_.height, mode_.bitsPerPixel, mode_.refreshRate);
        const core::WindowSize client = window_->getClientSize();
        if (!raw.changeToFullscreen(client.width, client.height)) return false;
        raw.setFullscreenWanted(true);
        enteredFullscreen_ = true;
    }
    log::write(log::kLevelInformation, u"%s", i18n::translate("Start SDL texture screen presentation."));
    return true;
}

void Screen2DImplSdlTexture::presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (const auto rect = widenPresentRect(Rect{x, y, width, height}, canvasWidth_, canvasHeight_))
        queue_.push_back(*rect);
}

void Screen2DImplSdlTexture::presentAll() { queue_.push_back(Rect{0, 0, canvasWidth_, canvasHeight_}); }

void Screen2DImplSdlTexture::flush(const Rect& view) {
    if (queue_.empty()) return;
    show(queue_, view);
    queue_.clear();
}

void Screen2DImplSdlTexture::paint(SDL_Window*, const Rect& view) {
    show({Rect{0, 0, canvasWidth_, canvasHeight_}}, view);
}

bool Screen2DImplSdlTexture::handleSdlEvent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_DEVICE_RESET) lost_ = true;
    return false;  // every presentation hears of it
}

bool Screen2DImplSdlTexture::prepare(const Rect& view, bool& whole) {
    if (!texture_ || textureWidth_ != view.width || textureHeight_ != view.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        textureWidth_ = textureHeight_ = 0;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, view.width,
                                     view.height);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = view.width;
        textureHeight_ = view.height;
        whole = true;
    }
    const bool scaled = view.width != canvasWidth_ || view.height != canvasHeight_;
    if (!scaled) {
        stretch_.release();
        return true;
    }
    const auto& buffer = stretch_.getImage();
    if (!buffer || buffer->getWidth() != view.width || buffer->getHeight() != view.height) {
        if (!stretch_.create(view.width, view.height)) return false;
        whole = true;
    }
    return true;
}

void Screen2DImplSdlTexture::show(const std::vector<Rect>& rects, const Rect& view) {
    if (!handle_ || !renderer_ || view.isEmpty() || !canvas_) return;
    const image::ImageBRGB* canvas = canvas_->getImage().get();
    if (!canvas) return;
    bool whole = false;
    if (!prepare(view, whole)) return;
    const std::vector<Rect> everything{Rect{0, 0, canvasWidth_, canvasHeight_}};
    image::ImageBRGB* buffer = stretch_.getImage().get();
    for (const Rect& r : whole ? everything : rects) {
        if (!buffer) {
            upload(*canvas, r);
            continue;
        }
        const Rect part = scaledPartOf(r, view, canvasWidth_, canvasHeight_);
        if (part.isEmpty()) continue;
        // Only the part's pixels are resampled: drawing stops at the clip rectangle.
        const Rect clip = buffer->getClipRect();
        buffer->setClipRect(part);
        buffer->drawImageScaled(canvas, 0, 0, view.width, view.height, 0, 0, canvasWidth_, canvasHeight_, 255);
        buffer->setClipRect(clip);
        upload(*buffer, part);
    }
    present(view);
}

void Screen2DImplSdlTexture::upload(const image::ImageBitmap& source, const Rect& rect) {
    const SDL_Rect area = toSdl(rect);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
    // Blue, green, red bytes to 0xFFRRGGBB words (the texture's XRGB8888).
    const auto copy = image::useSseKernels() ? image::kernelCopyArgbRgbSse2 : image::kernelCopyArgbRgb;
    auto* const target = static_cast<std::uint8_t*>(pixels);
    const std::uint8_t* const origin = source.getPixelAddress(rect.x, rect.y);
    const std::int32_t sourcePitch = source.getPitch();
    const std::int32_t parts = rect.height / kUploadRows;
    if (!jobs_ || parts < 2) {
        copy(target, pitch, origin, sourcePitch, rect.width, rect.height);
    } else {
        // Every row is copied alone, so parts on several threads leave the
        // same bytes; the last part takes the rows left over.
        jobs_(static_cast<std::size_t>(parts), [&](std::size_t part) {
            const auto top = static_cast<std::int32_t>(part) * kUploadRows;
            const std::int32_t rows = static_cast<std::int32_t>(part) + 1 == parts ? rect.height - top : kUploadRows;
            copy(target + static_cast<std::ptrdiff_t>(top) * pitch, pitch,
                 origin + static_cast<std::ptrdiff_t>(top) * sourcePitch, sourcePitch, rect.width, rows);
        });
    }
    SDL_UnlockTexture(texture_);
}

void Screen2DImplSdlTexture::present(const Rect& view) {
    int clientWidth = 0, clientHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &clientWidth, &clientHeight);
    // The client area outside the view: above and below over the full width,
    // left and right beside the view.
    const std::int64_t top = std::max(view.y, 0), bottom = std::min<std::int64_t>(view.bottom(), clientHeight);
    const std::int64_t left = std::max(view.x, 0), right = std::min<std::int64_t>(view.right(), clientWidth);
    SDL_Rect bands[4];
    int count = 0;
    auto band = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        if (x1 > x0 && y1 > y0)
            bands[count++] = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                      static_cast<int>(y1 - y0)};
    };
    band(0, 0, clientWidth, std::min<std::int64_t>(top, clientHeight));
    band(0, top, std::min<std::int64_t>(left, clientWidth), bottom);
    band(std::max<std::int64_t>(right, 0), top, clientWidth, bottom);
    band(0, std::max<std::int64_t>(bottom, 0), clientWidth, clientHeight);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (count > 0) SDL_RenderFillRects(renderer_, bands, count);
    const SDL_Rect target = toSdl(view);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace lumo::screen2d::sdl
