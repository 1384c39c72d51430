#pragma once
// The look of an edit box, shared by every box whose style names it: a shape
// and a text colour for each state (normal, focused, disabled), the font and
// the caret's size. A negative caret width means 3; a negative caret height
// means the font's line height, or 16 without a font.

#include <array>
#include <cstdint>
#include <memory>

#include "image/ColorARGB.h"
#include "toolkit/shapes/Shape.h"
#include "toolkit/text/TextRenderer.h"

namespace lumo::zaf {

struct EditBoxView {
    static constexpr const char* kTypeName = "EditBoxView";
    enum State : int { kNormal = 0, kFocused = 1, kDisabled = 2, kStateCount };

    std::array<std::shared_ptr<Shape>, kStateCount> shapes{};
    std::shared_ptr<TextRenderer> textRenderer;
    std::array<image::ColorARGB, kStateCount> textColor{0xFF000000, 0xFF000000, 0xFF000000};
    std::int32_t caretWidth = 3;
    std::int32_t caretHeight = -1;

    std::int32_t effectiveCaretWidth() const { return caretWidth < 0 ? 3 : caretWidth; }
    std::int32_t effectiveCaretHeight() const {
        if (caretHeight >= 0) return caretHeight;
        return textRenderer ? textRenderer->getFontHeight() : 16;
    }
    void attachShapes() const { zaf::attachShapes(shapes); }
    void detachShapes() const { zaf::detachShapes(shapes); }
};

}  // namespace lumo::zaf
