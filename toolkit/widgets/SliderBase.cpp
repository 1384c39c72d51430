/*
 * Holds the slider's range and value and changes the value three ways: setValue at once, scrollTo
 * through a fixed-rate timer task stepping toward a target, and setValueFromTrackPos from a
 * pointer's track position. Every path passes through limitValue, which repairs the range. The
 * view supplies the track's start and end, and the two track position methods map linearly between
 * that span and minimum .. maximum.
 */
#include "toolkit/widgets/SliderBase.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ChildRef.h"
#include "toolkit/widgets/SliderTip.h"

namespace lumo::zaf {
namespace {

constexpr std::int64_t kPeriodNs = std::int64_t{SliderBase::kAnimationPeriodMs} * 1000000;

}  // namespace

SliderBase::SliderBase(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName)
    : UIComponent(parent, std::move(id), std::move(styleClass), std::move(typeName)) {
    setView(findStyleValueOfType<std::shared_ptr<SliderViewBase>>(this, "view", nullptr));
    thumbModel_.setEventSource(this);
    // The slider listens to its own thumb model so thumb state changes repaint it.
    thumbModel_.addChangeListener(this);
    using imagecompo::RoutedMouseList;
    for (RoutedMouseList list : {imagecompo::kMouseEnterList, imagecompo::kMouseLeaveList,
                                 imagecompo::kMouseLeftButtonDownList, imagecompo::kMouseLeftButtonUpList,
                                 imagecompo::kMouseMoveList})
        addRoutedMouseListener(list, this);
    setFocusable(true);
    addFocusListener(this);
    addKeyListener(this);
    setVisible(true);
    const LayoutProperty tip = getStyleLayoutProperty(this, "number-tip-enabled", LayoutProperty{});
    // Only a number other than 0 turns the tip on; a missing or non-numeric property leaves it
    // off.
    setNumberTipEnabled(tip.kind == LayoutProperty::kNumber && tip.value != 0);
}

SliderBase::~SliderBase() {
    setNumberTipEnabled(false);
    setView(nullptr);
    core::TimerTask::cancel(this);
}

void SliderBase::setView(std::shared_ptr<SliderViewBase> view) {
    if (view_) view_->detach();
    view_ = std::move(view);
    if (view_) view_->attach();
}

void SliderBase::addChangeListener(core::ChangeListener* listener) {
    if (!listener) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    // A listener goes to both lists: listeners_ for value changes, the thumb model for its state
    // changes.
    thumbModel_.addChangeListener(listener);
}

void SliderBase::removeChangeListener(core::ChangeListener* listener) {
    if (!listener) return;
    if (const auto at = std::find(listeners_.begin(), listeners_.end(), listener); at != listeners_.end())
        listeners_.erase(at);
    thumbModel_.removeChangeListener(listener);
}

// ---- Value ----

std::int32_t SliderBase::limitValue(std::int32_t value) {
    // Order matters: the maximum is raised to the minimum first so the extent cap sees a
    // non-negative range. Example: minimum 0, maximum 100, extent 150 become extent 100 and top 0,
    // so every value maps to 0.
    maximum_ = std::max(maximum_, minimum_);
    extent_ = saturateToInt32(std::min<std::int64_t>(extent_, std::int64_t{maximum_} - minimum_));
    const std::int32_t top = saturateToInt32(std::int64_t{maximum_} - extent_);
    return value < minimum_ ? minimum_ : std::min(value, top);
}

bool SliderBase::setValue(std::int32_t value, bool stop) {
    if (stop) stopScrollAnimation();
    const std::int32_t next = limitValue(value);
    // An unchanged value fires nothing, though limitValue has still repaired the range.
    if (next == value_) return false;
    value_ = next;
    invalidate();
    listeners_.fireStateChanged(core::ChangeEvent{owner_ ? owner_ : this, 0, kValueChanged, value_});
    return true;
}

bool SliderBase::scrollTo(std::int32_t value) {
    if (!smooth_) return setValue(value, true);
    // A target beyond the range is its end, so a scroll that cannot move
    // says so at once.
    value = limitValue(value);
    if (value == value_) {
        stopScrollAnimation();
        return false;
    }
    target_ = value;
    pendingMs_ = 0;
    // speed_ is in units per second. Example: block 299 and unit 10 give shortMove 154; a distance
    // of 100 is short, so speed = 100000 / 90 = 1111.
    const std::int64_t distance = std::llabs(std::int64_t{value} - value_);
    const std::int64_t shortMove = (std::int64_t{blockStep_} + unitStep_) / 2;
    speed_ = distance * 1000 / (distance < shortMove ? 90 : 180);
    // A scroll retargeted while animating keeps its timer and carry and changes only target and
    // speed.
    if (!animating_) {
        animating_ = true;
        carry_ = 0;
        scheduleAtFixedRate(this, kAnimationPeriodMs, kAnimationPeriodMs);
    }
    return true;
}

void SliderBase::stopScrollAnimation() {
    if (!animating_) return;
    animating_ = false;
    core::TimerTask::cancel(this);
}

void SliderBase::run() {
    pendingMs_ += kAnimationPeriodMs;
    // A run that came late only gathers time; the next punctual one moves.
    if (runTime() - runDue() >= kPeriodNs) return;
    // Time gathered over skipped runs is spent in one move, so the animation keeps pace with the
    // clock.
    const std::int64_t ms = std::exchange(pendingMs_, 0);
    advanceAnimation(ms);
}

void SliderBase::advanceAnimation(std::int64_t ms) {
    // Example: 16 ms at 1111 units per second is 17776 thousandths, a step of 17 with 776 carried.
    const std::int64_t moved = ms * speed_ + carry_;
    const std::int64_t step = moved / 1000;
    carry_ = moved % 1000;
    const std::int64_t distance = std::int64_t{target_} - value_;
    if (std::llabs(distance) > step) {
        // stop is false so this step leaves the animation running.
        setValue(saturateToInt32(value_ + (distance > 0 ? step : -step)), false);
        // The range shrank under the target: stop at its end.
        if (limitValue(target_) != target_ && value_ == limitValue(target_)) stopScrollAnimation();
    } else {
        setValue(target_, true);
        stopScrollAnimation();
    }
}

// ---- Track positions ----

std::int32_t SliderBase::valueToTrackPos() {
    if (!view_) return 0;
    const std::int64_t s = view_->getTrackStart(*this), e = view_->getTrackEnd(*this);
    const std::int64_t range = std::int64_t{maximum_} - minimum_;
    if (e - s <= 0 || range <= 0) return 0;
    // Example: start 0, end 200, range 100, value 45 give 90.
    return saturateToInt32(s + (std::int64_t{value_} - minimum_) * (e - s) / range);
}

void SliderBase::setValueFromTrackPos(std::int32_t position) {
    if (!view_) return;
    const std::int64_t s = view_->getTrackStart(*this), e = view_->getTrackEnd(*this);
    const std::int64_t range = std::int64_t{maximum_} - minimum_;
    const std::int64_t length = e - s;
    if (length < 1 || range < 1) return;
    // Positions off the track clamp to its ends. Example: length 200, range 100, a position 91
    // past the start gives 100 * (91 + 1) / 200 = 46; when the track is shorter than twice the
    // range the added term is 0 and the value rounds down.
    const std::int64_t c = std::clamp<std::int64_t>(position - s, 0, length);
    // The added term rounds to the nearest value.
    setValue(saturateToInt32(range * (c + length / range / 2) / length + minimum_), true);
}

// ---- Component ----

void SliderBase::paintSelf(screen2d::Canvas& canvas) {
    if (view_) view_->paint(canvas, *this);
}

bool SliderBase::acceptsPoint(std::int32_t x, std::int32_t y) { return !view_ || view_->hitTest(x, y, *this); }

Size SliderBase::getPreferredSize() { return view_ ? view_->getPreferredSize() : Size{}; }

Insets SliderBase::getViewInsets() { return view_ ? view_->getInsets() : Insets{}; }

void SliderBase::stateChanged(const core::ChangeEvent& event) {
    // Only events whose source is this slider, such as its thumb model's, repaint it.
    if (event.source == this) invalidate();
}

// ---- Tip ----

void SliderBase::setNumberTipEnabled(bool on) {
    if (on == static_cast<bool>(tip_)) return;
    if (on) {
        // The tip is parented at the root of the slider's tree, not at the slider, with id and
        // class derived by suffix.
        imagecompo::Component* root = this;
        while (root->getParent()) root = root->getParent();
        tip_ = makeChildRef<SliderTip>(root, getId() + "_CurrentValueTip", getStyleClass() + "_CurrentValueTip");
        tip_->attachSlider(this);
        return;
    }
    // The tip leaves the tree with the slider's reference: it would
    // otherwise outlive the slider it points to.
    const imagecompo::ComponentRef<SliderTip> tip = std::exchange(tip_, {});
    tip->attachSlider(nullptr);
    if (imagecompo::Component* parent = tip->getParent()) parent->removeChild(tip.get());
}

}  // namespace lumo::zaf
