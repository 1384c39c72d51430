/*
 * Keeps a reference-counted tree whose children stay sorted by descending depth, the newest last
 * among equal depths, and turns each change of position, bounds or visibility into rectangles
 * invalidated up through the parents. A rectangle enters the parent's coordinates by the child's
 * position; a parent drops it when its children are hidden, clips it to its bounds when it clips
 * them, and skips it when an opaque child covers it. Pending setters only record values and flags
 * until applyPendingChanges applies them together. Removal handlers run before a child is unlinked
 * and may change the tree, so the code searches again after them.
 */
#include "screen/compo/Component.h"

#include <algorithm>

namespace lumo::imagecompo {

void Component::onChildRemoved(Component*) {}

void Component::onDescendantRemoved(Component*) {}

Component::~Component() {
    // Set first so that a release reaching zero during the removals below does not delete this
    // object a second time.
    destroying_ = true;
    // Every weak token handed out expires before any removal handler runs.
    lifeToken_.reset();
    setVisible(false);
    while (!children_.empty()) removeChild(children_.back());
    // The parent's release during the removal meets destroying_ and leaves us alone.
    if (parent_) parent_->removeChild(this);
}

void Component::release() {
    if (--refCount_ == 0 && !destroying_) delete this;
}

std::weak_ptr<const void> Component::lifeToken() const {
    // The token is made on first request; once destruction has begun an empty, already expired
    // pointer is returned.
    if (!lifeToken_ && !destroying_) lifeToken_ = std::make_shared<char>();
    return lifeToken_;
}

// ---- Tree ----

void Component::insertChild(Component* child) {
    // After every child of equal or greater depth: the newcomer lies on top of its group.
    const auto at = std::partition_point(children_.begin(), children_.end(),
                                         [&](const Component* c) { return c->depth_ >= child->depth_; });
    children_.insert(at, child);
    child->addRef();
    child->parent_ = this;
    child->invalidateExtent();
}

void Component::addChild(Component* child) {
    if (!child) return;
    // Adding this component or any ancestor would make a cycle, so it is refused.
    for (const Component* c = this; c; c = c->parent_) {
        if (c == child) return;
    }
    // A child of another parent must be removed from it first.
    if (child->parent_ && child->parent_ != this) return;
    // Keeps the child alive across removeChild, whose release could otherwise delete it before
    // reinsertion.
    child->addRef();
    // Re-adding an existing child moves it on top of its depth group.
    if (child->parent_ == this) removeChild(child);
    // A removal handler may have placed it elsewhere meanwhile.
    if (!child->parent_) insertChild(child);
    child->release();
}

void Component::removeChild(Component* child) {
    if (!hasChild(child)) return;
    onChildRemoved(child);
    for (Component* c = this; c; c = c->parent_) c->onDescendantRemoved(child);
    // The handlers above may have removed it already.
    const auto at = std::find(children_.begin(), children_.end(), child);
    if (at == children_.end()) return;
    // Invalidated while still linked, so the rectangle reaches this parent.
    child->invalidateExtent();
    child->parent_ = nullptr;
    // Erased before the release, so a child deleted by it is never seen in the list.
    children_.erase(at);
    child->release();
}

void Component::setDepth(std::int32_t depth) {
    if (depth == depth_) return;
    depth_ = depth;
    if (parent_) parent_->reorderChild(this);
}

void Component::reorderChild(Component* child) {
    const auto at = std::find(children_.begin(), children_.end(), child);
    if (at == children_.end()) return;
    // Order is kept by descending depth: with depths 5, 3, 3, 1, the first 3 raised to 4 still
    // sits between 5 and 3 and stays; raised to 6 it is taken out and reinserted first.
    const bool predecessorOk = at == children_.begin() || (*(at - 1))->depth_ >= child->depth_;
    const bool successorOk = at + 1 == children_.end() || (*(at + 1))->depth_ < child->depth_;
    if (predecessorOk && successorOk) return;
    // The temporary reference keeps the child alive between the erase and insertChild, which adds
    // the list's own reference again.
    child->addRef();
    child->invalidateExtent();
    child->parent_ = nullptr;
    children_.erase(at);
    child->release();
    insertChild(child);
    child->release();
}

bool Component::hasChild(const Component* component) const {
    return component && std::find(children_.begin(), children_.end(), component) != children_.end();
}

bool Component::isAncestorOf(const Component* component) const {
    if (component == this) return true;
    for (const Component* child : children_) {
        if (child->isAncestorOf(component)) return true;
    }
    return false;
}

// ---- Geometry ----

Rect Component::getExtent() const {
    if (!visible_) return Rect{};
    // Children widen the extent only when they are shown and not clipped to the bounds.
    if (clipChildren_ || !childrenShown_) return bounds_;
    Rect extent = bounds_;
    for (const Component* child : children_) extent.setUnion(extent, child->getExtentInParent());
    return extent;
}

void Component::sendToParent(const Rect& rectInParent) {
    if (!rectInParent.isEmpty() && visible_ && parent_) parent_->onChildInvalidated(rectInParent, this);
}

void Component::invalidatePairInParent(const Rect& a, const Rect& b) {
    // Overlapping rectangles are sent as their union, apart ones one by one.
    if (intersects(a, b)) {
        Rect both;
        sendToParent(uniteRects(both, a, b));
    } else {
        sendToParent(a);
        sendToParent(b);
    }
}

void Component::invalidatePair(const Rect& a, const Rect& b) {
    if (intersects(a, b)) {
        Rect both;
        invalidateRect(uniteRects(both, a, b));
    } else {
        if (!a.isEmpty()) invalidateRect(a);
        if (!b.isEmpty()) invalidateRect(b);
    }
}

void Component::setPosition(std::int32_t x, std::int32_t y) {
    const Rect before = getExtentInParent();
    x_ = x;
    y_ = y;
    invalidatePairInParent(before, getExtentInParent());
}

void Component::setBounds(const Rect& bounds) {
    const Rect before = getExtent();
    bounds_ = bounds;
    invalidatePair(before, getExtent());
}

void Component::setBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    setBounds(Rect{x, y, width, height});
}

void Component::setGeometry(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // Only the size is taken; the bounds keep their x and y.
    const Rect resized{bounds_.x, bounds_.y, width, height};
    // Growing moves first and shrinking resizes first, so the rectangles in
    // between stay as small as the change allows.
    const std::int64_t newArea = std::int64_t{width} * height;
    const std::int64_t oldArea = std::int64_t{bounds_.width} * bounds_.height;
    // Example: growing 10 by 10 to 20 by 20 first moves the small extent, then enlarges it in
    // place; shrinking first shrinks it at the old place, then moves the small one.
    if (newArea > oldArea) {
        setPosition(x, y);
        setBounds(resized);
    } else {
        setBounds(resized);
        setPosition(x, y);
    }
}

void Component::setVisible(bool visible) {
    if (visible == visible_) return;
    if (!visible) {
        // Hiding invalidates before clearing the flag and showing after setting it, since
        // sendToParent sends nothing while invisible.
        invalidateExtent();
        visible_ = false;
    } else {
        visible_ = true;
        invalidateExtent();
    }
}

void Component::setChildrenVisible(bool shown) {
    if (shown == childrenShown_) return;
    if (!shown) {
        // The extent is taken while children are still shown, so it covers them.
        const Rect extent = getExtent();
        if (!extent.isEmpty()) invalidateRect(extent);
        childrenShown_ = false;
    } else {
        childrenShown_ = true;
        const Rect extent = getExtent();
        if (!extent.isEmpty()) invalidateRect(extent);
    }
}

void Component::disableClipping() {
    if (!clipChildren_) return;
    invalidateExtent();
    clipChildren_ = false;
}

void Component::setPendingPosition(std::int32_t x, std::int32_t y) {
    pendingX_ = x;
    pendingY_ = y;
    pendingFlags_ |= kPendingX | kPendingY;
}

void Component::setPendingBounds(const Rect& bounds) {
    pendingBounds_ = bounds;
    pendingFlags_ |= kPendingBounds;
}

void Component::setPendingVisible(bool visible) {
    pendingVisible_ = visible;
    pendingFlags_ |= kPendingVisible;
}

void Component::setPendingChildrenVisible(bool shown) {
    pendingChildrenShown_ = shown;
    pendingFlags_ |= kPendingChildrenShown;
}

bool Component::applyPendingChanges() {
    if (pendingFlags_ == 0) return false;
    const Rect before = getExtent();
    const std::int32_t oldX = x_;
    const std::int32_t oldY = y_;

    std::int64_t dx = 0;
    std::int64_t dy = 0;
    bool boundsChanged = false;
    if ((pendingFlags_ & kPendingX) && pendingX_ != x_) {
        // Computed in 64 bits, since the difference of two int32 values can overflow.
        dx = std::int64_t{pendingX_} - x_;
        x_ = pendingX_;
    }
    if ((pendingFlags_ & kPendingY) && pendingY_ != y_) {
        dy = std::int64_t{pendingY_} - y_;
        y_ = pendingY_;
    }
    if ((pendingFlags_ & kPendingBounds) && pendingBounds_ != bounds_) {
        bounds_ = pendingBounds_;
        boundsChanged = true;
    }

    // What shows something is applied before the invalidation, what hides
    // something after it, so that the rectangles cover both states.
    const bool visibleChange = (pendingFlags_ & kPendingVisible) && pendingVisible_ != visible_;
    const bool childrenChange = (pendingFlags_ & kPendingChildrenShown) && pendingChildrenShown_ != childrenShown_;
    bool deferVisible = false;
    bool deferChildren = false;
    if (visibleChange && pendingVisible_) {
        visible_ = true;
        if (childrenChange) childrenShown_ = pendingChildrenShown_;
    } else if (visibleChange) {
        deferVisible = true;
        deferChildren = childrenChange;
    } else if (childrenChange) {
        if (pendingChildrenShown_) {
            childrenShown_ = true;
        } else {
            deferChildren = true;
        }
    }

    const Rect after = getExtent();
    bool result = false;
    if (boundsChanged || childrenChange) {
        // The old extent is shifted into the new local frame: moved 10 to the right, an old extent
        // at (0, 0, 50, 50) becomes (-10, 0, 50, 50). Only this branch reports true.
        invalidatePair(before.translated(-dx, -dy), after);
        result = true;
    } else if (dx != 0 || dy != 0 || visibleChange) {
        // Each place in the parent from its own position, so that a move
        // across the int32 range loses neither.
        invalidatePairInParent(before.translated(oldX, oldY), after.translated(x_, y_));
    }

    if (deferVisible) visible_ = false;
    if (deferChildren) childrenShown_ = false;
    pendingFlags_ = 0;
    return result;
}

// ---- Invalidation ----

void Component::invalidate() { invalidate(bounds_); }

void Component::invalidate(const Rect& rect) {
    Rect cut;
    intersectRects(cut, rect, bounds_);
    // Cut to the bounds; nothing is sent where an opaque child covers the cut.
    if (cut.isEmpty() || isCoveredByOpaqueChild(cut, nullptr)) return;
    invalidateRect(cut);
}

void Component::invalidateRect(const Rect& rect) { invalidateInParent(rect); }

void Component::invalidateInParent(const Rect& rect) {
    if (rect.isEmpty()) return;
    // Moved into the parent's coordinates by this component's position.
    sendToParent(rect.translated(x_, y_));
}

void Component::invalidateExtent() { invalidateInParent(getExtent()); }

void Component::onChildInvalidated(const Rect& rect, Component* sender) {
    // While children are hidden, their invalidations go no further.
    if (!childrenShown_) return;
    Rect cut = rect;
    if (clipChildren_) intersectRects(cut, rect, bounds_);
    if (cut.isEmpty() || isCoveredByOpaqueChild(cut, sender)) return;
    invalidateRect(cut);
}

}  // namespace lumo::imagecompo
