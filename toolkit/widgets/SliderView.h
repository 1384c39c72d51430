#pragma once
// The view of a plain slider: a fixed-size thumb (its centre offsets name
// the point that travels along the track) over a track shape of a given
// width, the track running across the slider's bounds less one thumb.
// With an empty range the thumb stays at the track's start.

#include <cstdint>
#include <memory>

#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/SliderViewBase.h"

namespace lumo::zaf {

class SliderView : public SliderViewBase {
public:
    static constexpr const char* kTypeName = "SliderView";

    struct Settings {
        bool vertical = false;
        bool inverted = false;
        std::int32_t thumbWidth = 17;
        std::int32_t thumbHeight = 17;
        std::int32_t thumbCenterX = 8;
        std::int32_t thumbCenterY = 8;
        std::int32_t trackLength = 100;
        std::int32_t trackWidth = 5;
        std::shared_ptr<ButtonView> thumbView;
        std::shared_ptr<Shape> trackShape;
    };

    explicit SliderView(Settings settings) : s_(std::move(settings)) {}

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
    Insets getInsets() override { return Insets{}; }
    imagecompo::Point getThumbCenter(SliderBase& slider) override;

    Rect getTrackRect(SliderBase& slider);
    Rect getThumbRect(SliderBase& slider);

private:
    Settings s_;
};

}  // namespace lumo::zaf
