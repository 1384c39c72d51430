// Keyboard focus moves of UIComponent: tab order, first and last, and the
// directional search.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "toolkit/component/UIComponent.h"
#include "toolkit/keys/KeyBindings.h"

namespace lumo::zaf {
namespace {

// Gives null for components outside the toolkit, which every focus walk skips.
UIComponent* asUI(imagecompo::Component* component) { return dynamic_cast<UIComponent*>(component); }

// The child index of child in parent; the count when it is not there.
std::size_t indexOf(const imagecompo::Component& parent, const imagecompo::Component* child) {
    const auto& children = parent.getChildren();
    return static_cast<std::size_t>(std::find(children.begin(), children.end(), child) - children.begin());
}

}  // namespace

int UIComponent::keyToFocusDirection(const imagecompo::KeyEvent& event) {
    // The order matches kFocusLeft to kFocusPrevious, so kFocusLeft + i is the direction:
    // "Basic.Home" at index 4 gives kFocusFirst. The first binding that matches wins.
    static const std::u16string actions[] = {u"Basic.DirLeft", u"Basic.DirUp",  u"Basic.DirRight", u"Basic.DirDown",
                                             u"Basic.Home",    u"Basic.End",    u"Basic.FocusNext", u"Basic.FocusPrev"};
    const KeyBindings& bindings = KeyBindings::getCurrent();
    for (int i = 0; i < 8; ++i)
        if (bindings.matches(actions[i], event)) return kFocusLeft + i;
    return kFocusNone;
}

void UIComponent::moveFocus(int direction) {
    if (!hasFocus()) return;
    if (UIComponent* target = findFocusTarget(direction)) target->requestFocus();
}

UIComponent* UIComponent::findFocusTarget(int direction) {
    // Only the direction of the 1000-long vectors matters, because searchDirection normalises them
    // to unit length.
    switch (direction) {
        case kFocusLeft: return searchDirection(-1000, 0);
        case kFocusUp: return searchDirection(0, -1000);
        case kFocusRight: return searchDirection(1000, 0);
        case kFocusDown: return searchDirection(0, 1000);
        case kFocusFirst:
        case kFocusLast: {
            // First and last are looked for inside the parent, among this component's siblings,
            // not in the whole tree.
            UIComponent* parent = asUI(getParent());
            if (!parent) return nullptr;
            return direction == kFocusFirst ? parent->getFirstFocusTarget() : parent->getLastFocusTarget();
        }
        case kFocusNext: return findInTabOrder(true);
        case kFocusPrevious: return findInTabOrder(false);
        default: return nullptr;
    }
}

UIComponent* UIComponent::getFirstFocusTarget() {
    // Children are checked in order. A child that is itself a target wins before its descendants
    // are looked at, and containers that yield nothing are passed over.
    if (!isFocusContainer()) return nullptr;
    for (std::size_t i = 0; i < getChildCount(); ++i) {
        UIComponent* child = asUI(getChild(i));
        if (!child) continue;
        if (child->isFocusTarget()) return child;
        if (child->isFocusContainer())
            if (UIComponent* found = child->getFirstFocusTarget()) return found;
    }
    return nullptr;
}

UIComponent* UIComponent::getLastFocusTarget() {
    if (!isFocusContainer()) return nullptr;
    // The i-- > 0 test walks the children backwards without unsigned wrap-around when there are
    // none.
    for (std::size_t i = getChildCount(); i-- > 0;) {
        UIComponent* child = asUI(getChild(i));
        if (!child) continue;
        if (child->isFocusTarget()) return child;
        if (child->isFocusContainer())
            if (UIComponent* found = child->getLastFocusTarget()) return found;
    }
    return nullptr;
}

UIComponent* UIComponent::findInTabOrder(bool forward) {
    imagecompo::Component* current = this;
    for (;;) {
        UIComponent* parent = asUI(current->getParent());
        UIComponent* currentUI = asUI(current);
        // The walk ends at the root or at a "Frame", and wraps round to that component's first or
        // last target.
        if (!parent || (currentUI && currentUI->getTypeName() == "Frame")) {
            if (!currentUI) return nullptr;
            return forward ? currentUI->getFirstFocusTarget() : currentUI->getLastFocusTarget();
        }
        const std::size_t at = indexOf(*parent, current);
        imagecompo::Component* neighbour = nullptr;
        if (forward && at + 1 < parent->getChildCount()) neighbour = parent->getChild(at + 1);
        // The at < count test covers the case where current is not found among the parent's
        // children.
        if (!forward && at > 0 && at < parent->getChildCount()) neighbour = parent->getChild(at - 1);
        if (UIComponent* n = asUI(neighbour)) {
            // A neighbour's inner targets are tried before the neighbour itself.
            if (UIComponent* found = forward ? n->getFirstFocusTarget() : n->getLastFocusTarget()) return found;
            if (n->isFocusTarget()) return n;
        }
        // The walk moves to the sibling, or climbs to the parent when there is none on that side,
        // so the next pass looks at the parent's siblings.
        current = neighbour ? neighbour : parent;
    }
}

UIComponent* UIComponent::searchDirection(std::int32_t dx, std::int32_t dy) {
    const std::string& explicitId =
        getKeyFocusId(dx < 0 ? kFocusLeft : dx > 0 ? kFocusRight : dy < 0 ? kFocusUp : kFocusDown);
    UIComponent* container = asUI(getParent());
    if (!explicitId.empty()) {
        // The named id is searched from the top toolkit ancestor. A named target takes the focus
        // at once, and a named container replaces the parent as the area searched.
        if (UIComponent* named = getTopUIComponent()->findById(explicitId)) {
            if (named->isFocusTarget()) return named;
            if (named->isFocusContainer()) container = named;
        }
    }
    if (!container) return nullptr;

    // The visible part of this component in the container's coordinates.
    Rect origin = getVisibleRect();
    imagecompo::Point corner{origin.x, origin.y};
    // If the corner cannot be converted into the container's coordinates, no target is found.
    if (!container->convertPointFrom(this, corner)) return nullptr;
    origin.x = corner.x;
    origin.y = corner.y;

    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double ux = dx / length, uy = dy / length;
    for (;;) {
        // When a container yields nothing, the origin is shifted by the container's position into
        // its parent's coordinates and the search widens one level.
        if (UIComponent* found = searchChildren(container, origin, ux, uy).component) return found;
        UIComponent* outer = asUI(container->getParent());
        if (!outer) return nullptr;
        origin = origin.translated(container->getX(), container->getY());
        container = outer;
    }
}

UIComponent::Scored UIComponent::searchChildren(UIComponent* container, const Rect& origin, double ux, double uy) {
    Scored best{nullptr, DBL_MAX};
    if (!container->isFocusContainer()) return best;
    const Rect& o = origin;
    for (std::size_t i = 0; i < container->getChildCount(); ++i) {
        UIComponent* child = asUI(container->getChild(i));
        if (!child || !child->isFocusable()) continue;
        const Rect r = child->getVisibleRect().translated(child->getX(), child->getY());
        if (r.isEmpty()) continue;

        bool ahead = false;
        // "Ahead" means wholly past the origin's edge along the main axis; moving right, for
        // example, requires r.x >= o.right().
        if (std::fabs(ux) > std::fabs(uy)) ahead = ux > 0 ? r.x >= o.right() : r.right() <= o.x;
        else ahead = uy > 0 ? r.y >= o.bottom() : r.bottom() <= o.y;
        // Containers that are not targets themselves but overlap the origin are also kept, so the
        // search can descend into a container that encloses this component.
        if (!((!child->isFocusTarget() && intersects(r, o)) || ahead)) continue;

        // e and f give the centre offset, g the distance and p the progress along the direction.
        // Moving right, an offset of (50, 30) scores 50*100+58.3 = 5058.3, which beats a widget
        // straight ahead at (60, 0), which scores 6060.
        const std::int64_t e = (r.width / 2 + std::int64_t{r.x}) - (o.width / 2 + std::int64_t{o.x});
        const std::int64_t f = (r.height / 2 + std::int64_t{r.y}) - (o.height / 2 + std::int64_t{o.y});
        const double g = std::sqrt(double(e) * double(e) + double(f) * double(f));
        const double p = double(e) * ux + double(f) * uy;
        // The child is skipped when p <= 0, meaning it is behind or level with the origin, or when
        // g < 1, meaning the centres coincide.
        if (p <= 0 || g < 1) continue;
        const double score = p * 100 + g;
        // A child that cannot beat the best score so far is pruned, together with its subtree.
        if (score >= best.score) continue;

        // The origin is moved into the child's coordinates for the recursive search.
        const Rect inner = o.translated(-std::int64_t{child->getX()}, -std::int64_t{child->getY()});
        if (const Scored below = searchChildren(child, inner, ux, uy); below.component) {
            // A descendant ranks by its container's score first; its own score, scaled down, only
            // separates candidates inside containers that score nearly the same.
            const double combined = below.score * 0.0001 + score;
            if (combined < best.score) best = Scored{below.component, combined};
        }
        // A target wins over its own descendants, whose combined score is larger.
        if (child->isFocusTarget() && score < best.score) best = Scored{child, score};
    }
    return best;
}

}  // namespace lumo::zaf
