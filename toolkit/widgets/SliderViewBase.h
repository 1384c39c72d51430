#pragma once
// The look and the geometry of a slider. A view is built once from the style
// sheet and shared by every slider that names it, so it keeps nothing per
// slider: each call is handed the slider, and points and rectangles are in
// the slider's own coordinates.
//
// A track position is a pixel along the track's axis (x for a horizontal
// view, y for a vertical one), mirrored for an inverted view.

#include <cstdint>
#include <memory>

#include "image/Rect.h"
#include "screen/compo/Point.h"
#include "toolkit/component/Size.h"
#include "toolkit/shapes/Insets.h"

namespace lumo::screen2d {
class Canvas;
}

namespace lumo::zaf {

class SliderBase;
class Shape;
struct ButtonView;

class SliderViewBase {
public:
    SliderViewBase() = default;
    SliderViewBase(const SliderViewBase&) = delete;
    SliderViewBase& operator=(const SliderViewBase&) = delete;
    virtual ~SliderViewBase() = default;

    virtual bool isVertical() const = 0;
    virtual bool isInverted() const = 0;
    // A slider starts and stops showing the view; calls are balanced per slider.
    virtual void attach() = 0;
    virtual void detach() = 0;
    virtual void paint(screen2d::Canvas& canvas, SliderBase& slider) = 0;
    virtual bool hitTest(std::int32_t x, std::int32_t y, SliderBase& slider) = 0;
    virtual bool hitThumb(std::int32_t x, std::int32_t y, SliderBase& slider) = 0;
    // 0 outside the slider or on the thumb, -1 before the thumb (left or
    // above), 1 after it; negated when inverted.
    virtual std::int32_t hitSide(std::int32_t x, std::int32_t y, SliderBase& slider) = 0;
    virtual std::int32_t pointToTrackPos(std::int32_t x, std::int32_t y, SliderBase& slider) = 0;
    // The track positions of the minimum and of the maximum.
    virtual std::int32_t getTrackStart(SliderBase& slider) = 0;
    virtual std::int32_t getTrackEnd(SliderBase& slider) = 0;
    virtual Size getPreferredSize() = 0;
    virtual Insets getInsets() = 0;
    virtual imagecompo::Point getThumbCenter(SliderBase& slider) = 0;

protected:
    // Where a point lies along the axis against the thumb rectangle: -1
    // before it, 1 at or after its far edge, 0 on it; negated when inverted.
    static std::int32_t sideOfThumb(std::int32_t x, std::int32_t y, const Rect& thumb, bool vertical, bool inverted);
    // The track shape over the track rectangle, then the thumb view's shape of
    // the slider's thumb look over the thumb rectangle, both at the slider's
    // opacity; a missing shape draws nothing.
    static void paintTrackAndThumb(screen2d::Canvas& canvas, SliderBase& slider, Shape* trackShape,
                                   const Rect& trackRect, const ButtonView* thumbView, const Rect& thumbRect);
    static void attachParts(Shape* trackShape, const ButtonView* thumbView);
    static void detachParts(Shape* trackShape, const ButtonView* thumbView);
};

}  // namespace lumo::zaf
