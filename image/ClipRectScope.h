#pragma once
// Narrows an image's clip rectangle for as long as the scope lives: the clip
// becomes its intersection with the given rectangle (raw coordinates, as the
// clip itself), and the previous clip comes back when the scope ends. Scopes
// nest; an empty intersection lets nothing be drawn.

#include "image/Image.h"
#include "image/Rect.h"

namespace lumo::image {

class ClipRectScope {
public:
    ClipRectScope(Image& image, const Rect& rect) : image_(image), saved_(image.getClipRect()) {
        Rect narrowed;
        intersectRects(narrowed, saved_, rect);
        if (narrowed.isEmpty()) narrowed = Rect{saved_.x, saved_.y, 0, 0};
        image_.setClipRect(narrowed);
    }
    ~ClipRectScope() { image_.setClipRect(saved_); }
    ClipRectScope(const ClipRectScope&) = delete;
    ClipRectScope& operator=(const ClipRectScope&) = delete;

private:
    Image& image_;
    Rect saved_;
};

}  // namespace lumo::image
