#pragma once
// An integer value between a minimum and a maximum, less an extent (the
// visible amount of a scroll bar), moved by dragging a thumb, by a click
// beside it (one block step), by the direction and Page keys, or smoothly
// towards a target. The look and every position come from the view named by
// the style property "view"; without one the slider draws nothing, accepts
// every point and ignores its own mouse and keys.
//
// setValue keeps minimum <= maximum, extent <= maximum - minimum and
// minimum <= value <= maximum - extent. Every change of the value is queued
// to the change listeners as (source, 0, kValueChanged, value), the source
// being the owner when one is set. The thumb's state lives in a button
// model whose changes reach the same listeners (what = the changed bits).
//
// A smooth scroll moves on a 16 ms fixed-rate timer task, a short distance
// (under half a block and unit step) in about 90 ms, a longer one in about
// 180 ms; the fraction of a unit each run leaves over is carried to the
// next, so even a move by one unit arrives.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponent.h"
#include "toolkit/widgets/ButtonModel.h"
#include "toolkit/widgets/SliderViewBase.h"

namespace lumo::zaf {

class SliderTip;

class SliderBase : public UIComponent,
                   public imagecompo::RoutedMouseEventListener,
                   public imagecompo::FocusListener,
                   public imagecompo::KeyListener,
                   public core::ChangeListener,
                   public core::TimerTask {
public:
    // The "what" of a value change event.
    static constexpr std::int32_t kValueChanged = 0x10000;
    static constexpr std::uint32_t kAnimationPeriodMs = 16;

    SliderBase(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName);
    ~SliderBase() override;

    void setView(std::shared_ptr<SliderViewBase> view);
    const std::shared_ptr<SliderViewBase>& getView() const { return view_; }
    // Both ignore null; add ignores a listener already present.
    void addChangeListener(core::ChangeListener* listener);
    void removeChangeListener(core::ChangeListener* listener);

    // True when the value changed; stop ends a running smooth scroll first.
    bool setValue(std::int32_t value, bool stop);
    // Animated when smooth scrolling is on; false when there is nothing to do.
    bool scrollTo(std::int32_t value);
    void stopScrollAnimation();
    bool isAnimating() const { return animating_; }
    void setNumberTipEnabled(bool on);
    SliderTip* getNumberTip() const { return tip_.get(); }

    std::int32_t getValue() const { return value_; }
    std::int32_t getMinimum() const { return minimum_; }
    std::int32_t getMaximum() const { return maximum_; }
    std::int32_t getExtent() const { return extent_; }
    std::int32_t getUnitStep() const { return unitStep_; }
    std::int32_t getBlockStep() const { return blockStep_; }
    // Stored as given; the next setValue restores the invariants.
    void setMinimum(std::int32_t v) { minimum_ = v; }
    void setMaximum(std::int32_t v) { maximum_ = v; }
    void setExtent(std::int32_t v) { extent_ = v; }
    void setUnitStep(std::int32_t v) { unitStep_ = v; }
    void setBlockStep(std::int32_t v) { blockStep_ = v; }
    void setSmoothScrolling(bool on) { smooth_ = on; }
    bool isSmoothScrolling() const { return smooth_; }
    // The source named in value change events; null names the slider.
    void setOwner(const void* owner) { owner_ = owner; }
    ButtonModel& getThumbModel() { return thumbModel_; }
    bool isDragging() const { return dragging_; }
    bool isInverted() const { return view_ && view_->isInverted(); }

    // The track position of the value, 0 where the track or the range is empty.
    std::int32_t valueToTrackPos();
    // The value nearest a track position (stopping any smooth scroll).
    void setValueFromTrackPos(std::int32_t position);

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    bool acceptsPoint(std::int32_t x, std::int32_t y) override;
    Size getPreferredSize() override;
    Insets getViewInsets() override;
    bool key(const imagecompo::KeyEvent& event) override;
    bool isEnabled() override { return thumbModel_.isEnabled(); }

    void mouseEnter(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeave(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseMove(imagecompo::RoutedMouseEventArgs& args) override;
    void focusGained(const imagecompo::FocusEvent& event) override;
    void focusLost(const imagecompo::FocusEvent& event) override;
    void keyPressed(const imagecompo::KeyEvent& event) override;
    void stateChanged(const core::ChangeEvent& event) override;
    void run() override;

private:
    // Restores the invariants of the range; the value cut into it.
    std::int32_t limitValue(std::int32_t value);
    // The step a key asks for, 0 for none.
    std::int32_t keyStep(const imagecompo::KeyEvent& event);
    void hoverThumb(bool leftHeld);
    void leaveThumb();
    void advanceAnimation(std::int64_t ms);
    // The event's pointer in this slider's coordinates.
    imagecompo::Point pointerOf(const imagecompo::RoutedMouseEventArgs& args) const;

    ButtonModel thumbModel_;
    std::int32_t value_ = 0;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 100;
    std::int32_t extent_ = 0;
    std::int32_t unitStep_ = 1;
    std::int32_t blockStep_ = 1;
    bool dragging_ = false;
    std::int32_t dragStartThumb_ = 0;
    std::int32_t dragStartPointer_ = 0;
    std::shared_ptr<SliderViewBase> view_;
    core::ChangeListenerVector listeners_;
    const void* owner_ = nullptr;
    bool smooth_ = false;
    bool animating_ = false;
    std::int32_t target_ = 0;
    std::int64_t speed_ = 0;        // value units per second
    std::int64_t pendingMs_ = 0;
    std::int64_t carry_ = 0;        // thousandths of a unit not yet moved
    imagecompo::ComponentRef<SliderTip> tip_;
};

}  // namespace lumo::zaf
