#pragma once
// Renders a private component tree into a cached image, so that the tree can
// be shown as one image (by an image-draw component, say). The owner unites
// the rectangles its tree invalidates into the dirty area and calls compose
// just before the image is sampled: only the dirty area is repainted, the
// image is kept while the content bounds stay, and it is 24-bit whenever
// opaque components cover all of the content, 32-bit with alpha otherwise.

#include <memory>

#include "image/Rect.h"

namespace lumo::screen2d {
class Canvas;
}

namespace lumo::imagecompo {

class Component;

class ComponentCompositor {
public:
    ComponentCompositor();
    ComponentCompositor(const ComponentCompositor&) = delete;
    ComponentCompositor& operator=(const ComponentCompositor&) = delete;
    virtual ~ComponentCompositor();

    // Binds the compositor to a tree (not owned; null unbinds) and drops the
    // cached image.
    void setLayer(Component* root);
    Component* getLayer() const { return root_; }

    // Brings the cached image up to date. Afterwards the canvas's image holds
    // the root's children, placed by its drawing offset so that image
    // coordinates equal root coordinates.
    void compose();

    // A rectangle of root coordinates to repaint at the next composition.
    void addDirtyRect(const Rect& rect);
    const Rect& getDirtyArea() const { return dirtyArea_; }

    const std::shared_ptr<screen2d::Canvas>& getCanvas() const { return canvas_; }
    const Rect& getContentBounds() const { return contentBounds_; }

private:
    Rect computeContentBounds() const;
    bool isContentCovered() const;

    Component* root_ = nullptr;
    Rect contentBounds_;
    std::shared_ptr<screen2d::Canvas> canvas_;
    Rect dirtyArea_;
};

}  // namespace lumo::imagecompo
