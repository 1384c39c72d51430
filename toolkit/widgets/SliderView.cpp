/*
 * Computes a plain slider's geometry from fixed settings. The track runs along the slider's
 * bounds, shortened by one thumb length and starting at the thumb's centre offset. The thumb
 * centre is mapped linearly from the value, and pointer positions are mapped back onto the track,
 * mirrored when inverted. Sums are taken in 64 bits and saturated to 32. Painting passes the
 * computed rectangles to the shared base helper.
 */
#include "toolkit/widgets/SliderView.h"

#include <algorithm>

#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

// Example with the defaults: a horizontal slider at (0,0) sized 117 by 20 gets a track rectangle
// at (8,8), 100 long and 5 wide.
Rect SliderView::getTrackRect(SliderBase& slider) {
    const Rect& b = slider.getBounds();
    if (s_.vertical) {
        return Rect{saturateToInt32(std::int64_t{b.x} + b.width / 2 - s_.trackWidth / 2),
                    saturateToInt32(std::int64_t{b.y} + s_.thumbCenterY), s_.trackWidth,
                    saturateToInt32(std::int64_t{b.height} - s_.thumbHeight)};
    }
    return Rect{saturateToInt32(std::int64_t{b.x} + s_.thumbCenterX),
                saturateToInt32(std::int64_t{b.y} + b.height / 2 - s_.trackWidth / 2),
                saturateToInt32(std::int64_t{b.width} - s_.thumbWidth), s_.trackWidth};
}

std::int32_t SliderView::getTrackStart(SliderBase& slider) {
    const Rect& b = slider.getBounds();
    return saturateToInt32(s_.vertical ? std::int64_t{b.y} + s_.thumbCenterY : std::int64_t{b.x} + s_.thumbCenterX);
}

std::int32_t SliderView::getTrackEnd(SliderBase& slider) {
    const Rect& b = slider.getBounds();
    const std::int64_t length = s_.vertical ? std::int64_t{b.height} - s_.thumbHeight : std::int64_t{b.width} - s_.thumbWidth;
    // With the same example, the start is 8 and the end is 108.
    return saturateToInt32(getTrackStart(slider) + length);
}

imagecompo::Point SliderView::getThumbCenter(SliderBase& slider) {
    const Rect& b = slider.getBounds();
    const std::int64_t start = getTrackStart(slider), end = getTrackEnd(slider);
    const std::int64_t range = std::int64_t{slider.getMaximum()} - slider.getMinimum();
    const std::int64_t k = s_.inverted ? std::int64_t{slider.getMaximum()} - slider.getValue()
                                       : std::int64_t{slider.getValue()} - slider.getMinimum();
    // An empty range leaves the thumb at the start.
    const std::int32_t along = saturateToInt32(range > 0 ? start + (end - start) * k / range : start);
    if (s_.vertical) return imagecompo::Point{saturateToInt32(std::int64_t{b.x} + b.width / 2), along};
    return imagecompo::Point{along, saturateToInt32(std::int64_t{b.y} + b.height / 2)};
}

Rect SliderView::getThumbRect(SliderBase& slider) {
    const imagecompo::Point c = getThumbCenter(slider);
    // Moves back from the centre by the centre offsets, so a centre at 33 gives a thumb from 25 to
    // 41 inclusive.
    return Rect{saturateToInt32(std::int64_t{c.x} - s_.thumbCenterX), saturateToInt32(std::int64_t{c.y} - s_.thumbCenterY),
                s_.thumbWidth, s_.thumbHeight};
}

std::int32_t SliderView::pointToTrackPos(std::int32_t x, std::int32_t y, SliderBase& slider) {
    const std::int64_t coordinate = s_.vertical ? y : x;
    if (!s_.inverted) return saturateToInt32(coordinate);
    const std::int64_t start = getTrackStart(slider), end = getTrackEnd(slider);
    // Mirrors the coordinate so that start and end swap. With start 8 and end 108, coordinate 33
    // maps to 83, matching the inverted thumb placement so a drag still follows the pointer.
    return saturateToInt32(2 * start + (end - start) - coordinate);
}

bool SliderView::hitTest(std::int32_t x, std::int32_t y, SliderBase& slider) {
    return slider.getBounds().containsPoint(x, y);
}

bool SliderView::hitThumb(std::int32_t x, std::int32_t y, SliderBase& slider) {
    return getThumbRect(slider).containsPoint(x, y);
}

std::int32_t SliderView::hitSide(std::int32_t x, std::int32_t y, SliderBase& slider) {
    // Points outside the slider's bounds never page, even when they lie on the track's axis beyond
    // the thumb.
    if (!hitTest(x, y, slider)) return 0;
    return sideOfThumb(x, y, getThumbRect(slider), s_.vertical, s_.inverted);
}

void SliderView::paint(screen2d::Canvas& canvas, SliderBase& slider) {
    paintTrackAndThumb(canvas, slider, s_.trackShape.get(), getTrackRect(slider), s_.thumbView.get(),
                       getThumbRect(slider));
}

Size SliderView::getPreferredSize() {
    const auto along = [](std::int32_t length, std::int32_t thumb) {
        return saturateToInt32(std::int64_t{length} + thumb);
    };
    // Along the axis the size is the track length plus one thumb; across it, the larger of thumb
    // and track. The defaults give 117 by 17 horizontally.
    if (s_.vertical) return Size{std::max(s_.thumbWidth, s_.trackWidth), along(s_.trackLength, s_.thumbHeight)};
    return Size{along(s_.trackLength, s_.thumbWidth), std::max(s_.thumbHeight, s_.trackWidth)};
}

}  // namespace lumo::zaf
