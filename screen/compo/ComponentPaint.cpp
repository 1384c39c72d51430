// Opaque covers, the paint start and the back-to-front paint pass.

#include "image/ImageBitmap.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace lumo::imagecompo {

// The rectangle is in own coordinates. The component's own painting counts only when its bounds
// contain the whole rectangle. Outside the bounds, clipping would cut the children, so only a
// non-clipping component asks them, topmost first.
bool Component::isOpaqueCover(const Rect& rect) const {
    if (!visible_) return false;
    const bool inside = bounds_.containsRect(rect);
    if (inside && opaque_) return true;
    if (!inside && clipChildren_) return false;
    if (!childrenShown_) return false;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const Component* child = *it;
        if (child->isOpaqueCover(rect.translated(-std::int64_t{child->x_}, -std::int64_t{child->y_}))) return true;
    }
    return false;
}

bool Component::isCoveredByOpaqueChild(const Rect& rect, const Component* sender) const {
    if ((clipChildren_ && !bounds_.containsRect(rect)) || !childrenShown_) return false;
    // Reverse order stops at sender, so only children painted above it can hide its rectangle.
    for (auto it = children_.rbegin(); it != children_.rend() && *it != sender; ++it) {
        const Component* child = *it;
        if (child->isOpaqueCover(rect.translated(-std::int64_t{child->x_}, -std::int64_t{child->y_}))) return true;
    }
    return false;
}

// Searches depth first, topmost child first, so any start found below wins over this component.
// Clipping narrows the children's limit to the visible bounds. This component qualifies only when
// its visible part contains the whole area.
Component* Component::findPaintStart(const Rect& area, const Rect& limit) {
    if (!visible_ || limit.isEmpty()) return nullptr;
    Rect visible;
    intersectRects(visible, bounds_, limit);
    if (childrenShown_) {
        const Rect& childLimit = clipChildren_ ? visible : limit;
        if (!childLimit.isEmpty()) {
            for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
                Component* child = *it;
                const std::int64_t dx = -std::int64_t{child->x_};
                const std::int64_t dy = -std::int64_t{child->y_};
                if (Component* start = child->findPaintStart(area.translated(dx, dy), childLimit.translated(dx, dy))) {
                    return start;
                }
            }
        }
    }
    return opaque_ && !visible.isEmpty() && visible.containsRect(area) ? this : nullptr;
}

void Component::paintSelf(screen2d::Canvas&) {}

void Component::preparePaint(screen2d::Canvas&) {}

void Component::paint(screen2d::Canvas& canvas, Component*& marker) {
    // While a marker is set, components are walked but not painted, which skips everything under
    // the paint start; reaching the start clears the marker.
    if (marker == this) {
        if (!visible_) return;
        marker = nullptr;
    }
    // A leaf met before the start cannot contain it, so its subtree is skipped.
    if (!visible_ || (children_.empty() && marker)) return;

    image::ImageBitmap& image = *canvas.getImage();
    const Rect savedClip = image.getClipRect();
    Rect area;
    intersectRects(area, bounds_.translated(image.getOffsetX(), image.getOffsetY()), savedClip);
    // An empty area still walks children that are not clipped, since they may lie outside the
    // bounds.
    if (area.isEmpty() && clipChildren_) return;
    image.setClipRect(area);
    if (!marker && !area.isEmpty()) paintSelf(canvas);
    // Without clipping, the children get the parent's clip rather than this component's bounds.
    if (!clipChildren_) image.setClipRect(savedClip);

    if (childrenShown_) {
        // By index, and each child held while it paints: a paintSelf may change the tree.
        // A band holds nothing: the tree stands still while bands paint, and the
        // count is not shared between threads.
        const bool hold = !canvas.isBand();
        for (std::size_t i = 0; i < children_.size(); ++i) {
            Component* child = children_[i];
            if (hold) child->addRef();
            const std::int32_t offsetX = image.getOffsetX();
            const std::int32_t offsetY = image.getOffsetY();
            image.setOffset(saturateToInt32(std::int64_t{offsetX} + child->x_),
                            saturateToInt32(std::int64_t{offsetY} + child->y_));
            child->paint(canvas, marker);
            image.setOffset(offsetX, offsetY);
            if (hold) child->release();
        }
    }
    if (clipChildren_) image.setClipRect(savedClip);
}

void Component::paintArea(screen2d::Canvas& canvas) {
    const image::ImageBitmap& image = *canvas.getImage();
    // Turns the clip rectangle from pixels back into own coordinates by removing the offset.
    const Rect area = image.getClipRect().translated(-std::int64_t{image.getOffsetX()}, -std::int64_t{image.getOffsetY()});
    Component* marker = findPaintStart(area, bounds_);
    paint(canvas, marker);
    // A marker still set after the pass means the start was never reached and nothing was painted.
    if (marker) {
        // The pass never met the start (a paintSelf changed the tree): once more.
        marker = findPaintStart(area, bounds_);
        paint(canvas, marker);
    }
}

template <class Visit>
bool Component::walkPaint(screen2d::Canvas& canvas, Component*& marker, Visit& visit) {
    if (marker == this) {
        if (!visible_) return true;
        marker = nullptr;
    }
    if (!visible_ || (children_.empty() && marker)) return true;

    image::ImageBitmap& image = *canvas.getImage();
    const Rect savedClip = image.getClipRect();
    Rect area;
    intersectRects(area, bounds_.translated(image.getOffsetX(), image.getOffsetY()), savedClip);
    if (area.isEmpty() && clipChildren_) return true;
    image.setClipRect(area);
    // Skips visit under the same conditions in which paint skips paintSelf: before the start, or
    // when the area is empty.
    bool going = marker || area.isEmpty() || visit(*this);
    if (!clipChildren_) image.setClipRect(savedClip);

    if (going && childrenShown_) {
        for (std::size_t i = 0; going && i < children_.size(); ++i) {
            Component* child = children_[i];
            const std::int32_t offsetX = image.getOffsetX();
            const std::int32_t offsetY = image.getOffsetY();
            image.setOffset(saturateToInt32(std::int64_t{offsetX} + child->x_),
                            saturateToInt32(std::int64_t{offsetY} + child->y_));
            going = child->walkPaint(canvas, marker, visit);
            image.setOffset(offsetX, offsetY);
        }
    }
    // Restores the clip in both cases; without clipping it already equals savedClip.
    image.setClipRect(savedClip);
    return going;
}

bool Component::prepareBandedArea(screen2d::Canvas& canvas, Component*& start) {
    const image::ImageBitmap& image = *canvas.getImage();
    const Rect area = image.getClipRect().translated(-std::int64_t{image.getOffsetX()}, -std::int64_t{image.getOffsetY()});
    start = findPaintStart(area, bounds_);
    Component* marker = start;
    auto check = [](Component& component) { return component.paintsInBands(); };
    // Fails when any component that would paint does not paint in bands, or when the walk never
    // meets the start.
    if (!walkPaint(canvas, marker, check) || marker) return false;
    marker = start;
    // A second walk prepares the same components, in paint order, under the same clip rectangles.
    auto prepare = [&canvas](Component& component) {
        component.preparePaint(canvas);
        return true;
    };
    walkPaint(canvas, marker, prepare);
    return true;
}

void Component::clearDepthUnderOpaque(const Component& component, screen2d::Canvas& canvas) {
    if (!component.opaque_ || !canvas.hasDepthBuffer()) return;
    const Rect& clip = canvas.getImage()->getClipRect();
    // The clip rectangle is in pixel coordinates, as the depth buffer expects. Depths drawn before
    // under this opaque component are reset there.
    canvas.getDepthBuffer()->clearRect(clip.x, clip.y, clip.width, clip.height);
}

}  // namespace lumo::imagecompo
