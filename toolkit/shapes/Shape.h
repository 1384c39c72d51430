#pragma once
// The drawable look of a widget: a background, a button's look in one state,
// the track or thumb of a slider. Shapes are built once from the style sheet
// and shared by every component that shows them, so a shape keeps no state
// per user; only the image shapes count their users, to hold their images
// while anybody shows them.
//
// Rectangles and points are drawing coordinates of the canvas. Opacity is
// 0..255 and scales the alpha of what the shape draws.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "toolkit/shapes/Insets.h"

namespace lumo::zaf {

class Shape {
public:
    Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    virtual ~Shape() = default;

    // A user starts and stops showing the shape; calls are balanced per user.
    virtual void attach() {}
    virtual void detach() {}
    virtual void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) = 0;
    // Whether the point hits the shape drawn in the rectangle.
    virtual bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) = 0;
    virtual std::int32_t getMinWidth() = 0;
    virtual std::int32_t getMinHeight() = 0;
    // kUnbounded when there is no limit.
    virtual std::int32_t getMaxWidth() = 0;
    virtual std::int32_t getMaxHeight() = 0;
    virtual Insets getInsets() = 0;
};

// The colour with its alpha scaled by opacity / 255 (opacity cut to 0..255).
inline image::ColorARGB scaleAlpha(image::ColorARGB color, std::int32_t opacity) {
    const std::uint32_t o = opacity < 0 ? 0u : opacity > 255 ? 255u : static_cast<std::uint32_t>(opacity);
    return (color & 0x00FFFFFFu) | ((color >> 24) * o / 255u) << 24;
}

inline bool hasAlpha(image::ColorARGB color) { return (color >> 24) != 0; }

// A view's shapes start or stop being shown: each present one, once for
// every state it serves.
template <class Shapes>
void attachShapes(const Shapes& shapes) {
    for (const auto& shape : shapes)
        if (shape) shape->attach();
}
template <class Shapes>
void detachShapes(const Shapes& shapes) {
    for (const auto& shape : shapes)
        if (shape) shape->detach();
}

}  // namespace lumo::zaf
