#pragma once
// The screen transition: one target component is captured before and after a
// change of the scene, and a timer task composes, step by step, an output
// picture that moves from the one to the other. While a transition is
// prepared or running the target hides its children and paints the output
// (or, for the paint-time kinds, calls paintEffect) instead, so the scene
// below it can be rebuilt freely.
//
// Calling order: attachTarget, captureTarget(1), restoreBeforeImage,
// prepareTarget, change the scene, captureTarget(2), optionally
// setRuleImage, start, optionally set onComplete; the timer runs the steps
// until the transition ends or finish is called.
//
// Kinds (step routines in ImageEffectorSteps.cpp): dither, combs, columns and
// rows from both sides, spiral, soft comb wipes, shakes and the wobble step
// in fixed steps; slides, zooms, splits, boxes, wipes, jitter and wave
// dissolves, the cross-fade and the rule dissolve on elapsed milliseconds.
// Step products are formed in 64 bits, so durations of hours on a large
// screen keep their proportions.

#include <cstdint>
#include <functional>
#include <memory>

#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "layers/effect/JitterRandom.h"
#include "platform/core/TimerTask.h"

namespace lumo::imagecompo {
class Component;
}
namespace lumo::screen2d {
class Canvas;
}

namespace tov {

class ImageEffector : public lumo::core::TimerTask {
public:
    enum State : std::int32_t { kIdle = 0, kRunning = 1, kPaused = 2 };
    // Which capture image captureTarget fills.
    enum Capture : std::int32_t { kBefore = 1, kAfter = 2 };
    // The period of the time-driven kinds.
    static constexpr std::int32_t kTimeDrivenPeriodMs = 4;

    // The three images of the given size (the screen's). The jitter kinds draw
    // their numbers from random.
    ImageEffector(std::int32_t width, std::int32_t height, JitterRandom& random = JitterRandom::shared());
    ~ImageEffector() override;

    // ---- Target ----
    // True when the component is (now) the target; false when another one is.
    bool attachTarget(lumo::imagecompo::Component* component);
    // Restores the target and forgets it, without running anything.
    void releaseTarget();
    // Paints the target's subtree into the before (kBefore) or the after
    // (kAfter) image; false without a target.
    bool captureTarget(std::int32_t which);
    // The whole before image into the output, when it was captured.
    void restoreBeforeImage();
    // Hides the target's children and makes it opaque; restoreTarget undoes it.
    void prepareTarget();
    void restoreTarget();

    // ---- Transition ----
    // Steps of a kind at the target's size: -1 time-driven, 0 instant.
    std::int32_t defaultStepCount(std::int32_t kind) const;
    // Arms the kind with its default count, or count for a time-driven kind
    // (its duration); needs a target and both captures.
    void prepareEffect(std::int32_t kind, std::int32_t count);
    // Starts on the prepared target; nothing unless idle. A duration of 0 or
    // less shows the after picture at once.
    void start(std::int32_t kind, std::int32_t durationMs);
    // Draws step n (n < 0: the next one); true when the transition is over.
    bool step(std::int32_t n);
    // The paint-time kinds, drawn at the canvas origin of the target.
    void paintEffect(lumo::screen2d::Canvas& canvas);
    void run() override;
    void pause();
    void resume();
    // Ends a started transition at once and calls onComplete; nothing when idle.
    void finish();
    // Shows the after picture and disarms (the end of every transition).
    void endEffect();

    // The rule image of kind 300 (an 8-bit image; another format leaves the
    // work image zero) and its softness; null removes it.
    void setRuleImage(std::shared_ptr<lumo::image::Image> rule, std::int32_t softness);

    // Called once when a started transition ends, then cleared.
    std::function<void()> onComplete;

    // ---- What the target's owner reads ----
    lumo::imagecompo::Component* getTarget() const { return target_; }
    bool isCapturing() const { return capturing_; }
    bool isPaintTime() const { return paintTime_; }
    bool isPrepared() const { return prepared_; }
    bool isEffectActive() const { return effectActive_; }
    bool isBeforeCaptured() const { return beforeCaptured_; }
    bool isAfterCaptured() const { return afterCaptured_; }
    // A picture put into the before image by its owner counts as captured.
    void setBeforeCaptured(bool captured) { beforeCaptured_ = captured; }
    State getState() const { return state_; }
    std::int32_t getKind() const { return kind_; }
    std::int32_t getStepCount() const { return stepCount_; }
    std::int32_t getCurrentStep() const { return current_; }
    std::int32_t getElapsedMs() const { return elapsedMs_; }
    std::int32_t getPeriodMs() const { return periodMs_; }
    bool isFixedStep() const { return fixedStep_; }
    const std::shared_ptr<lumo::image::ImageBRGB>& getBeforeImage() const { return before_; }
    const std::shared_ptr<lumo::image::ImageBRGB>& getAfterImage() const { return after_; }
    const std::shared_ptr<lumo::image::ImageBRGB>& getOutputImage() const { return output_; }
    const std::shared_ptr<lumo::image::ImageBS>& getRuleWorkImage() const { return ruleWork_; }

private:
    void schedulePeriod();
    void resetOutputClip();
    // The step routine of the current kind (ImageEffectorSteps.cpp).
    void drawStep();

    std::shared_ptr<lumo::image::ImageBRGB> before_;
    std::shared_ptr<lumo::image::ImageBRGB> after_;
    std::shared_ptr<lumo::image::ImageBRGB> output_;
    lumo::imagecompo::Component* target_ = nullptr;
    bool prepared_ = false;
    bool savedOpaque_ = false;
    bool savedChildrenShown_ = true;
    bool beforeCaptured_ = false;
    bool afterCaptured_ = false;
    bool capturing_ = true;
    bool paintTime_ = false;
    bool effectActive_ = false;
    std::int32_t kind_ = -1;
    std::int32_t stepCount_ = 0;
    std::int32_t current_ = 0;
    std::int32_t previous_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::shared_ptr<lumo::image::Image> rule_;
    std::shared_ptr<lumo::image::ImageBS> ruleWork_;
    std::int32_t ruleSoftness_ = 0;
    State state_ = kIdle;
    bool fixedStep_ = false;
    std::int32_t periodMs_ = 0;
    std::int32_t elapsedMs_ = 0;
    JitterRandom& random_;
};

}  // namespace tov
