/*
 * Collects canvas rectangles and turns them into what the window shows. presentRect and presentAll
 * queue them; flush hands the queue to show, which has the subclass ready its target and this
 * class ready the stretch buffer, converts each rectangle through the subclass's upload (which
 * calls copyRows), and ends with showTarget. For an unscaled view the painting threads may convert
 * rows earlier through showEarly's function; setShownEarly records those areas so show skips them.
 * setFullscreenMode must come before start, which reads mode_.
 */
#include "screen/sdl/Screen2DImplSdlCopy.h"

#include <cstddef>

#include "image/CpuFeatures.h"
#include "image/kernels/CopyKernels.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace lumo::screen2d::sdl {

namespace {

// Rows the runner's threads copy at a time; a rectangle lower than two such
// parts is copied on the calling thread.
constexpr std::int32_t kUploadRows = 32;

}  // namespace

Screen2DImplSdlCopy::Screen2DImplSdlCopy(core::WindowSdl* window, image::DibSectionImage* canvas,
                                         std::int32_t canvasWidth, std::int32_t canvasHeight, bool fullscreen)
    : Screen2DImpl(window, canvas, canvasWidth, canvasHeight), fullscreen_(fullscreen) {}

// Runs only when start really entered full screen, so a windowed presentation, or one whose switch
// failed, leaves the window alone; the wish for full screen is withdrawn before the window turns
// windowed.
Screen2DImplSdlCopy::~Screen2DImplSdlCopy() {
    if (enteredFullscreen_ && window_) {
        core::WindowSdlRaw& raw = window_->getRaw();
        raw.setFullscreenWanted(false);
        raw.changeToWindowed();
    }
}

bool Screen2DImplSdlCopy::start() {
    if (!window_ || !handle_ || !canvas_ || !canvas_->getImage() || !canStart()) return false;
    if (fullscreen_) {
        core::WindowSdlRaw& raw = window_->getRaw();
        raw.setKeepDesktopMode(mode_.keepDisplayMode);
        raw.setRequestedMode(mode_.width, mode_.height, mode_.bitsPerPixel, mode_.refreshRate);
        const core::WindowSize client = window_->getClientSize();
        // On failure enteredFullscreen_ stays false, so the destructor does not leave a full
        // screen that was never entered.
        if (!raw.changeToFullscreen(client.width, client.height)) return false;
        raw.setFullscreenWanted(true);
        enteredFullscreen_ = true;
    }
    log::write(log::kLevelInformation, u"%s", i18n::translate(startMessage()));
    return true;
}

// Only a rectangle for which widenPresentRect gives a value is queued; an area queued twice is
// converted twice.
void Screen2DImplSdlCopy::presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (const auto rect = widenPresentRect(Rect{x, y, width, height}, canvasWidth_, canvasHeight_))
        queue_.push_back(*rect);
}

void Screen2DImplSdlCopy::presentAll() { queue_.push_back(Rect{0, 0, canvasWidth_, canvasHeight_}); }

// The early areas are dropped even when nothing was queued, since they only describe this frame's
// target.
void Screen2DImplSdlCopy::flush(const Rect& view) {
    if (!queue_.empty()) show(queue_, view, false);
    queue_.clear();
    early_.clear();
}

// forceWhole converts the whole canvas and fills the surroundings whatever is queued; the queue is
// kept, so its rectangles are still shown at the next flush.
void Screen2DImplSdlCopy::paint(SDL_Window*, const Rect& view) {
    show({}, view, true);
    early_.clear();
}

std::function<void(const Rect&)> Screen2DImplSdlCopy::showEarly(const Rect&, const Rect& view) {
    // Scaled views are refused because their rows pass through the stretch buffer, which only show
    // resamples.
    if (view.width != canvasWidth_ || view.height != canvasHeight_ || !canvas_ || !canvas_->getImage() ||
        !acceptsEarlyRows(view))
        return {};
    const image::ImageBRGB* canvas = canvas_->getImage().get();
    const Rect whole{0, 0, canvasWidth_, canvasHeight_};
    // On the painting threads: each converts its own rows, on no other thread.
    return [this, canvas, whole, view](const Rect& part) {
        // The part is cut to the canvas first; upload gets onJobs false because the caller is
        // itself a painting thread.
        Rect inCanvas;
        intersectRects(inCanvas, part, whole);
        if (!inCanvas.isEmpty()) upload(*canvas, inCanvas, view, false);
    };
}

void Screen2DImplSdlCopy::setShownEarly(const std::vector<Rect>& areas, const Rect& view) {
    early_ = areas;
    earlyView_ = view;
}

bool Screen2DImplSdlCopy::prepareStretch(const Rect& view, bool& whole) {
    // An unscaled view frees the buffer and leaves whole as it was. A scaled one makes the buffer
    // only when its size differs: a 640x480 canvas in a 1280x960 view makes it and sets whole at
    // the first flush, and later flushes at that size reuse it. A failed create makes show return
    // with nothing shown.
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

void Screen2DImplSdlCopy::show(const std::vector<Rect>& rects, const Rect& view, bool forceWhole) {
    if (!handle_ || view.isEmpty() || !canvas_) return;
    const image::ImageBRGB* canvas = canvas_->getImage().get();
    if (!canvas) return;
    bool whole = forceWhole;
    if (!prepareTarget(view, whole) || !prepareStretch(view, whole)) return;
    const std::vector<Rect> everything{Rect{0, 0, canvasWidth_, canvasHeight_}};
    image::ImageBRGB* buffer = stretch_.getImage().get();
    std::vector<Rect> shown;
    shown.reserve(whole ? 1 : rects.size());
    // What the painting threads converted for this view stays; the rest of
    // each rectangle is converted here.
    const bool useEarly = !whole && !buffer && !early_.empty() && view == earlyView_;
    // Early rows count only when the target kept its contents, the view is unscaled and is the one
    // they were converted for. Example: a queued {0,0,640,480} with an early area {0,0,640,240}
    // leaves the piece {0,240,640,240} to upload, yet the whole rectangle goes into shown.
    std::vector<Rect> pieces;
    for (const Rect& r : whole ? everything : rects) {
        if (!buffer) {
            pieces.assign(1, r);
            if (useEarly)
                for (const Rect& done : early_) pieces = subtractRect(pieces, done);
            for (const Rect& piece : pieces) upload(*canvas, piece, view, true);
            shown.push_back(r);
            continue;
        }
        // The canvas rectangle becomes the part of the view it touches; that part, in view
        // coordinates, is uploaded from the view-sized buffer and shown.
        const Rect part = scaledPartOf(r, view, canvasWidth_, canvasHeight_);
        if (part.isEmpty()) continue;
        // Only the part's pixels are resampled: drawing stops at the clip rectangle.
        const Rect clip = buffer->getClipRect();
        buffer->setClipRect(part);
        buffer->drawImageScaled(canvas, 0, 0, view.width, view.height, 0, 0, canvasWidth_, canvasHeight_, 255);
        // The buffer's own clip rectangle is put back for the next rectangle.
        buffer->setClipRect(clip);
        upload(*buffer, part, view, true);
        shown.push_back(part);
    }
    showTarget(shown, view, whole);
}

void Screen2DImplSdlCopy::copyRows(const image::ImageBitmap& source, const Rect& rect, std::uint8_t* target,
                                   std::int32_t pitch, bool onJobs) {
    if (rect.isEmpty()) return;
    const auto copy = image::useSseKernels() ? image::kernelCopyArgbRgbSse2 : image::kernelCopyArgbRgb;
    const std::uint8_t* const origin = source.getPixelAddress(rect.x, rect.y);
    const std::int32_t sourcePitch = source.getPitch();
    // A 100-row rectangle gives three parts: rows 0 to 31, 32 to 63, and 64 to 99 for the last.
    // One of 63 rows gives one part and is copied here in a single call.
    const std::int32_t parts = rect.height / kUploadRows;
    if (!onJobs || !jobs_ || parts < 2) {
        copy(target, pitch, origin, sourcePitch, rect.width, rect.height);
        return;
    }
    // Every row is copied alone, so parts on several threads leave the same
    // bytes; the last part takes the rows left over.
    jobs_(static_cast<std::size_t>(parts), [&](std::size_t part) {
        // The lambda refers to this call's locals, so the runner has to finish every part before
        // it returns.
        const auto top = static_cast<std::int32_t>(part) * kUploadRows;
        const std::int32_t rows = static_cast<std::int32_t>(part) + 1 == parts ? rect.height - top : kUploadRows;
        copy(target + static_cast<std::ptrdiff_t>(top) * pitch, pitch,
             origin + static_cast<std::ptrdiff_t>(top) * sourcePitch, sourcePitch, rect.width, rows);
    });
}

}  // namespace lumo::screen2d::sdl
