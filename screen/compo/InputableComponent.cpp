/*
 * Works the input side of the tree: hit testing down from a point, a focus chain of focusChild_
 * links, and key routing along that chain. Requests that only the input root can serve (mouse
 * capture, the input-method position, text input) climb through getInputableParent and end quietly
 * at the first ancestor that is not inputable. requestFocus and setFocusChild recurse into each
 * other up to the root. On the way back, each level queues lost events for the branch it leaves
 * and gained events for itself.
 */
#include "screen/compo/InputableComponent.h"

#include "screen/compo/ComponentRef.h"
#include "screen/compo/ListenerHold.h"

namespace lumo::imagecompo {

InputableComponent::~InputableComponent() = default;

InputableComponent* InputableComponent::getInputableParent() const {
    // Null both for the tree's root and under a parent that is not inputable.
    return dynamic_cast<InputableComponent*>(getParent());
}

void InputableComponent::onChildRemoved(Component* child) {
    // Only the link is cleared; no lost events are queued.
    if (child && child == focusChild_) focusChild_ = nullptr;
}

bool InputableComponent::acceptsPoint(std::int32_t, std::int32_t) { return true; }

bool InputableComponent::captureMouse(InputableComponent* component, bool exclusive) {
    InputableComponent* parent = getInputableParent();
    return parent && parent->captureMouse(component, exclusive);
}

void InputableComponent::releaseMouseCapture(InputableComponent* component) {
    if (InputableComponent* parent = getInputableParent()) parent->releaseMouseCapture(component);
}

void InputableComponent::setImePosition(std::int32_t x, std::int32_t y) {
    InputableComponent* parent = getInputableParent();
    if (!parent) return;
    Point point{x, y};
    // The position is dropped when it cannot be mapped into the parent.
    if (mapToParent(point)) parent->setImePosition(point.x, point.y);
}

void InputableComponent::setTextInputActive(InputableComponent* requester, bool on) {
    if (InputableComponent* parent = getInputableParent()) parent->setTextInputActive(requester, on);
}

// ---- Hit testing ----

InputableComponent::Hit InputableComponent::hitTest(std::int32_t x, std::int32_t y, std::uint32_t kindBit) {
    // Transparent, hidden or kind-ignoring components hide neither themselves nor their children
    // from the point.
    if (mouseTransparent_ || !isVisible() || (ignoredMouseKinds_ & kindBit)) return {};
    const bool inside = getBounds().containsPoint(x, y);
    // A point outside the bounds can still reach children that overflow them, unless this
    // component clips its children.
    if (!inside && (clipsChildren() || children_.empty())) return {};
    if ((areChildrenShown() || hitTestsHiddenChildren()) && inputEnabled_) {
        // Children are tried from the last one back. The first that returns a hit wins, with the
        // point in its own coordinates after mapFromParent.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            auto* child = dynamic_cast<InputableComponent*>(*it);
            if (!child) continue;
            Point point{x, y};
            if (!child->mapFromParent(point)) continue;
            if (Hit hit = child->hitTest(point.x, point.y, kindBit); hit.component) return hit;
        }
    }
    // A component with input disabled still catches the point, so it hides
    // what lies beneath it.
    if (inside && acceptsPoint(x, y)) return Hit{this, Point{x, y}};
    return {};
}

// ---- Focus ----

void InputableComponent::dropStaleFocusChild() {
    if (focusChild_ && !hasChild(focusChild_)) focusChild_ = nullptr;
}

void InputableComponent::postFocusToListeners(FocusEvent::Kind kind) {
    const FocusEvent event{this, kind};
    // The index loop ends at the first null that at returns past the end.
    for (std::size_t i = 0; FocusListener* listener = focusListeners_.at(i); ++i) postFocusEvent(listener, event);
}

bool InputableComponent::hasFocus() {
    if (!isVisible() || !focusable_) return false;
    // A visible, focusable root holds the focus by itself; below it, every link up the tree must
    // point down.
    if (!getParent()) return true;
    InputableComponent* parent = getInputableParent();
    return parent && parent->focusChild_ == this && parent->hasFocus();
}

// Example with root A, child B, grandchild C, and A's focus on X: C.requestFocus calls
// B.setFocusChild(C), which calls A.setFocusChild(B). A already holds the focus, so it queues lost
// down X's chain and returns kFocusGiven. B then queues gained and returns that result to C, which
// queues gained too.
int InputableComponent::requestFocus() {
    if (isVisible() && focusable_ && getParent()) {
        InputableComponent* parent = getInputableParent();
        if (!parent) return kFocusRefused;
        const int result = parent->setFocusChild(this);
        if (result != kFocusGiven) return result;
        postFocusToListeners(FocusEvent::kGained);
        return kFocusGiven;
    }
    // Without a parent, or when not visible or not focusable, this only reports whether the focus
    // is already here.
    return hasFocus() ? kFocusAlreadyHeld : kFocusRefused;
}

int InputableComponent::setFocusChild(InputableComponent* child) {
    dropStaleFocusChild();
    InputableComponent* previous = focusChild_;
    // Recorded even when the request below fails: the child is on the chain
    // once this component gains the focus.
    focusChild_ = child;
    const int result = requestFocus();
    // A refusal or a fresh grant above passes straight down. The switch below happens here only
    // when this component already held the focus.
    if (result != kFocusAlreadyHeld) return result;
    if (previous == child) return kFocusAlreadyHeld;
    // The old child and its whole chain hear of the loss.
    if (previous) notifyFocusChain(previous, FocusEvent::kLost);
    return kFocusGiven;
}

void InputableComponent::notifyFocusChain(InputableComponent* component, FocusEvent::Kind kind) {
    while (component) {
        component->postFocusToListeners(kind);
        // Stale links are dropped during the walk, so it stops where the chain no longer leads to
        // a child.
        component->dropStaleFocusChild();
        component = component->focusChild_;
    }
}

void InputableComponent::releaseFocus() {
    // Without an inputable parent nothing happens.
    if (InputableComponent* parent = getInputableParent()) parent->moveFocusFrom(this);
}

void InputableComponent::moveFocusFrom(InputableComponent* child) {
    dropStaleFocusChild();
    // Nothing moves when the focus runs through a different child.
    if (focusChild_ && focusChild_ != child) return;
    InputableComponent* replacement = nullptr;
    // Candidates are tried from the last child back, skipping the one leaving.
    for (auto it = children_.rbegin(); it != children_.rend() && !replacement; ++it) {
        auto* candidate = dynamic_cast<InputableComponent*>(*it);
        if (candidate && candidate != child && candidate->focusable_ && candidate->isVisible()) {
            replacement = candidate;
        }
    }
    // Events are queued only when this component holds the focus; otherwise the link changes
    // silently. With no replacement the focus stays here, and notifyFocusChain of null queues
    // nothing.
    if (hasFocus()) {
        if (focusChild_) notifyFocusChain(focusChild_, FocusEvent::kLost);
        focusChild_ = replacement;
        notifyFocusChain(replacement, FocusEvent::kGained);
    } else {
        focusChild_ = replacement;
    }
}

// ---- Keys ----

InputableComponent* InputableComponent::routeKey(InputableComponent* component, const KeyEvent& event) {
    // Invisible or unfocusable components neither take the key nor pass it on.
    if (!component || !component->isVisible() || !component->focusable_) return nullptr;
    // The handlers below may run work that erases a component of the chain.
    const ComponentRef<InputableComponent> hold(component);
    if (component->previewKey(event)) return component;
    // Preview runs top-down before descending; key runs bottom-up after the deeper chain declines.
    component->dropStaleFocusChild();
    if (component->focusChild_) {
        if (InputableComponent* taker = routeKey(component->focusChild_, event)) return taker;
    }
    return component->key(event) ? component : nullptr;
}

bool InputableComponent::previewKey(const KeyEvent& event) {
    for (std::size_t i = 0; KeyListener* listener = keyListeners_.at(i); ++i) {
        // Each listener is held for the length of its call, and the first to answer true ends the
        // loop.
        const ListenerHold hold(listener);
        if (listener->previewKeyEvent(event)) return true;
    }
    return false;
}

bool InputableComponent::key(const KeyEvent& event) {
    for (std::size_t i = 0; KeyListener* listener = keyListeners_.at(i); ++i) {
        const ListenerHold hold(listener);
        if (listener->keyEvent(event)) return true;
    }
    return false;
}

// ---- Listeners ----

bool InputableComponent::addRoutedMouseListener(RoutedMouseList list, RoutedMouseEventListener* listener) {
    // A list index out of range returns false here, and null from the getter.
    if (list < 0 || list >= kRoutedMouseListCount) return false;
    return routedMouseListeners_[list].add(listener);
}

bool InputableComponent::removeRoutedMouseListener(RoutedMouseList list, RoutedMouseEventListener* listener) {
    if (list < 0 || list >= kRoutedMouseListCount) return false;
    return routedMouseListeners_[list].remove(listener);
}

RoutedMouseEventListener* InputableComponent::getRoutedMouseListener(RoutedMouseList list, std::size_t index) const {
    if (list < 0 || list >= kRoutedMouseListCount) return nullptr;
    return routedMouseListeners_[list].at(index);
}

}  // namespace lumo::imagecompo
