#pragma once
// The look of a button, shared by every button whose style names it: for
// each look state a shape, the caption colour and the offsets of icon and
// caption, and for all of them the caption's font and alignment.

#include <array>
#include <cstdint>
#include <memory>

#include "image/ColorARGB.h"
#include "toolkit/shapes/Shape.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ButtonModel.h"

namespace lumo::zaf {

struct ButtonView {
    static constexpr const char* kTypeName = "ButtonView";
    template <class T>
    using PerLook = std::array<T, ButtonModel::kLookCount>;

    PerLook<std::shared_ptr<Shape>> shapes{};
    std::shared_ptr<TextRenderer> textRenderer;
    // 0 left, 1 centre, 2 right; 0 top, 1 centre, 2 bottom.
    std::int32_t alignHorizontal = 0;
    std::int32_t alignVertical = 1;
    PerLook<std::int32_t> textLeft{};
    PerLook<std::int32_t> textTop{};
    PerLook<image::ColorARGB> textColor{};

    void attachShapes() const { zaf::attachShapes(shapes); }
    void detachShapes() const { zaf::detachShapes(shapes); }
};

}  // namespace lumo::zaf
