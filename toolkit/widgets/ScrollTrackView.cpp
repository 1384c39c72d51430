/*
 * Answers every geometric question a SliderBase puts to a scroll track's view, recomputing from
 * the slider's bounds, range, extent and value on each call. getTrackArea feeds lengths, which
 * feeds getThumbRect, while getTrackStart and getTrackEnd give SliderBase the span it maps values
 * onto, chosen so its arithmetic lands where the thumb is drawn. Sums run in 64 bits and are
 * saturated to 32 on return.
 */
#include "toolkit/widgets/ScrollTrackView.h"

#include <algorithm>

#include "toolkit/shapes/Shape.h"
#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {
namespace {

// The room left for the thumb to travel: maximum - extent - minimum.
std::int64_t travelRange(const SliderBase& slider) {
    // Widened to 64 bits so extreme minimum and maximum values cannot overflow; zero or below
    // means the thumb cannot move.
    return std::int64_t{slider.getMaximum()} - slider.getExtent() - slider.getMinimum();
}

std::int64_t fullRange(const SliderBase& slider) {
    return std::int64_t{slider.getMaximum()} - slider.getMinimum();
}

}  // namespace

Insets ScrollTrackView::getInsets() { return s_.trackShape ? s_.trackShape->getInsets() : Insets{}; }

Rect ScrollTrackView::getTrackArea(SliderBase& slider) {
    const Rect& b = slider.getBounds();
    if (!s_.trackShape) return b;
    const Insets i = s_.trackShape->getInsets();
    // Insets wider than the bounds leave an empty area rather than a negative size.
    const std::int64_t width = std::max<std::int64_t>(std::int64_t{b.width} - i.left - i.right, 0);
    const std::int64_t height = std::max<std::int64_t>(std::int64_t{b.height} - i.top - i.bottom, 0);
    return Rect{saturateToInt32(std::int64_t{b.x} + i.left), saturateToInt32(std::int64_t{b.y} + i.top),
                saturateToInt32(width), saturateToInt32(height)};
}

std::int32_t ScrollTrackView::minThumbLength() {
    std::int32_t m = s_.thumbMinLength;
    if (s_.thumbView) {
        if (Shape* normal = s_.thumbView->shapes[ButtonModel::kLookNormal].get())
            m = std::max(m, s_.vertical ? normal->getMinHeight() : normal->getMinWidth());
    }
    return m;
}

ScrollTrackView::Lengths ScrollTrackView::lengths(SliderBase& slider, const Rect& area) {
    Lengths l;
    l.track = s_.vertical ? area.height : area.width;
    const std::int64_t range = fullRange(slider);
    if (range <= 0) {
        l.thumb = l.track;
        return l;
    }
    // Example: track 200, extent 10, range 100 give 20. A result under the minimum length takes
    // that minimum as it is, without the cap at the track length that applies otherwise.
    const std::int64_t a = l.track * slider.getExtent() / range;
    const std::int64_t m = minThumbLength();
    l.thumb = a < m ? m : std::min(a, l.track);
    return l;
}

Rect ScrollTrackView::getThumbRect(SliderBase& slider) {
    const Rect area = getTrackArea(slider);
    const std::int64_t travel = travelRange(slider);
    // A thumb that cannot travel covers the whole area.
    if (travel <= 0) return area;
    const Lengths l = lengths(slider, area);
    // k is the value's distance from the end the thumb starts at: from the minimum normally, from
    // maximum - extent when inverted, so there the largest value sits at the start.
    const std::int64_t k = s_.inverted ? std::int64_t{slider.getMaximum()} - slider.getExtent() - slider.getValue()
                                       : std::int64_t{slider.getValue()} - slider.getMinimum();
    const std::int64_t room = std::max<std::int64_t>(l.track - l.thumb, 0);
    // Example: track 200, thumb 20, minimum 0, maximum 100, extent 10, value 45 give travel 90, k
    // 45 and p = 180 * 45 / 90 = 90. The clamp keeps p between 0 and the room left.
    const std::int64_t p = std::clamp<std::int64_t>((l.track - l.thumb) * k / travel, 0, room);
    if (s_.vertical)
        return Rect{area.x, saturateToInt32(area.y + p), area.width, saturateToInt32(l.thumb)};
    return Rect{saturateToInt32(area.x + p), area.y, saturateToInt32(l.thumb), area.height};
}

imagecompo::Point ScrollTrackView::getThumbCenter(SliderBase& slider) {
    const Rect t = getThumbRect(slider);
    return imagecompo::Point{saturateToInt32(std::int64_t{t.x} + t.width / 2),
                             saturateToInt32(std::int64_t{t.y} + t.height / 2)};
}

std::int32_t ScrollTrackView::getTrackStart(SliderBase& slider) {
    const Rect area = getTrackArea(slider);
    return s_.vertical ? area.y : area.x;
}

std::int32_t ScrollTrackView::getTrackEnd(SliderBase& slider) {
    const Rect area = getTrackArea(slider);
    const std::int64_t start = s_.vertical ? area.y : area.x;
    const std::int64_t travel = travelRange(slider);
    const Lengths l = lengths(slider, area);
    if (travel <= 0) return saturateToInt32(start + l.track);
    // Stretches the full range over the thumb's travel, so SliderBase::valueToTrackPos, mapping
    // minimum .. maximum over start .. end, puts each value at the thumb's offset. With the
    // numbers above, end = start + 100 * 180 / 90 = start + 200, and value 45 maps to start + 90,
    // the thumb's p.
    return saturateToInt32(start + fullRange(slider) * (l.track - l.thumb) / travel);
}

std::int32_t ScrollTrackView::pointToTrackPos(std::int32_t x, std::int32_t y, SliderBase& slider) {
    const std::int64_t coordinate = s_.vertical ? y : x;
    if (!s_.inverted) return saturateToInt32(coordinate);
    // Inverted tracks mirror the coordinate about the track's span: with start 0 and end 200 a
    // pointer at 30 reads as 170.
    return saturateToInt32(std::int64_t{getTrackEnd(slider)} + getTrackStart(slider) - coordinate);
}

bool ScrollTrackView::hitTest(std::int32_t x, std::int32_t y, SliderBase& slider) {
    const Rect& b = slider.getBounds();
    return s_.trackShape ? s_.trackShape->hitTest(x, y, b) : b.containsPoint(x, y);
}

bool ScrollTrackView::hitThumb(std::int32_t x, std::int32_t y, SliderBase& slider) {
    return getThumbRect(slider).containsPoint(x, y);
}

std::int32_t ScrollTrackView::hitSide(std::int32_t x, std::int32_t y, SliderBase& slider) {
    if (!hitTest(x, y, slider)) return 0;
    return sideOfThumb(x, y, getThumbRect(slider), s_.vertical, s_.inverted);
}

void ScrollTrackView::paint(screen2d::Canvas& canvas, SliderBase& slider) {
    paintTrackAndThumb(canvas, slider, s_.trackShape.get(), slider.getBounds(), s_.thumbView.get(),
                       getThumbRect(slider));
}

Size ScrollTrackView::getPreferredSize() {
    const Insets i = getInsets();
    // Insets at or beyond kUnbounded add nothing to the size.
    const auto side = [](std::int32_t inset) { return inset < kUnbounded ? std::int64_t{inset} : 0; };
    const std::int64_t across = std::int64_t{kPreferredThickness};
    const std::int64_t along = std::int64_t{kPreferredLength};
    const std::int64_t horizontalInsets = side(i.left) + side(i.right);
    const std::int64_t verticalInsets = side(i.top) + side(i.bottom);
    // Example: a vertical track with an inset of 2 on each side prefers 16 + 4 = 20 wide and 64 +
    // 4 = 68 high.
    if (s_.vertical) return Size{saturateToInt32(across + horizontalInsets), saturateToInt32(along + verticalInsets)};
    return Size{saturateToInt32(along + horizontalInsets), saturateToInt32(across + verticalInsets)};
}

}  // namespace lumo::zaf
