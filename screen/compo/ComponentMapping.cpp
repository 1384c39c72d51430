// Coordinate conversions between components.

#include <vector>

#include "screen/compo/Component.h"

namespace lumo::imagecompo {

Point Component::toParent(Point point) const { return point.translated(x_, y_); }

Point Component::fromParent(Point point) const { return point.translated(-std::int64_t{x_}, -std::int64_t{y_}); }

bool Component::mapToContent(Point&) const { return true; }

bool Component::mapFromContent(Point&) const { return true; }

// Undoes mapToParent in reverse order: the parent's content mapping runs first, and only then is
// this component's position subtracted.
bool Component::mapFromParent(Point& point) const {
    if (parent_ && !parent_->mapToContent(point)) return false;
    point = fromParent(point);
    return true;
}

bool Component::mapToParent(Point& point) const {
    point = toParent(point);
    return !parent_ || parent_->mapFromContent(point);
}

// Collects the chain from descendant up to this component, then maps downward from the top.
// Reaching null means the descendant is not below this component. When descendant is this
// component, the point is left unchanged.
bool Component::mapToDescendant(const Component* descendant, Point& point) const {
    std::vector<const Component*> path;
    for (const Component* c = descendant; c != this; c = c->parent_) {
        if (!c) return false;
        path.push_back(c);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!(*it)->mapFromParent(point)) return false;
    }
    return true;
}

// Subtracts the positions of this component and of each ancestor that has a parent; the root's own
// position is not counted. A child at (5, 5) under a parent at (10, 0): root point (20, 20)
// becomes (5, 15).
Point Component::convertPointFromRoot(std::int32_t x, std::int32_t y) const {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    for (const Component* c = this; c->parent_; c = c->parent_) {
        dx -= c->x_;
        dy -= c->y_;
    }
    return Point{x, y}.translated(dx, dy);
}

bool Component::convertPointFrom(const Component* other, Point& point) const {
    if (!other) return false;
    const Component* root = this;
    while (root->parent_) root = root->parent_;
    const Component* otherRoot = other;
    while (otherRoot->parent_) otherRoot = otherRoot->parent_;
    if (root != otherRoot) return false;
    // Offsets go up to the common root and back down, summed in 64 bits and applied once.
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    for (const Component* c = other; c->parent_; c = c->parent_) {
        dx += c->x_;
        dy += c->y_;
    }
    for (const Component* c = this; c->parent_; c = c->parent_) {
        dx -= c->x_;
        dy -= c->y_;
    }
    point = point.translated(dx, dy);
    return true;
}

Rect Component::getVisibleRect() const {
    if (!visible_) return Rect{};
    Rect rect = bounds_;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    // Clips in each ancestor's coordinates while adding up the offsets, which are undone at the
    // end. A hidden ancestor, or one hiding its children, gives an empty rectangle.
    for (const Component* c = this; c->parent_; c = c->parent_) {
        rect = rect.translated(c->x_, c->y_);
        dx += c->x_;
        dy += c->y_;
        const Component* parent = c->parent_;
        if (!parent->visible_ || !parent->childrenShown_) return Rect{};
        if (parent->clipChildren_) intersectRects(rect, rect, parent->bounds_);
        if (rect.isEmpty()) return Rect{};
    }
    return rect.translated(-dx, -dy);
}

}  // namespace lumo::imagecompo
