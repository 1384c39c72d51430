/*
 * Keeps an image of the root's children up to date. compose takes the union of the children's
 * extents as the content bounds and asks isContentCovered whether alpha is needed. It reuses the
 * cached image only while both its drawing bounds and its type still fit; otherwise it makes a new
 * image and marks all of the content dirty. It then repaints only the dirty area, each root child
 * at its own position, and empties the dirty area. setLayer drops the canvas, so the next compose
 * rebuilds everything.
 */
#include "screen/compo/ComponentCompositor.h"

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace lumo::imagecompo {

ComponentCompositor::ComponentCompositor() = default;

ComponentCompositor::~ComponentCompositor() = default;

void ComponentCompositor::setLayer(Component* root) {
    root_ = root;
    // Without a canvas, compose runs even when nothing has been marked dirty, so this forces a
    // full rebuild.
    canvas_.reset();
    contentBounds_ = Rect{};
    dirtyArea_ = Rect{};
}

// dirtyArea_ only grows, as the union of every rectangle, until compose empties it.
void ComponentCompositor::addDirtyRect(const Rect& rect) { uniteRects(dirtyArea_, dirtyArea_, rect); }

Rect ComponentCompositor::computeContentBounds() const {
    Rect bounds;
    for (const Component* child : root_->getChildren()) {
        uniteRects(bounds, bounds, child->getExtent().translated(child->getX(), child->getY()));
    }
    return bounds;
}

bool ComponentCompositor::isContentCovered() const {
    const auto& children = root_->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Component* child = *it;
        // contentBounds_ is in root coordinates and is moved into each child's own coordinates.
        // Each child is tested alone, topmost first, so the content counts as covered only when
        // one child covers all of it.
        if (child->isOpaqueCover(contentBounds_.translated(-std::int64_t{child->getX()}, -std::int64_t{child->getY()}))) {
            return true;
        }
    }
    return false;
}

void ComponentCompositor::compose() {
    if (!root_ || (dirtyArea_.isEmpty() && canvas_)) return;

    contentBounds_ = computeContentBounds();
    const bool needsAlpha = !isContentCovered();

    image::ImageBitmap* image = canvas_ ? canvas_->getImage() : nullptr;
    // The cached image is kept only when its drawing bounds still equal the content bounds and it
    // is the BARGB type exactly when alpha is needed.
    const bool reuse = image && image->getDrawingBounds() == contentBounds_ &&
                       (image->getType() == image::kImageTypeBARGB) == needsAlpha;
    if (reuse) {
        // Fills the dirty area with 0 before repainting, so that pixels of the previous frame do
        // not show through transparent parts.
        if (needsAlpha) image->setRect(dirtyArea_.x, dirtyArea_.y, dirtyArea_.width, dirtyArea_.height, 0);
    } else {
        std::shared_ptr<image::ImageBitmap> made;
        if (!contentBounds_.isEmpty()) {
            if (needsAlpha) {
                made = image::ImageBARGB::create(contentBounds_.width, contentBounds_.height, true);
            } else {
                made = image::ImageBRGB::create(contentBounds_.width, contentBounds_.height, 1, true);
            }
        }
        if (!made) {
            // Nothing to show, or no memory for it: an empty image keeps the
            // canvas defined and draws nothing.
            made = image::ImageBARGB::create(0, 0, true);
        }
        // Shifts the origin so that image coordinates equal root coordinates. For example, content
        // bounds at (10, 20) put root point (10, 20) at pixel (0, 0).
        if (made) made->setOffset(-contentBounds_.x, -contentBounds_.y);
        canvas_ = std::make_shared<screen2d::Canvas>(made);
        image = made.get();
        // A new image has no pixels yet, so all of the content is repainted.
        dirtyArea_ = contentBounds_;
    }

    if (image && !dirtyArea_.isEmpty()) {
        // Each composition is a frame of its own: depth-tested children start
        // from a cleared buffer, not from the depths of the last one.
        canvas_->setDepthCleared(false);
        const Rect savedClip = image->getClipRect();
        Rect clip;
        // The dirty area moves into pixel coordinates and is cut to the existing clip. With offset
        // (-10, -20), dirty (15, 25, 5, 5) becomes (5, 5, 5, 5).
        intersectRects(clip, dirtyArea_.translated(image->getOffsetX(), image->getOffsetY()), savedClip);
        image->setClipRect(clip);
        const std::int32_t offsetX = image->getOffsetX();
        const std::int32_t offsetY = image->getOffsetY();
        // By index, each child held while it paints: painting may change the tree.
        for (std::size_t i = 0; i < root_->getChildCount(); ++i) {
            Component* child = root_->getChild(i);
            child->addRef();
            image->setOffset(saturateToInt32(std::int64_t{offsetX} + child->getX()),
                             saturateToInt32(std::int64_t{offsetY} + child->getY()));
            // A null marker paints each child at once; no paint start is searched for here, unlike
            // paintArea.
            Component* marker = nullptr;
            child->paint(*canvas_, marker);
            image->setOffset(offsetX, offsetY);
            child->release();
        }
        image->setClipRect(savedClip);
    }
    dirtyArea_ = Rect{};
}

}  // namespace lumo::imagecompo
