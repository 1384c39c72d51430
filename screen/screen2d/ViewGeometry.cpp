/*
 * Places a canvas in a client area and maps rectangles between canvas, view and client
 * coordinates. computeViewRect turns a stretch method and two sizes into the view rectangle.
 * widenPresentRect and scaledPartOf turn a presented canvas rectangle into the canvas area to show
 * and the view area it touches. viewSurroundings and subtractRect find the client area the view
 * leaves uncovered. All products are taken in 64 bits before dividing, so int32 sizes cannot
 * overflow partway.
 */
#include "screen/screen2d/ViewGeometry.h"

#include <algorithm>

namespace lumo::screen2d {

namespace {

// The largest width or height validated accepts for a display mode.
constexpr std::int32_t kLargestModeSide = 999999;

// a * b / c in 64 bits, truncated toward zero; c is not 0.
std::int64_t scale(std::int64_t a, std::int64_t b, std::int64_t c) { return a * b / c; }

// a * b / c rounded up for non-negative results; c is positive.
std::int64_t scaleUp(std::int64_t a, std::int64_t b, std::int64_t c) { return (a * b + c - 1) / c; }

// Every rectangle built in this file from 64-bit values goes through saturateToInt32.
Rect makeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return Rect{saturateToInt32(x), saturateToInt32(y), saturateToInt32(w), saturateToInt32(h)};
}

}  // namespace

// In full screen with fitInFullscreen off, the result is centred whatever fullscreenStretchMethod
// holds.
std::int32_t stretchMethodOf(const FullscreenSettings& settings, bool fullscreen) {
    if (fullscreen) return settings.fitInFullscreen ? settings.fullscreenStretchMethod : kStretchCentred;
    return settings.fitInWindow ? settings.windowStretchMethod : kStretchCentred;
}

// Example with canvas 640 x 480 and client 1920 x 1080: centred gives (640, 300, 640, 480); fit
// gives (240, 0, 1440, 1080); fill gives (0, -180, 1920, 1440); full gives (0, 0, 1920, 1080).
Rect computeViewRect(std::int32_t method, std::int32_t canvasWidth, std::int32_t canvasHeight,
                     std::int32_t clientWidth, std::int32_t clientHeight) {
    // Checking every size first also ensures the scale calls below never divide by zero.
    if (canvasWidth <= 0 || canvasHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return Rect{};
    const std::int64_t w = canvasWidth, h = canvasHeight, cw = clientWidth, ch = clientHeight;
    // A method value the switch does not list falls past it into the fit code after it.
    switch (util::drawnStretchMethod(method)) {
        case kStretchFull:
            return makeRect(0, 0, cw, ch);
        case kStretchCentred:
            // A canvas larger than the client gets a negative offset, e.g. (600 - 800) / 2 = -100,
            // so part of it lies off the client area.
            return makeRect((cw - w) / 2, (ch - h) / 2, w, h);
        case kStretchFill: {
            const std::int64_t scaledHeight = scale(h, cw, w);
            // Fill keeps the full client width when the scaled height covers the client height,
            // and otherwise keeps the full height. Either way the view covers the whole client
            // area and overhangs on the other axis.
            if (scaledHeight >= ch) return makeRect(0, (ch - scaledHeight) / 2, cw, scaledHeight);
            const std::int64_t scaledWidth = scale(w, ch, h);
            return makeRect((cw - scaledWidth) / 2, 0, scaledWidth, ch);
        }
        case kStretchFit:
            break;
    }
    const std::int64_t scaledHeight = scale(h, cw, w);
    // Fit is the reverse choice: full width only when the scaled height still fits, so the whole
    // canvas stays visible.
    if (scaledHeight <= ch) return makeRect(0, (ch - scaledHeight) / 2, cw, scaledHeight);
    const std::int64_t scaledWidth = scale(w, ch, h);
    return makeRect((cw - scaledWidth) / 2, 0, scaledWidth, ch);
}

DisplayModeRequest DisplayModeRequest::validated(std::int32_t canvasWidth, std::int32_t canvasHeight,
                                                 bool keepDisplayMode, std::int32_t width, std::int32_t height,
                                                 std::int32_t bitsPerPixel, std::int32_t refreshRate) {
    DisplayModeRequest mode;
    mode.keepDisplayMode = keepDisplayMode;
    // Width and height are accepted together or not at all; each must be no smaller than the
    // canvas, otherwise both stay 0.
    if (width >= canvasWidth && width <= kLargestModeSide && height >= canvasHeight && height <= kLargestModeSide) {
        mode.width = width;
        mode.height = height;
    }
    if (bitsPerPixel >= 16 && bitsPerPixel <= 99) mode.bitsPerPixel = bitsPerPixel;
    if (refreshRate >= 30 && refreshRate <= 999) mode.refreshRate = refreshRate;
    return mode;
}

// Example for rect (10, 20, 30, 40) on a 640 x 480 canvas: (0, 0, 90, 110). A rectangle at x 700
// gives x0 650 and x1 640, so the result is nullopt.
std::optional<Rect> widenPresentRect(const Rect& rect, std::int32_t canvasWidth, std::int32_t canvasHeight) {
    if (rect.isEmpty()) return std::nullopt;
    const std::int64_t x0 = std::max<std::int64_t>(std::int64_t{rect.x} - kPresentMargin, 0);
    const std::int64_t y0 = std::max<std::int64_t>(std::int64_t{rect.y} - kPresentMargin, 0);
    const std::int64_t x1 = std::min<std::int64_t>(rect.right() + kPresentMargin, canvasWidth);
    const std::int64_t y1 = std::min<std::int64_t>(rect.bottom() + kPresentMargin, canvasHeight);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    return makeRect(x0, y0, x1 - x0, y1 - y0);
}

Rect scaledPartOf(const Rect& canvasRect, const Rect& view, std::int32_t canvasWidth, std::int32_t canvasHeight) {
    if (canvasWidth <= 0 || canvasHeight <= 0 || view.isEmpty()) return Rect{};
    // Canvas x and right are each pushed one pixel outward before scaling. Example with canvas
    // width 640, view width 1280 and canvas x 10, width 20: x0 = 1280 * 9 / 640 = 18 and x1 = 62.
    const std::int64_t x0 = std::max<std::int64_t>(0, scale(view.width, std::int64_t{canvasRect.x} - 1, canvasWidth));
    const std::int64_t x1 = std::min<std::int64_t>(view.width, scaleUp(view.width, canvasRect.right() + 1, canvasWidth));
    const std::int64_t y0 =
        std::max<std::int64_t>(0, scale(view.height, std::int64_t{canvasRect.y} - 1, canvasHeight));
    const std::int64_t y1 =
        std::min<std::int64_t>(view.height, scaleUp(view.height, canvasRect.bottom() + 1, canvasHeight));
    if (x0 >= x1 || y0 >= y1) return Rect{};
    return makeRect(x0, y0, x1 - x0, y1 - y0);
}

// Example with view (240, 0, 1440, 1080) in 1920 x 1080: only the left band (0, 0, 240, 1080) and
// the right band (1680, 0, 240, 1080) remain. A view that covers or overhangs the whole client
// area gives no bands.
std::vector<Rect> viewSurroundings(const Rect& view, std::int32_t clientWidth, std::int32_t clientHeight) {
    // The view's edges are first clipped to the client area, so a negative offset gives no band.
    const std::int64_t top = std::max(view.y, 0), bottom = std::min<std::int64_t>(view.bottom(), clientHeight);
    const std::int64_t left = std::max(view.x, 0), right = std::min<std::int64_t>(view.right(), clientWidth);
    std::vector<Rect> bands;
    auto band = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        if (x1 > x0 && y1 > y0)
            bands.push_back(Rect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                                 static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0)});
    };
    band(0, 0, clientWidth, std::min<std::int64_t>(top, clientHeight));
    band(0, top, std::min<std::int64_t>(left, clientWidth), bottom);
    band(std::max<std::int64_t>(right, 0), top, clientWidth, bottom);
    band(0, std::max<std::int64_t>(bottom, 0), clientWidth, clientHeight);
    return bands;
}

// Example with piece (0, 0, 100, 100) and hole (20, 30, 40, 10): the result is (0, 0, 100, 30),
// (0, 30, 20, 10), (60, 30, 40, 10) and (0, 40, 100, 60).
std::vector<Rect> subtractRect(const std::vector<Rect>& pieces, const Rect& hole) {
    std::vector<Rect> out;
    out.reserve(pieces.size());
    for (const Rect& piece : pieces) {
        // Empty pieces are dropped rather than copied.
        if (piece.isEmpty()) continue;
        Rect cut;
        intersectRects(cut, piece, hole);
        if (cut.isEmpty()) {
            out.push_back(piece);
            continue;
        }
        if (cut.y > piece.y) out.push_back(Rect{piece.x, piece.y, piece.width, cut.y - piece.y});
        // The left and right parts span only the rows of the cut, because the full-width rows
        // above and below it already cover the corners.
        if (cut.x > piece.x) out.push_back(Rect{piece.x, cut.y, cut.x - piece.x, cut.height});
        if (cut.right() < piece.right())
            out.push_back(Rect{static_cast<std::int32_t>(cut.right()), cut.y,
                               static_cast<std::int32_t>(piece.right() - cut.right()), cut.height});
        if (cut.bottom() < piece.bottom())
            out.push_back(Rect{piece.x, static_cast<std::int32_t>(cut.bottom()), piece.width,
                               static_cast<std::int32_t>(piece.bottom() - cut.bottom())});
    }
    return out;
}

}  // namespace lumo::screen2d
