#pragma once
// The retained tree of everything the engine shows.
//
// A component sits at (x, y) in its parent, has bounds in its own coordinates
// and a depth that orders it among its siblings: children are kept sorted by
// descending depth, so the first child is painted first and the last one lies
// on top. Changes that show on screen invalidate rectangles, which climb the
// parent chain, are cut by every parent that clips its children and dropped
// where an opaque component above would hide them; the root takes what
// arrives. Painting runs back to front over one area at a time, starting at
// the topmost opaque component that covers it.
//
// Components are counted intrusively: construction leaves the creator's
// reference, a parent holds one on each child, and release deletes at 0. The
// tree lives on the main thread.
//
// Sums of a position and a size are taken in 64 bits and saturate, so
// components near the ends of the int32 range stay well defined.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/Rect.h"
#include "screen/compo/Point.h"

namespace lumo::screen2d {
class Canvas;
}

namespace lumo::imagecompo {

class Component;

// The children of a component, a vector of plain pointers.
class ComponentImplByVector {
public:
    std::size_t getChildCount() const { return children_.size(); }
    Component* getChild(std::size_t index) const { return children_[index]; }
    const std::vector<Component*>& getChildren() const { return children_; }

protected:
    std::vector<Component*> children_;
};

class Component : public ComponentImplByVector {
public:
    // Bits of getPendingFlags.
    enum PendingFlag : std::uint32_t {
        kPendingX = 1,
        kPendingY = 2,
        kPendingBounds = 4,
        kPendingVisible = 8,
        kPendingChildrenShown = 16,
    };

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Told on the parent that a direct child is being removed.
    virtual void onChildRemoved(Component* child);
    // Told on every ancestor, parent first, that a component left the subtree.
    virtual void onDescendantRemoved(Component* descendant);
    // Hides the component, removes its children and leaves its parent.
    virtual ~Component();
    // Commits the pending changes; true when the bounds or the children's
    // visibility changed.
    virtual bool applyPendingChanges();
    // A rectangle of own coordinates needs repainting; here it goes to the
    // parent, a root keeps it.
    virtual void invalidateRect(const Rect& rect);
    virtual void onChildInvalidated(const Rect& rect, Component* sender);
    // Paints the component and its children into the canvas. marker names the
    // component where painting starts (null: at once); it is cleared there.
    virtual void paint(screen2d::Canvas& canvas, Component*& marker);
    // Draws the component's own content, in own coordinates.
    virtual void paintSelf(screen2d::Canvas& canvas);
    // Whether paintSelf may run on a band canvas beside other bands: it then
    // changes nothing shared (no cache, counter or "last drawn" field, no
    // tree change, no invalidation), fills no cache lazily that preparePaint
    // did not fill, and its pixels inside the clip rectangle do not depend on
    // where the clip rectangle starts or ends. A class whose paintSelf cannot
    // promise that answers false; the areas it paints in are then painted on
    // one thread. Every class that overrides paintSelf decides this too.
    virtual bool paintsInBands() const { return true; }
    // Run on the painting thread before the bands of an area start, for the
    // canvas clip rectangle of the whole area: fills whatever paintSelf would
    // fill lazily for that clip (source images, the frame's depth buffer).
    virtual void preparePaint(screen2d::Canvas& canvas);
    virtual Point toParent(Point point) const;
    virtual Point fromParent(Point point) const;
    // Own coordinates to those the children are placed in, and back; false
    // where a transforming component cannot map the point.
    virtual bool mapToContent(Point& point) const;
    virtual bool mapFromContent(Point& point) const;

    // ---- Counting ----
    void addRef() { ++refCount_; }
    void release();
    std::int32_t getRefCount() const { return refCount_; }
    // Expires when the component is destroyed: what names a component
    // without counting it (ComponentWeakRef) looks here before using it.
    std::weak_ptr<const void> lifeToken() const;

    // ---- Tree ----
    // Inserts the child on top of the children of equal or greater depth and
    // takes a reference. Null, this component and its ancestors are ignored;
    // a child of another parent is left there; a child of this one moves to
    // the top of its depth group.
    void addChild(Component* child);
    // Notifies, invalidates the child's extent, detaches it and releases it.
    void removeChild(Component* child);
    void setDepth(std::int32_t depth);
    // Moves the child to its place after its depth changed.
    void reorderChild(Component* child);
    bool hasChild(const Component* component) const;
    // True for this component and everything below it.
    bool isAncestorOf(const Component* component) const;
    Component* getParent() const { return parent_; }

    // ---- Geometry ----
    std::int32_t getX() const { return x_; }
    std::int32_t getY() const { return y_; }
    std::int32_t getDepth() const { return depth_; }
    const Rect& getBounds() const { return bounds_; }
    bool isVisible() const { return visible_; }
    bool areChildrenShown() const { return childrenShown_; }
    bool hitTestsHiddenChildren() const { return hitTestHiddenChildren_; }
    bool clipsChildren() const { return clipChildren_; }
    bool isOpaque() const { return opaque_; }

    void setPosition(std::int32_t x, std::int32_t y);
    void setBounds(const Rect& bounds);
    void setBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Position and size, keeping the bounds' origin.
    void setGeometry(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setVisible(bool visible);
    void setChildrenVisible(bool shown);
    void setHitTestHiddenChildren(bool on) { hitTestHiddenChildren_ = on; }
    void disableClipping();
    // The component's own painting covers every pixel of its bounds.
    void setOpaque(bool opaque) { opaque_ = opaque; }

    // Deferred changes, committed by applyPendingChanges.
    void setPendingPosition(std::int32_t x, std::int32_t y);
    void setPendingBounds(const Rect& bounds);
    void setPendingVisible(bool visible);
    void setPendingChildrenVisible(bool shown);
    std::uint32_t getPendingFlags() const { return pendingFlags_; }

    // Own coordinates: empty when invisible; the bounds when the children are
    // clipped or hidden; else the bounds united with the children's extents.
    Rect getExtent() const;

    // ---- Invalidation ----
    // The bounds, or the rectangle cut to them, unless an opaque child covers it.
    void invalidate();
    void invalidate(const Rect& rect);
    // Hands a rectangle of own coordinates to the parent, when visible.
    void invalidateInParent(const Rect& rect);
    void invalidateExtent();

    // ---- Coordinates ----
    bool mapFromParent(Point& point) const;
    bool mapToParent(Point& point) const;
    // From this component's coordinates into a descendant's; false when the
    // descendant is not below this component.
    bool mapToDescendant(const Component* descendant, Point& point) const;
    // Positions only, no content mapping.
    Point convertPointFromRoot(std::int32_t x, std::int32_t y) const;
    // A point of other's coordinates into this one's; false when the two are
    // not in one tree.
    bool convertPointFrom(const Component* other, Point& point) const;
    // The part of the bounds that clipping ancestors leave, in own coordinates.
    Rect getVisibleRect() const;

    // ---- Opaque covers and painting ----
    bool isOpaqueCover(const Rect& rect) const;
    // Whether an opaque child above sender (all children when null) hides the rectangle.
    bool isCoveredByOpaqueChild(const Rect& rect, const Component* sender) const;
    // The topmost opaque component whose visible part covers area, within limit.
    Component* findPaintStart(const Rect& area, const Rect& limit);
    // Paints the canvas image's clip rectangle from the paint start up.
    void paintArea(screen2d::Canvas& canvas);
    // For painting the canvas clip rectangle in bands: false when a component
    // the pass would paint there does not paint in bands. Otherwise runs
    // preparePaint on every such component, in paint order, and gives the
    // paint start the bands begin at (null: this component's first).
    bool prepareBandedArea(screen2d::Canvas& canvas, Component*& start);
    // For paintSelf: an opaque component resets the depth under the clip
    // rectangle, when the canvas has a depth buffer.
    static void clearDepthUnderOpaque(const Component& component, screen2d::Canvas& canvas);

private:
    // Walks the components paint would draw, with the same offsets and clip
    // rectangles, calling visit where paint calls paintSelf; stops at the
    // first visit that answers false and then answers false too.
    template <class Visit>
    bool walkPaint(screen2d::Canvas& canvas, Component*& marker, Visit& visit);
    void insertChild(Component* child);
    // Invalidates two rectangles of the parent's coordinates: their union when
    // they overlap, else each non-empty one.
    void invalidatePairInParent(const Rect& a, const Rect& b);
    // The same through invalidateRect, in own coordinates.
    void invalidatePair(const Rect& a, const Rect& b);
    void sendToParent(const Rect& rectInParent);
    Rect getExtentInParent() const { return getExtent().translated(x_, y_); }

    Component* parent_ = nullptr;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t depth_ = 0;
    Rect bounds_;
    bool visible_ = false;
    bool childrenShown_ = true;
    bool hitTestHiddenChildren_ = false;
    bool clipChildren_ = true;
    bool opaque_ = false;
    std::int32_t pendingX_ = 0;
    std::int32_t pendingY_ = 0;
    Rect pendingBounds_;
    bool pendingVisible_ = false;
    bool pendingChildrenShown_ = false;
    std::uint32_t pendingFlags_ = 0;
    std::int32_t refCount_ = 1;
    // Made when first asked for.
    mutable std::shared_ptr<const void> lifeToken_;
    // Set for the whole destructor: releases on the way never delete again.
    bool destroying_ = false;
};

}  // namespace lumo::imagecompo
