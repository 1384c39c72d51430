#pragma once
// The view of a scroll track: a thumb as long along the track as the extent
// is of the range, at least a minimum length (the style's, or the normal
// thumb shape's when longer), travelling over the track area (the bounds
// less the track shape's insets). The track positions are stretched so that
// minimum .. maximum - extent covers the thumb's travel. An empty range
// gives a thumb over the whole track.

#include <cstdint>
#include <memory>

#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/SliderViewBase.h"

namespace lumo::zaf {

class ScrollTrackView : public SliderViewBase {
public:
    static constexpr const char* kTypeName = "ScrollTrackView";
    static constexpr std::int32_t kPreferredLength = 64;
    static constexpr std::int32_t kPreferredThickness = 16;

    struct Settings {
        bool vertical = false;
        bool inverted = false;
        std::shared_ptr<ButtonView> thumbView;
        std::shared_ptr<Shape> trackShape;
        std::int32_t thumbMinLength = 8;
    };

    explicit ScrollTrackView(Settings settings) : s_(std::move(settings)) {}

    bool isVertical() const override { return s_.vertical; }
    bool isInverted() const override { return s_.inverted; }
    void attach() override { attachParts(s_.trackShape.get(), s_.thumbView.get()); }
    void detach() override { detachParts(s_.trackShape.get(), s_.thumbView.get()); }
    void paint(screen2d::Canvas& canvas, SliderBase& slider) override;
    bool hitTest(std::int32_t x, std::int32_t y, SliderBase& slider) override;
    bool hitThumb(std::int32_t x, std::int32_t y, SliderBase& slider) override;
    std::int32_t hitSide(std::int32_t x, std::int32_t y, SliderBase& slider) override;
    std::int32_t pointToTrackPos(std::int32_t x, std::int32_t y, SliderBase& slider) override;
    std::int32_t getTrackStart(SliderBase& slider) override;
    std::int32_t getTrackEnd(SliderBase& slider) override;
    Size getPreferredSize() override;
    Insets getInsets() override;
    imagecompo::Point getThumbCenter(SliderBase& slider) override;

    Rect getTrackArea(SliderBase& slider);
    Rect getThumbRect(SliderBase& slider);

private:
    // The track area's length along the axis and the thumb's length.
    struct Lengths {
        std::int64_t track = 0;
        std::int64_t thumb = 0;
    };
    Lengths lengths(SliderBase& slider, const Rect& area);
    std::int32_t minThumbLength();

    Settings s_;
};

}  // namespace lumo::zaf
