// Mouse, focus and keys of SliderBase.

#include <cstdint>

#include "platform/core/WinDefs.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

// Event coordinates are in the source component's space, so a point from another component is
// converted into this slider's coordinates, which are the ones every view call expects.
imagecompo::Point SliderBase::pointerOf(const imagecompo::RoutedMouseEventArgs& args) const {
    imagecompo::Point point{args.event.x, args.event.y};
    const imagecompo::InputableComponent* source = args.event.source.get();
    if (source && source != this) convertPointFrom(source, point);
    return point;
}

// Lights the thumb as hovered while it is enabled. With the left button held it also shows as
// pressed; otherwise it is disarmed, so a thumb armed by an earlier press stops looking armed.
void SliderBase::hoverThumb(bool leftHeld) {
    if (thumbModel_.isEnabled() && !thumbModel_.isRollover()) thumbModel_.setRollover(true);
    if (leftHeld) thumbModel_.setPressed(true);
    else thumbModel_.setArmed(false);
}

// Clears rollover, armed and pressed together, so the thumb returns to its plain look whichever of
// them was set.
void SliderBase::leaveThumb() {
    if (thumbModel_.isEnabled() && thumbModel_.isRollover()) thumbModel_.setRollover(false);
    if (thumbModel_.isArmed()) thumbModel_.setArmed(false);
    thumbModel_.setPressed(false);
}

void SliderBase::mouseEnter(imagecompo::RoutedMouseEventArgs& args) {
    if (!view_) return;
    const imagecompo::Point p = pointerOf(args);
    // Only entering over the thumb changes its look. Entering with the left button already down
    // shows it pressed.
    if (view_->hitThumb(p.x, p.y, *this)) hoverThumb((args.event.buttonState & MK_LBUTTON) != 0);
}

void SliderBase::mouseLeave(imagecompo::RoutedMouseEventArgs&) {
    if (view_) leaveThumb();
}

// A press on the thumb starts a drag. A press elsewhere on the track pages the value by one block
// towards the press.
void SliderBase::mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) {
    if (!view_) return;
    const imagecompo::Point p = pointerOf(args);
    if (view_->hitThumb(p.x, p.y, *this)) {
        if (thumbModel_.isEnabled()) {
            thumbModel_.setArmed(true);
            thumbModel_.setPressed(true);
            // A second press during a drag must not overwrite the start positions, or the thumb
            // would jump.
            if (!dragging_) {
                dragging_ = true;
                dragStartThumb_ = valueToTrackPos();
                // The drag keeps the pointer's track position and the thumb's position at the
                // press. Each move then adds only the pointer's travel, so the thumb keeps its
                // offset under the pointer. The capture keeps moves arriving when the pointer
                // leaves the slider.
                dragStartPointer_ = view_->pointToTrackPos(p.x, p.y, *this);
                captureMouse(this, true);
            }
        }
    } else if (const std::int32_t side = view_->hitSide(p.x, p.y, *this); side != 0) {
        // The sum is taken in 64 bits and saturated, so a large block step cannot wrap. For
        // example, value 50, block step 10 and side -1 give scrollTo(40).
        scrollTo(saturateToInt32(value_ + std::int64_t{side} * blockStep_));
    }
    // The event is marked handled even when nothing was hit, which ends its routing at the slider.
    args.handled = true;
}

void SliderBase::mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) {
    if (!view_) return;
    if (dragging_) {
        dragging_ = false;
        releaseMouseCapture(this);
    }
    thumbModel_.setPressed(false);
    const imagecompo::Point p = pointerOf(args);
    // The thumb loses its hover look only when the release lands off it; a release over it stays
    // hovered.
    if (!view_->hitThumb(p.x, p.y, *this)) leaveThumb();
    args.handled = true;
}

void SliderBase::mouseMove(imagecompo::RoutedMouseEventArgs& args) {
    if (!view_) return;
    const imagecompo::Point p = pointerOf(args);
    if (dragging_) {
        // For example, a drag that started with the thumb at 40 and the pointer at 45 sets
        // position 55 when the pointer reaches 60.
        setValueFromTrackPos(saturateToInt32(std::int64_t{dragStartThumb_} + view_->pointToTrackPos(p.x, p.y, *this) -
                                             dragStartPointer_));
    } else if (view_->hitThumb(p.x, p.y, *this)) {
        hoverThumb((args.event.buttonState & MK_LBUTTON) != 0);
    } else {
        leaveThumb();
    }
    args.handled = true;
}

// Focus lights the thumb the same way the pointer hovering over it does, and losing focus clears
// it.
void SliderBase::focusGained(const imagecompo::FocusEvent&) { hoverThumb(false); }

void SliderBase::focusLost(const imagecompo::FocusEvent&) { leaveThumb(); }

// ---- Keys ----

std::int32_t SliderBase::keyStep(const imagecompo::KeyEvent& event) {
    // Returns the signed change a key asks for, or 0 when the key is not a step key. Direction
    // bindings give the unit step and Page Up/Page Down give the block step, the latter only on a
    // press. An inverted view flips the sign: a horizontal inverted slider with unit step 1 gets
    // -1 from the right direction.
    if (!view_) return 0;
    const std::int64_t sign = view_->isInverted() ? -1 : 1;
    const KeyBindings& bindings = KeyBindings::getCurrent();
    const bool vertical = view_->isVertical();
    if (bindings.matches(vertical ? u"Basic.DirUp" : u"Basic.DirLeft", event))
        return saturateToInt32(-std::int64_t{unitStep_} * sign);
    if (bindings.matches(vertical ? u"Basic.DirDown" : u"Basic.DirRight", event))
        return saturateToInt32(std::int64_t{unitStep_} * sign);
    if (event.kind == imagecompo::KeyEvent::kPressed) {
        if (event.keyCode == static_cast<std::int32_t>(VK_PRIOR)) return saturateToInt32(-std::int64_t{blockStep_} * sign);
        if (event.keyCode == static_cast<std::int32_t>(VK_NEXT)) return saturateToInt32(std::int64_t{blockStep_} * sign);
    }
    return 0;
}

// A key is claimed when it can move focus or the value.
bool SliderBase::key(const imagecompo::KeyEvent& event) { return isFocusKey(event) || keyStep(event) != 0; }

void SliderBase::keyPressed(const imagecompo::KeyEvent& event) {
    // At the end of the range the key moves the focus on instead.
    if (!scrollTo(saturateToInt32(std::int64_t{value_} + keyStep(event)))) handleFocusKey(event);
}

}  // namespace lumo::zaf
