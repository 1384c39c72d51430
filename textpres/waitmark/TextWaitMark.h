#pragma once
// The small animated mark that sits behind a message while the game waits
// for the player: a component with a list of frame images and durations.
// Stepped by a 33 ms fixed-delay timer, it advances at most one frame per
// tick once the current frame's duration has elapsed (the rest carries
// over), wrapping after the last frame; or, when it follows a progress
// source, it shows the frame that the progress (0 to 10000) points at.
//
// The bounds are the union of the frame images' rectangles (each image's
// rectangle relative to its drawing origin); frames without an image add
// nothing and paint nothing. Make marks with create(): the pointer takes the
// mark out of its parent and drops the creator's count when the last copy
// goes. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/Component.h"

namespace tov {

class TextWaitMarkProgress;

class TextWaitMark : public lumo::imagecompo::Component, public lumo::core::TimerTask {
public:
    static constexpr std::uint32_t kTickMs = 33;

    struct Frame {
        std::shared_ptr<lumo::image::Image> image;
        std::int32_t durationMs = 0;
    };

    // Use create(); a mark made otherwise is counted like any component.
    TextWaitMark() = default;
    ~TextWaitMark() override;
    static std::shared_ptr<TextWaitMark> create();

    // Appends a frame; an image widens the bounds to hold its rectangle.
    void addFrame(std::int32_t durationMs, std::shared_ptr<lumo::image::Image> image);
    // Removes every frame, empties the bounds and reserves room for the
    // given number of frames.
    void clearFrames(std::uint32_t reserve);
    // From now on the frames follow the source instead of their durations;
    // the mark does not keep the source alive.
    void followProgress(const std::shared_ptr<TextWaitMarkProgress>& progress);
    // Back to the first frame with nothing elapsed; with more than one frame
    // the timer runs, first after 33 ms and then 33 ms after each run.
    void start();
    // Unschedules the timer.
    void stop();

    // One timer step.
    void tick();

    const std::vector<Frame>& frames() const { return frames_; }
    std::uint32_t frameIndex() const { return frameIndex_; }
    std::int32_t elapsed() const { return elapsed_; }
    bool followsProgress() const { return followsProgress_; }

    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    // Paints in bands: it draws the current frame's image, which the
    // animation changes on the main thread only, between frames.
    void run() override { tick(); }

private:
    std::vector<Frame> frames_;
    std::uint32_t frameIndex_ = 0;
    std::int32_t elapsed_ = 0;
    bool followsProgress_ = false;
    std::weak_ptr<TextWaitMarkProgress> progress_;
};

}  // namespace tov
