#pragma once
// One character of the message history as the text layout places it,
// measured with the renderer that will draw it. Full-width punctuation
// (brackets, commas, full stops, middle dots, colons) takes half an em, so
// the history reads tighter than the text windows did.

#include <cstdint>
#include <memory>

#include "screen/textlayout/Inline.h"

namespace lumo::zaf {
class TextRenderer;
}

namespace tov::msghist::layout {

class LayouterCharacter : public lumo::textlayout::Inline {
public:
    // Without a renderer the metrics are those of a 16-pixel font: em 16,
    // ascent 14, height 16, and no advance.
    LayouterCharacter(char32_t code, lumo::zaf::TextRenderer* renderer,
                      std::shared_ptr<lumo::textlayout::RubyText> ruby = nullptr);

    char32_t codePoint() const { return static_cast<char32_t>(code); }
    lumo::zaf::TextRenderer* renderer() const { return renderer_; }
    // Added to the laid-out position along the line when the glyph is drawn.
    std::int32_t glyphOffset() const { return glyphOffset_; }

private:
    lumo::zaf::TextRenderer* renderer_;
    std::int32_t glyphOffset_ = 0;
};

}  // namespace tov::msghist::layout
