// The shape types of a style sheet.

#include <array>
#include <cstdint>
#include <memory>

#include "toolkit/shapes/CheckedRectShape.h"
#include "toolkit/shapes/CompositeShape.h"
#include "toolkit/shapes/DoubleCircleShape.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/shapes/RoundRectShape.h"
#include "toolkit/shapes/SingleImageShape.h"
#include "toolkit/shapes/TiledImageShape.h"
#include "toolkit/shapes/TriangleInFilledRectShape.h"
#include "toolkit/style/StyleSheetObjectFactory.h"

namespace lumo::zaf {
namespace {

// "color", then the diagonal halves, then each side from its half, and the body.
SideColors readSideColors(const StylePropertyReader& read) {
    SideColors c;
    // Every colour below falls back, directly or through a half, to this base, whose own default
    // is 0xFF000000.
    const image::ColorARGB base = read.color("color", 0xFF000000u);
    const image::ColorARGB leftTop = read.color("color-lt", base);
    const image::ColorARGB rightBottom = read.color("color-rb", base);
    // With only "color" = X and "color-rb" = Y, left, top and body are X while right and bottom
    // are Y.
    c.left = read.color("color-left", leftTop);
    c.top = read.color("color-top", leftTop);
    c.right = read.color("color-right", rightBottom);
    c.bottom = read.color("color-bottom", rightBottom);
    c.body = read.color("color-body", base);
    return c;
}

// "border-width" and the four sides that default to it.
Insets readBorderWidths(const StylePropertyReader& read) {
    // With "border-width" 2 and "border-left-width" 4, the result is {4, 2, 2, 2}.
    const std::int32_t width = read.length("border-width", 1);
    return Insets{read.length("border-left-width", width), read.length("border-top-width", width),
                  read.length("border-right-width", width), read.length("border-bottom-width", width)};
}

// The value must hold exactly shared_ptr<Shape>, because readers compare the held type exactly; a
// shared_ptr to the concrete shape would not be found by shape() or getStyleShape.
template <class T>
void storeShape(StyleValue& value, std::shared_ptr<T> shape) {
    value = std::shared_ptr<Shape>(std::move(shape));
}

bool createSingleImageShape(const StylePropertyReader& read, StyleValue& value) {
    const std::int32_t image = read.image("image");
    // A missing or untranslatable image fails the whole shape.
    if (image == -1) return false;
    const Insets insets = read.insets("inset", Insets{});
    const std::int32_t threshold = read.integer("threshold-opacity", 0);
    const std::int32_t alignX = read.integer("align-x", 0);
    const std::int32_t alignY = read.integer("align-y", 0);
    storeShape(value, std::make_shared<SingleImageShape>(image, insets, threshold, alignX, alignY));
    return true;
}

bool createTiledImageShape(const StylePropertyReader& read, StyleValue& value) {
    // The position of each name fixes the index its image id takes in the array given to
    // TiledImageShape.
    static constexpr const char* kNames[TiledImageShape::kPieceCount] = {
        "image-lt", "image-rt", "image-lb", "image-rb", "image-t", "image-l", "image-r", "image-b", "image-c"};
    std::array<std::int32_t, TiledImageShape::kPieceCount> images{};
    for (int i = 0; i < TiledImageShape::kPieceCount; ++i) {
        images[i] = read.image(kNames[i]);
        // Any one missing piece fails the shape, leaving the earlier ids unused.
        if (images[i] == -1) return false;
    }
    const Insets insets = read.insets("inset", Insets{});
    storeShape(value, std::make_shared<TiledImageShape>(images, insets, read.integer("threshold-opacity", 0)));
    return true;
}

bool createFilledRectShape(const StylePropertyReader& read, StyleValue& value) {
    const SideColors colors = readSideColors(read);
    const Insets borders = readBorderWidths(read);
    // When no "inset" is given, the insets equal the border widths.
    storeShape(value, std::make_shared<FilledRectShape>(colors, read.insets("inset", borders), borders));
    return true;
}

bool createRoundRectShape(const StylePropertyReader& read, StyleValue& value) {
    const SideColors colors = readSideColors(read);
    const std::int32_t width = read.length("border-width", 1);
    const std::int32_t radius = read.length("border-radius", 2);
    // Insets default to the border width on every side: "border-width" 3 gives {3, 3, 3, 3}. Here
    // the border is one width, not per side.
    const Insets insets = read.insets("inset", Insets{width, width, width, width});
    storeShape(value, std::make_shared<RoundRectShape>(colors, insets, width, radius));
    return true;
}

bool createCheckedRectShape(const StylePropertyReader& read, StyleValue& value) {
    const SideColors colors = readSideColors(read);
    // The check colour falls back to "color" and then to the default, never to "color-body".
    const image::ColorARGB check = read.color("color-check", read.color("color", 0xFF000000u));
    const std::int32_t boxSize = read.length("box-size", 0);
    const std::int32_t boxMargin = read.length("box-margin", 0);
    const Insets insets = read.insets("inset", Insets{});
    storeShape(value, std::make_shared<CheckedRectShape>(colors, check, boxSize, boxMargin, insets));
    return true;
}

bool createDoubleCircleShape(const StylePropertyReader& read, StyleValue& value) {
    DoubleCircleShape::Colors colors;
    colors.outerLine = read.color("color-outer-line", 0xFF000000u);
    colors.outerFill = read.color("color-outer-fill", 0xFF000000u);
    colors.innerLine = read.color("color-inner-line", 0xFF000000u);
    colors.innerFill = read.color("color-inner-fill", 0xFF000000u);
    const std::int32_t outer = read.length("outer-radius", 8);
    const std::int32_t inner = read.length("inner-radius", 4);
    const std::int32_t margin = read.length("circle-margin", 4);
    const Insets insets = read.insets("inset", Insets{});
    storeShape(value, std::make_shared<DoubleCircleShape>(colors, outer, inner, margin, insets));
    return true;
}

bool createTriangleInFilledRectShape(const StylePropertyReader& read, StyleValue& value) {
    const SideColors colors = readSideColors(read);
    TriangleInFilledRectShape::Triangle triangle;
    // The triangle colour falls back the same way as the check colour: "color", then the default.
    triangle.color = read.color("color-triangle", read.color("color", 0xFF000000u));
    const Insets borders = readBorderWidths(read);
    triangle.margin = read.length("triangle-margin", 1);
    triangle.width = read.length("triangle-width", 12);
    triangle.height = read.length("triangle-height", 12);
    triangle.direction = read.integer("triangle-dir", 0);
    triangle.alignX = read.integer("triangle-align-x", 1);
    triangle.alignY = read.integer("triangle-align-y", 1);
    // Insets default to the border widths read above.
    const Insets insets = read.insets("inset", borders);
    storeShape(value, std::make_shared<TriangleInFilledRectShape>(colors, insets, borders, triangle));
    return true;
}

bool createCompositeShape(const StylePropertyReader& read, StyleValue& value) {
    // Only values built as shared_ptr<Shape> are accepted, so a nested shape from the factory
    // qualifies and anything else reads as null.
    std::shared_ptr<Shape> bottom = read.shape("bottom-shape", nullptr);
    std::shared_ptr<Shape> top = read.shape("top-shape", nullptr);
    // Both layers are required; either one missing fails the shape.
    if (!bottom || !top) return false;
    storeShape(value, std::make_shared<CompositeShape>(read.insets("inset", Insets{}), std::move(bottom),
                                                       std::move(top)));
    return true;
}

}  // namespace

// emplace keeps an existing entry, so a name already in the map is not replaced.
void addShapeCreators(StyleSheetObjectFactory::CreatorMap& creators) {
    creators.emplace("SingleImageShape", &createSingleImageShape);
    creators.emplace("TiledImageShape", &createTiledImageShape);
    creators.emplace("FilledRectShape", &createFilledRectShape);
    creators.emplace("RoundRectShape", &createRoundRectShape);
    creators.emplace("CheckedRectShape", &createCheckedRectShape);
    creators.emplace("DoubleCircleShape", &createDoubleCircleShape);
    creators.emplace("TriangleInFilledRectShape", &createTriangleInFilledRectShape);
    creators.emplace("CompositeShape", &createCompositeShape);
}

}  // namespace lumo::zaf
