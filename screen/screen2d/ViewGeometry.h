#pragma once
// The arithmetic of showing a canvas in a window: where the canvas lies in the
// client area for each stretch method, the display mode a full-screen request
// may ask for, and which canvas and view rectangles a presented rectangle
// touches. Every division truncates toward zero; none divides by an empty size.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Rect.h"
#include "platform/util/DisplaySettings.h"
#include "screen/screen2d/FullscreenSettings.h"

namespace lumo::screen2d {

// The stretch methods are those stored with the player's settings.
using enum util::StretchMethod;

// The stretch method of the given state: its own method while its fit flag is
// set, else centred.
std::int32_t stretchMethodOf(const FullscreenSettings& settings, bool fullscreen);

// The view rectangle, in client pixels, of a canvas of canvasWidth x
// canvasHeight in a client area of clientWidth x clientHeight. Empty
// (0, 0, 0, 0) when either size is empty.
Rect computeViewRect(std::int32_t method, std::int32_t canvasWidth, std::int32_t canvasHeight,
                     std::int32_t clientWidth, std::int32_t clientHeight);

// A display mode as a full-screen request stores it: width and height only
// when both are at least the canvas size (and below a million), else both 0;
// bits per pixel 16..99, else 0; a refresh rate of 30..999 Hz, else 0.
struct DisplayModeRequest {
    bool keepDisplayMode = true;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t refreshRate = 0;

    static DisplayModeRequest validated(std::int32_t canvasWidth, std::int32_t canvasHeight, bool keepDisplayMode,
                                        std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                        std::int32_t refreshRate);

    friend bool operator==(const DisplayModeRequest&, const DisplayModeRequest&) = default;
};

// Pixels this far around a presented rectangle are shown with it.
inline constexpr std::int32_t kPresentMargin = 50;

// The presented rectangle widened by kPresentMargin on every side and cut to
// the canvas; nothing for an empty rectangle or one that misses the canvas.
std::optional<Rect> widenPresentRect(const Rect& rect, std::int32_t canvasWidth, std::int32_t canvasHeight);

// The part of a scaled view (in view pixels, relative to the view's corner)
// that a canvas rectangle affects, with a margin of one canvas pixel so that
// the resampling of its edge pixels sees their neighbours. Empty when the
// canvas or the view is.
Rect scaledPartOf(const Rect& canvasRect, const Rect& view, std::int32_t canvasWidth, std::int32_t canvasHeight);

// The client area outside the view, in up to four bands each of positive
// size: above the view over the full width, left and right beside it over its
// height, below it over the full width.
std::vector<Rect> viewSurroundings(const Rect& view, std::int32_t clientWidth, std::int32_t clientHeight);

// What of the pieces lies outside hole: a piece hole misses stays as it is,
// one it covers goes, one it cuts becomes up to four rectangles (the rows
// above and below the hole over the piece's width, the parts left and right
// of it beside the hole), in the order of the pieces.
std::vector<Rect> subtractRect(const std::vector<Rect>& pieces, const Rect& hole);

}  // namespace lumo::screen2d
