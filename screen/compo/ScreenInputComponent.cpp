/*
 * Turns the screen's input callbacks into component events for the tree rooted here. Each mouse
 * callback records the pointer and button state and asks findTarget for a target: the top live
 * capture, or else a hit test for that kind's bit. It then updates the hover and passes the event
 * to dispatchMouseEvent. That method posts the plain event to the target's listeners and, for
 * routed kinds, queues preview messages from the root down and bubble messages back up.
 * onDescendantRemoved drops the hover, pressed, capture and text-input pointers, which is what
 * lets isInTree walk their parents. Keys go through routeKey and the focus chain.
 */
#include "screen/compo/ScreenInputComponent.h"

#include <iterator>
#include <vector>
#include <utility>

#include "platform/core/MessageQueue.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/RoutedMouseEvent.h"

namespace lumo::imagecompo {

namespace {

using Handler = void (RoutedMouseEventListener::*)(RoutedMouseEventArgs&);

// The handler of each routed list, by list number.
constexpr Handler kListHandlers[kRoutedMouseListCount] = {
    &RoutedMouseEventListener::mouseEnter,
    &RoutedMouseEventListener::mouseLeave,
    &RoutedMouseEventListener::previewMouseLeftButtonDown,
    &RoutedMouseEventListener::mouseLeftButtonDown,
    &RoutedMouseEventListener::previewMouseLeftButtonUp,
    &RoutedMouseEventListener::mouseLeftButtonUp,
    &RoutedMouseEventListener::previewMouseRightButtonDown,
    &RoutedMouseEventListener::mouseRightButtonDown,
    &RoutedMouseEventListener::previewMouseRightButtonUp,
    &RoutedMouseEventListener::mouseRightButtonUp,
    &RoutedMouseEventListener::previewMouseMiddleButtonDown,
    &RoutedMouseEventListener::mouseMiddleButtonDown,
    &RoutedMouseEventListener::previewMouseMiddleButtonUp,
    &RoutedMouseEventListener::mouseMiddleButtonUp,
    &RoutedMouseEventListener::previewMouseMove,
    &RoutedMouseEventListener::mouseMove,
    &RoutedMouseEventListener::previewMouseWheel,
    &RoutedMouseEventListener::mouseWheel,
};

// How a mouse event kind travels: its routed kind and button, how its click
// count is taken, and its first list (the enter or leave list, or the
// preview list, whose bubble list follows it).
struct Route {
    // False for kinds with no routed form; dispatchMouseEvent then posts them only to the plain
    // mouse listeners.
    bool routed;
    std::int32_t kind;
    std::int32_t button;
    // kEvents copies the event's click count, kOne always reports 1 and kNone reports 0, so a down
    // with doubleClick carries 2 while its up carries 1.
    enum Clicks { kNone, kEvents, kOne } clicks;
    // For button, move and wheel kinds this is the preview list, and the bubble list is taken as
    // list + 1, so each preview list must sit directly before its bubble list, as in
    // kListHandlers.
    RoutedMouseList list;
};

// Indexed directly by the event kind, so the rows must keep the numeric order of the kinds; the
// list value of a non-routed row is never read.
constexpr Route kRoutes[] = {
    {true, kRoutedEnter, RoutedMouseEvent::kNoButton, Route::kNone, kMouseEnterList},
    {true, kRoutedLeave, RoutedMouseEvent::kNoButton, Route::kNone, kMouseLeaveList},
    {false, 0, 0, Route::kNone, kMouseEnterList},  // left click
    {true, kRoutedLeftButtonDown, RoutedMouseEvent::kLeftButton, Route::kEvents, kPreviewMouseLeftButtonDownList},
    {true, kRoutedLeftButtonUp, RoutedMouseEvent::kLeftButton, Route::kOne, kPreviewMouseLeftButtonUpList},
    {false, 0, 0, Route::kNone, kMouseEnterList},  // right click
    {true, kRoutedRightButtonDown, RoutedMouseEvent::kRightButton, Route::kEvents, kPreviewMouseRightButtonDownList},
    {true, kRoutedRightButtonUp, RoutedMouseEvent::kRightButton, Route::kOne, kPreviewMouseRightButtonUpList},
    {false, 0, 0, Route::kNone, kMouseEnterList},  // middle click
    {true, kRoutedMiddleButtonDown, RoutedMouseEvent::kMiddleButton, Route::kEvents,
     kPreviewMouseMiddleButtonDownList},
    {true, kRoutedMiddleButtonUp, RoutedMouseEvent::kMiddleButton, Route::kOne, kPreviewMouseMiddleButtonUpList},
    {true, kRoutedMove, RoutedMouseEvent::kNoButton, Route::kNone, kPreviewMouseMoveList},
    {false, 0, 0, Route::kNone, kMouseEnterList},  // unused
    {true, kRoutedWheel, RoutedMouseEvent::kNoButton, Route::kNone, kPreviewMouseWheelList},
};

// These four tables are indexed by PressedButton (left 0, right 1, middle 2), so their order must
// match that enum.
constexpr std::uint32_t kDownBits[] = {InputableComponent::kMouseLeftBit, InputableComponent::kMouseRightBit,
                                       InputableComponent::kMouseMiddleBit};
constexpr std::int32_t kDownKinds[] = {kMouseLeftDown, kMouseRightDown, kMouseMiddleDown};
constexpr std::int32_t kUpKinds[] = {kMouseLeftUp, kMouseRightUp, kMouseMiddleUp};
constexpr std::int32_t kClickKinds[] = {kMouseLeftClick, kMouseRightClick, kMouseMiddleClick};

// Queues one message per listener, all sharing the same args object; the loop stops at the first
// index for which the component returns no listener.
void postList(InputableComponent* component, RoutedMouseList list, const std::shared_ptr<RoutedMouseEventArgs>& args) {
    for (std::size_t i = 0; RoutedMouseEventListener* listener = component->getRoutedMouseListener(list, i); ++i)
        core::postMessage(new RoutedMouseEventMessage(listener, kListHandlers[list], args, component));
}

}  // namespace

ScreenInputComponent::ScreenInputComponent(std::shared_ptr<screen2d::Screen2D> screen)
    : ScreenComponent(std::move(screen)) {
    // The screen and its input may both be absent; with no input this root is never registered as
    // a listener.
    if (getScreen()) input_ = getScreen()->getInput();
    if (input_) input_->addListener(this);
}

ScreenInputComponent::~ScreenInputComponent() {
    if (!input_) return;
    input_->removeListener(this);
    // Text input is switched off only if a component of this tree had turned it on.
    if (textInputOwner_) input_->setTextInputActive(false);
}

namespace {
// Whether component is ancestor or lies below it; walks up, so both must be alive.
bool isWithin(const Component* component, const Component* ancestor) {
    // Walks parents from component, so null gives false and component == ancestor gives true.
    for (const Component* c = component; c; c = c->getParent()) {
        if (c == ancestor) return true;
    }
    return false;
}
}  // namespace

// The pointers kept here are forgotten when their component leaves the tree
// (onDescendantRemoved), so walking up from them is safe.
bool ScreenInputComponent::isInTree(const Component* component) const { return isWithin(component, this); }

void ScreenInputComponent::onDescendantRemoved(Component* descendant) {
    ScreenComponent::onDescendantRemoved(descendant);
    if (!descendant) return;
    // The component (and what lies below it) may be freed next, and another
    // one made at its address must not inherit a press, a capture or the hover.
    if (isWithin(hover_, descendant)) hover_ = nullptr;
    for (InputableComponent*& pressed : pressed_) {
        if (isWithin(pressed, descendant)) pressed = nullptr;
    }
    // Captures taken by the removed component or anything below it are erased from anywhere in the
    // stack, not just from the top.
    std::erase_if(captures_, [descendant](const Capture& c) { return isWithin(c.component, descendant); });
    // Goes through setTextInputActive so that the screen's text input is switched off as well as
    // the owner being cleared.
    if (textInputOwner_ && isWithin(textInputOwner_, descendant)) setTextInputActive(textInputOwner_, false);
}

bool ScreenInputComponent::captureMouse(InputableComponent* component, bool exclusive) {
    // Only components of this tree: the entry is forgotten when it leaves.
    if (!isInTree(component)) return false;
    // The same component may be pushed more than once; only the topmost live entry is consulted
    // when a target is found.
    captures_.push_back({component, exclusive});
    // The new capture may take the pointer from the hovered component, so hover is recomputed at
    // once.
    refreshHover();
    return true;
}

void ScreenInputComponent::releaseMouseCapture(InputableComponent* component) {
    if (!component) return;
    // Searches from the top so that the latest entry for this component is removed and an older
    // duplicate stays. An unknown component changes nothing and the hover is not refreshed.
    for (auto it = captures_.rbegin(); it != captures_.rend(); ++it) {
        if (it->component == component) {
            // std::next(it).base() is the forward iterator to the element that it names.
            captures_.erase(std::next(it).base());
            refreshHover();
            return;
        }
    }
}

bool ScreenInputComponent::hasFocus() { return isVisible() && isFocusable(); }

void ScreenInputComponent::setImePosition(std::int32_t x, std::int32_t y) {
    if (input_) input_->setImePosition(x, y);
}

void ScreenInputComponent::setTextInputActive(InputableComponent* requester, bool on) {
    // Focus moves post the loss of one field before the gain of the next, but
    // a late "off" from a field that no longer owns the input changes nothing.
    if (!on && requester != textInputOwner_) return;
    // Only in-tree components become the owner, so onDescendantRemoved can always clear it; an on
    // from a new field replaces the owner without an off for the old one.
    if (on && !isInTree(requester)) return;
    textInputOwner_ = on ? requester : nullptr;
    if (input_) input_->setTextInputActive(on);
}

void ScreenInputComponent::paintDirty() {
    // A pointer that stays still gets no move event, so on passes with paint work the hover is
    // recomputed from the last position before the base paints.
    if (hasPaintWork()) refreshHover();
    ScreenComponent::paintDirty();
}

// ---- Targets ----

InputableComponent::Hit ScreenInputComponent::findCaptureTarget(std::int32_t x, std::int32_t y,
                                                               std::uint32_t kindBit) {
    while (!captures_.empty() && !isInTree(captures_.back().component)) captures_.pop_back();
    // Dead entries have been popped from the top; with no capture left, findTarget falls back to
    // the hit test.
    if (captures_.empty() || !captures_.back().component) return {};
    const Capture top = captures_.back();
    // A non-exclusive capture gives way while the pointer is over one of the captor's own
    // descendants, which then get the event through the hit test; an exclusive capture takes every
    // event.
    if (!top.exclusive) {
        const Hit hit = hitTest(x, y, kindBit);
        if (hit.component && hit.component != top.component && top.component->isAncestorOf(hit.component))
            return {};
    }
    Point point{x, y};
    // If the point cannot be mapped into the captor's coordinates, the capture yields no target
    // and the hit test decides.
    if (!mapToDescendant(top.component, point)) return {};
    return {top.component, point};
}

InputableComponent::Hit ScreenInputComponent::findTarget(std::int32_t x, std::int32_t y, std::uint32_t kindBit) {
    const Hit captured = findCaptureTarget(x, y, kindBit);
    if (captured.component) return captured;
    return hitTest(x, y, kindBit);
}

void ScreenInputComponent::refreshHover() {
    // With the pointer off the screen the target is empty, which sends Leave to the old hover.
    setHover(mouseInside_ ? findTarget(lastX_, lastY_, kMouseMoveBit) : Hit{});
}

void ScreenInputComponent::setHover(const Hit& target) {
    // Same component as before: no Enter or Leave is sent, even if the point moved.
    if (target.component == hover_) return;
    if (hover_ && !isInTree(hover_)) hover_ = nullptr;
    // The Leave carries the new target's point, not a point mapped into the old hover's
    // coordinates.
    if (hover_) sendEvent({hover_, target.point}, kMouseLeave, 0, 0);
    hover_ = target.component;
    if (hover_ && !isInTree(hover_)) hover_ = nullptr;
    if (hover_) sendEvent(target, kMouseEnter, 0, 0);
}

// ---- Sending ----

std::int32_t ScreenInputComponent::readModifiers() const {
    // With no input object every modifier reads as up.
    if (!input_) return 0;
    std::int32_t modifiers = 0;
    if (input_->isKeyDown(::VK_SHIFT)) modifiers |= RoutedMouseEvent::kShift;
    if (input_->isKeyDown(::VK_MENU)) modifiers |= RoutedMouseEvent::kAlt;
    if (input_->isKeyDown(::VK_CONTROL)) modifiers |= RoutedMouseEvent::kCtrl;
    return modifiers;
}

void ScreenInputComponent::sendEvent(const Hit& target, std::int32_t kind, std::uint32_t clickCount,
                                     std::int32_t wheelDelta) {
    // Every event carries the button state recorded by the latest callback.
    dispatchMouseEvent(
        MouseEvent{target.component, kind, lastButtonState_, target.point.x, target.point.y, clickCount, wheelDelta});
}

void ScreenInputComponent::dispatchMouseEvent(const MouseEvent& event) {
    InputableComponent* target = event.target;
    // A null or input-disabled target gets nothing, neither plain nor routed messages.
    if (!target || !target->isInputEnabled()) return;
    for (std::size_t i = 0; MouseListener* listener = target->getMouseListener(i); ++i)
        core::postMessage(new MouseEventMessage(listener, event));
    // A kind outside the route table still reaches the plain listeners above but is not routed.
    if (event.kind < 0 || event.kind >= static_cast<std::int32_t>(std::size(kRoutes))) return;
    const Route& route = kRoutes[event.kind];
    if (!route.routed) return;

    RoutedMouseEvent routed;
    routed.source = target;
    routed.kind = route.kind;
    routed.button = route.button;
    routed.buttonState = event.buttonState;
    routed.x = event.x;
    routed.y = event.y;
    routed.clickCount = route.clicks == Route::kEvents ? event.clickCount : route.clicks == Route::kOne ? 1 : 0;
    routed.wheelDelta = event.wheelDelta;
    // Modifiers are read from the keyboard when the event is dispatched.
    routed.modifiers = readModifiers();
    // One args object serves every posted message, so a change a handler makes to it is seen by
    // later handlers on the same route.
    const auto args = std::make_shared<RoutedMouseEventArgs>(routed);

    // Enter and Leave go only to the target's own list, with no preview or bubble pass.
    if (event.kind == kMouseEnter || event.kind == kMouseLeave) {
        postList(target, route.list, args);
        return;
    }
    // The inputable components from the target up to the root.
    std::vector<InputableComponent*> path;
    // Non-inputable components are skipped but do not stop the walk; path[0] is the target and the
    // last entry is the topmost inputable ancestor.
    for (Component* c = target; c; c = c->getParent()) {
        if (auto* inputable = dynamic_cast<InputableComponent*>(c)) path.push_back(inputable);
    }
    // The reverse walk queues the preview from the root end down to the target, and then the
    // bubble from the target up, so every preview message is queued before any bubble message.
    for (auto it = path.rbegin(); it != path.rend(); ++it) postList(*it, route.list, args);
    const auto bubble = static_cast<RoutedMouseList>(route.list + 1);
    for (InputableComponent* component : path) postList(component, bubble, args);
}

// ---- Screen input ----

void ScreenInputComponent::mouseMove(std::int32_t x, std::int32_t y, std::int32_t buttonState) {
    // The position is stored first so that refreshHover and later hover updates use it.
    lastX_ = x;
    lastY_ = y;
    lastButtonState_ = static_cast<std::uint32_t>(buttonState);
    mouseInside_ = true;
    // The hover target is the move's own target.
    const Hit target = findTarget(x, y, kMouseMoveBit);
    // The hover changes before the move is sent, so Enter and Leave are queued ahead of the move.
    setHover(target);
    if (target.component) sendEvent(target, kMouseMove, 0, 0);
}

void ScreenInputComponent::buttonDown(PressedButton button, std::int32_t x, std::int32_t y, std::int32_t buttonState,
                                      bool doubleClick) {
    lastButtonState_ = static_cast<std::uint32_t>(buttonState);
    const Hit target = findTarget(x, y, kDownBits[button]);
    if (!target.component) return;
    sendEvent(target, kDownKinds[button], doubleClick ? 2 : 1, 0);
    // Recorded for buttonUp, which posts a click when the release lands on this same component.
    pressed_[button] = target.component;
}

void ScreenInputComponent::buttonUp(PressedButton button, std::int32_t x, std::int32_t y, std::int32_t buttonState) {
    lastButtonState_ = static_cast<std::uint32_t>(buttonState);
    const Hit target = findTarget(x, y, kDownBits[button]);
    if (!target.component) return;
    sendEvent(target, kUpKinds[button], 0, 0);
    // For example, a press on A and a release on B give B an up event and no click.
    if (target.component == pressed_[button]) sendEvent(target, kClickKinds[button], 0, 0);
}

void ScreenInputComponent::leftDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) {
    buttonDown(kLeft, x, y, buttonState, doubleClick);
}
void ScreenInputComponent::leftUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) {
    buttonUp(kLeft, x, y, buttonState);
}
void ScreenInputComponent::rightDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) {
    buttonDown(kRight, x, y, buttonState, doubleClick);
}
void ScreenInputComponent::rightUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) {
    buttonUp(kRight, x, y, buttonState);
}
void ScreenInputComponent::middleDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) {
    buttonDown(kMiddle, x, y, buttonState, doubleClick);
}
void ScreenInputComponent::middleUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) {
    buttonUp(kMiddle, x, y, buttonState);
}

// Wheel updates only the button state, not the stored position or the hover.
void ScreenInputComponent::wheel(std::int32_t x, std::int32_t y, std::int32_t buttonState, std::int32_t delta) {
    lastButtonState_ = static_cast<std::uint32_t>(buttonState);
    const Hit target = findTarget(x, y, kMouseWheelBit);
    if (target.component) sendEvent(target, kMouseWheel, 0, delta);
}

void ScreenInputComponent::mouseLeave() {
    mouseInside_ = false;
    // Clearing the hover sends Leave; the last position is kept for getLastMousePosition.
    setHover(Hit{});
}

void ScreenInputComponent::routeKeyEvent(bool& handled, std::int32_t kind, std::int32_t keyCode, bool repeat) {
    KeyEvent event{nullptr, kind, keyCode, repeat, readModifiers()};
    InputableComponent* taker = routeKey(this, event);
    // With no taker, handled keeps whatever value the caller gave it.
    if (!taker) return;
    event.target = taker;
    // A non-focusable taker still marks the key handled, but its listeners get nothing.
    if (taker->isFocusable()) {
        for (std::size_t i = 0; KeyListener* listener = taker->getKeyListener(i); ++i) postKeyEvent(listener, event);
    }
    handled = true;
}

void ScreenInputComponent::key(bool& handled, std::int32_t keyCode, bool down, bool repeat) {
    routeKeyEvent(handled, down ? KeyEvent::kPressed : KeyEvent::kReleased, keyCode, repeat);
}

void ScreenInputComponent::character(bool& handled, std::int32_t code, bool repeat) {
    routeKeyEvent(handled, KeyEvent::kCharacter, code, repeat);
}

void ScreenInputComponent::focusGained() {
    // Forwarded only under the same test as hasFocus: the root is visible and focusable.
    if (isVisible() && isFocusable()) notifyFocusChain(this, FocusEvent::kGained);
}

void ScreenInputComponent::focusLost() {
    if (isVisible() && isFocusable()) notifyFocusChain(this, FocusEvent::kLost);
}

}  // namespace lumo::imagecompo
