// The effector's target handling, its timer and its life cycle; the step
// routines are in ImageEffectorSteps.cpp, the paint-time kinds in
// ImageEffectorPaint.cpp.

#include "layers/effect/ImageEffector.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "layers/effect/EffectSteps.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace tov {
namespace {

// Fill laid under each capture, so any pixel the target's paint leaves untouched reads as opaque
// black and not as a leftover from an earlier capture.
constexpr lumo::image::ColorARGB kOpaqueBlack = 0xFF000000u;

// Negative sizes are clamped to 0 first. Because a refused size falls back to an empty image, the
// three images share one size and are never null, so later code never checks them.
std::shared_ptr<lumo::image::ImageBRGB> makeImage(std::int32_t width, std::int32_t height) {
    std::shared_ptr<lumo::image::ImageBRGB> image =
        lumo::image::ImageBRGB::create(std::max(width, 0), std::max(height, 0), 4, false);
    // A size the image model refuses leaves an empty picture, never a null one.
    return image ? image : lumo::image::ImageBRGB::create(0, 0, 4, false);
}

}  // namespace

ImageEffector::ImageEffector(std::int32_t width, std::int32_t height, JitterRandom& random)
    : before_(makeImage(width, height)),
      after_(makeImage(width, height)),
      output_(makeImage(width, height)),
      random_(random) {}

ImageEffector::~ImageEffector() = default;

// Attaching the same component twice returns true again, so an owner may repeat the call. Any
// other component is refused until releaseTarget or finish clears target_.
bool ImageEffector::attachTarget(lumo::imagecompo::Component* component) {
    if (target_ == nullptr) {
        target_ = component;
        return true;
    }
    return target_ == component;
}

void ImageEffector::releaseTarget() {
    restoreTarget();
    target_ = nullptr;
}

bool ImageEffector::captureTarget(std::int32_t which) {
    if (target_ == nullptr) return false;
    const std::shared_ptr<lumo::image::ImageBRGB>& image = which == kBefore ? before_ : after_;
    // capturing_ is true only around the paint below. This lets the target's owner tell a capture
    // from a normal paint and draw its real subtree instead of the output.
    capturing_ = true;
    // After prepareTarget the children are hidden. They are shown again with their saved
    // visibility for the capture and hidden once more after it; without this the capture would
    // miss them.
    if (prepared_) target_->setChildrenVisible(savedChildrenShown_);
    image->setOffset(0, 0);
    image->setClipRect(image->getBounds());
    // Offset and clip are reset first, so the black fill and the paint cover the whole image from
    // its origin whatever an earlier draw left behind.
    image->setRect(0, 0, image->getWidth(), image->getHeight(), kOpaqueBlack);
    {
        lumo::screen2d::Canvas canvas(image);
        target_->paintArea(canvas);
    }
    image->setOffset(0, 0);
    if (prepared_) target_->setChildrenVisible(false);
    (which == kBefore ? beforeCaptured_ : afterCaptured_) = true;
    capturing_ = false;
    return true;
}

void ImageEffector::restoreBeforeImage() {
    if (!beforeCaptured_) return;
    output_->drawImage(before_.get(), 0, 0, 0, 0, before_->getWidth(), before_->getHeight());
}

void ImageEffector::prepareTarget() {
    // The prepared_ guard keeps a second call from saving the already hidden, opaque state over
    // savedOpaque_ and savedChildrenShown_. Without it, restoreTarget would leave the children
    // hidden.
    if (target_ == nullptr || prepared_) return;
    savedOpaque_ = target_->isOpaque();
    target_->setOpaque(true);
    savedChildrenShown_ = target_->areChildrenShown();
    target_->setChildrenVisible(false);
    prepared_ = true;
    target_->invalidate();
}

void ImageEffector::restoreTarget() {
    if (!prepared_) return;
    // prepared_ is cleared before the null check, so an effector whose target is gone still ends
    // up unprepared.
    prepared_ = false;
    if (target_ == nullptr) return;
    target_->setOpaque(savedOpaque_);
    target_->setChildrenVisible(savedChildrenShown_);
}

std::int32_t ImageEffector::defaultStepCount(std::int32_t kind) const {
    if (target_ == nullptr) return 0;
    const lumo::Rect& bounds = target_->getBounds();
    return effect::defaultStepCount(kind, bounds.width, bounds.height);
}

void ImageEffector::prepareEffect(std::int32_t kind, std::int32_t count) {
    // Without a target and both captures nothing is armed and effectActive_ stays false. The next
    // step then returns true at once, so start finishes on its first step.
    if (target_ == nullptr || !beforeCaptured_ || !afterCaptured_) return;
    kind_ = kind;
    effectActive_ = true;
    current_ = previous_ = 0;
    width_ = target_->getBounds().width;
    height_ = target_->getBounds().height;
    paintTime_ = false;
    const std::int32_t steps = defaultStepCount(kind);
    // A negative default marks a time-driven kind. Its count is the duration, so current_,
    // previous_ and stepCount_ are then milliseconds; fixed-step kinds ignore count.
    stepCount_ = steps >= 0 ? steps : count;
}

void ImageEffector::start(std::int32_t kind, std::int32_t durationMs) {
    if (state_ != kIdle) return;
    if (durationMs <= 0) {
        kind = 0;
        durationMs = 0;
    }
    const std::int32_t steps = defaultStepCount(kind);
    std::int32_t count;
    if (steps < 0) {
        fixedStep_ = false;
        periodMs_ = kTimeDrivenPeriodMs;
        count = durationMs;
    } else {
        fixedStep_ = true;
        // Example: 20 fixed steps over 1000 ms give a 50 ms period, while 20 steps in 10 ms give
        // 0. A kind with 0 steps never reaches the timer, because step(0) already meets stepCount_
        // 0 and finish runs below.
        periodMs_ = steps == 0 ? 10 : durationMs / steps;
        count = steps;
    }
    prepareEffect(kind, count);
    state_ = kRunning;
    elapsedMs_ = 0;
    // Step 0 is drawn at once rather than on the first tick. True here means finish runs now and
    // calls onComplete synchronously, before start returns.
    if (step(0)) {
        finish();
    } else {
        schedulePeriod();
    }
}

void ImageEffector::schedulePeriod() {
    // A fixed rate of 0 would run every remaining step in one timer pass,
    // catching up with the clock; a fixed delay of 0 runs once a pass.
    if (periodMs_ <= 0) {
        scheduleWithFixedDelay(this, 0, 0);
    } else {
        const auto period = static_cast<std::uint32_t>(periodMs_);
        scheduleAtFixedRate(this, period, period);
    }
}

void ImageEffector::resetOutputClip() {
    // The clip is the smaller of the image and the target size. Step routines work in the target's
    // width_ and height_, and the clip keeps them inside the output image.
    output_->setClipRect(lumo::Rect{0, 0, std::min(output_->getWidth(), width_), std::min(output_->getHeight(), height_)});
}

bool ImageEffector::step(std::int32_t n) {
    if (!effectActive_) return true;
    if (target_ == nullptr) {
        endEffect();
        return true;
    }
    resetOutputClip();
    // previous_ is recorded before n is resolved, so the wipes get the strip between the last
    // drawn step and the new one. A negative n becomes current_ + 1.
    previous_ = current_;
    if (n < 0) n = current_ + 1;
    // Example: with stepCount_ 20 and step 19 drawn, -1 becomes 20 and the transition ends here. A
    // time-driven kind ends once the elapsed milliseconds reach its duration.
    if (n >= stepCount_) {
        endEffect();
        return true;
    }
    current_ = n;
    drawStep();
    return false;
}

void ImageEffector::endEffect() {
    if (!effectActive_) return;
    rule_.reset();
    ruleWork_.reset();
    resetOutputClip();
    restoreTarget();
    // Both captures are forgotten, so the next transition must capture both again before
    // prepareEffect will arm it.
    beforeCaptured_ = afterCaptured_ = false;
    paintTime_ = false;
    effectActive_ = false;
    kind_ = -1;
    current_ = 0;
    stepCount_ = 0;
    // The after picture is copied over the output last, so the target ends showing exactly the
    // after image whichever step was drawn.
    output_->drawImage(after_.get(), 0, 0, 0, 0, width_, height_);
    if (target_ != nullptr) target_->invalidate();
}

void ImageEffector::run() {
    if (state_ != kRunning) return;
    // The elapsed time counts ticks times the period, not the clock, and saturates at the int32
    // maximum instead of wrapping negative.
    elapsedMs_ = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{elapsedMs_} + periodMs_, std::numeric_limits<std::int32_t>::max()));
    bool over;
    if (fixedStep_) {
        over = step(-1);
    } else {
        // A tick a whole period late or more draws nothing: a slow machine
        // drops frames instead of falling behind.
        if (runTime() - runDue() >= std::int64_t{periodMs_} * 1000000) return;
        over = step(elapsedMs_);
    }
    if (over) finish();
}

void ImageEffector::pause() {
    if (state_ != kRunning) return;
    state_ = kPaused;
    // The task is unscheduled but elapsedMs_ and current_ are kept, so resume continues from the
    // same step with the same period.
    cancel(this);
}

void ImageEffector::resume() {
    if (state_ != kPaused) return;
    state_ = kRunning;
    schedulePeriod();
}

void ImageEffector::finish() {
    if (state_ == kIdle) return;
    cancel(this);
    endEffect();
    // endEffect restores the target only when an effect was armed. This call also covers a target
    // prepared for a transition that never armed.
    restoreTarget();
    target_ = nullptr;
    state_ = kIdle;
    if (onComplete) {
        // The callback is moved out and cleared before it runs, with state_ already idle. A
        // callback may then start a new transition and set onComplete again without that new
        // callback being wiped.
        std::function<void()> callback = std::move(onComplete);
        onComplete = nullptr;
        callback();
    }
}

void ImageEffector::setRuleImage(std::shared_ptr<lumo::image::Image> rule, std::int32_t softness) {
    rule_ = std::move(rule);
    ruleWork_.reset();
    ruleSoftness_ = softness;
    // The work image takes the rule's size, not the screen's. paintEffect and drawStep clamp their
    // areas to the smaller of the two.
    if (rule_) ruleWork_ = lumo::image::ImageBS::create(rule_->getWidth(), rule_->getHeight());
}

}  // namespace tov
