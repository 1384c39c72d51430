/*
 * Animates the wait mark. addFrame builds the frame list and grows the component's bounds. start
 * resets the animation and runs tick on a fixed-delay timer when there is more than one frame.
 * tick either advances by the frame durations or maps a progress source to a frame, and paintSelf
 * draws the frame at frameIndex_. The destructor calls stop, so the timer is unscheduled before
 * the mark goes.
 */
#include "textpres/waitmark/TextWaitMark.h"

#include <algorithm>

#include "layers/manager/ComponentLayerPointer.h"
#include "screen/screen2d/Canvas.h"
#include "textpres/waitmark/TextWaitMarkProgress.h"

namespace tov {

std::shared_ptr<TextWaitMark> TextWaitMark::create() { return createComponentLayer<TextWaitMark>(); }

TextWaitMark::~TextWaitMark() { stop(); }

void TextWaitMark::addFrame(std::int32_t durationMs, std::shared_ptr<lumo::image::Image> image) {
    if (image) {
        const lumo::Rect rect = image->getDrawingBounds();
        if (!rect.isEmpty()) {
            lumo::Rect bounds = getBounds();
            // The first non-empty image rectangle becomes the bounds as it is, instead of being
            // united with empty bounds.
            if (bounds.isEmpty()) bounds = rect;
            else lumo::uniteRects(bounds, bounds, rect);
            setBounds(bounds);
        }
    }
    // Frames are appended even without an image; such a frame still keeps its duration but paints
    // nothing.
    frames_.push_back(Frame{std::move(image), durationMs});
}

void TextWaitMark::clearFrames(std::uint32_t reserve) {
    frames_.clear();
    frames_.reserve(reserve);
    setBounds(0, 0, 0, 0);
}

void TextWaitMark::followProgress(const std::shared_ptr<TextWaitMarkProgress>& progress) {
    followsProgress_ = progress != nullptr;
    progress_ = progress;
}

void TextWaitMark::start() {
    frameIndex_ = 0;
    elapsed_ = 0;
    // With one frame or none there is nothing to animate, so no timer is scheduled.
    if (frames_.size() > 1) lumo::core::TimerTask::scheduleWithFixedDelay(this, kTickMs, kTickMs);
}

void TextWaitMark::stop() {
    if (isScheduled()) lumo::core::TimerTask::cancel(this);
}

void TextWaitMark::tick() {
    const std::size_t count = frames_.size();
    // Frames can be cleared while the timer runs; the tick then unschedules itself.
    if (count <= 1) {
        stop();
        return;
    }
    if (followsProgress_) {
        const std::shared_ptr<TextWaitMarkProgress> progress = progress_.lock();
        // A source that is gone leaves the frame as it is, and the timer keeps running.
        if (!progress) return;
        invalidate();
        // A source outside 0..10000 still names a frame of the list.
        const std::int64_t value = std::clamp<std::int64_t>(progress->getProgress(), 0, TextWaitMarkProgress::kDone);
        // Example: 4 frames at progress 5000 give 5000*4/10000 = 2; progress 10000 gives 4, which
        // the min turns into the last frame, 3.
        const std::int64_t index = value * static_cast<std::int64_t>(count) / TextWaitMarkProgress::kDone;
        frameIndex_ = static_cast<std::uint32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count) - 1, index));
        return;
    }
    // After frames are cleared and added again the index can point past the end.
    if (frameIndex_ >= count) frameIndex_ = 0;
    // Durations come from saved games and the scenario: a negative one counts
    // as 0, and the carry saturates rather than wrapping.
    std::int64_t elapsed = std::int64_t{elapsed_} + kTickMs;
    const std::int32_t duration = frames_[frameIndex_].durationMs;
    // Example: a 50 ms frame with nothing elapsed reaches 33, then 66; at 66 the frame advances
    // and 16 ms carries over. A negative duration advances every tick and subtracts nothing.
    if (elapsed >= duration) {
        invalidate();
        elapsed -= std::max(duration, 0);
        frameIndex_ = frameIndex_ + 1 < count ? frameIndex_ + 1 : 0;
    }
    elapsed_ = lumo::saturateToInt32(elapsed);
}

void TextWaitMark::paintSelf(lumo::screen2d::Canvas& canvas) {
    // The index can be out of range after clearFrames, until the next tick resets it.
    if (frameIndex_ >= frames_.size()) return;
    const std::shared_ptr<lumo::image::Image>& image = frames_[frameIndex_].image;
    if (!image) return;
    const lumo::Rect rect = image->getDrawingBounds();
    canvas.getImage()->drawImage(image.get(), rect.x, rect.y, rect.x, rect.y, rect.width, rect.height);
}

}  // namespace tov
