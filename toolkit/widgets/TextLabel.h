#pragma once
// A passive text: one string in the style's font, colour, alignment and line
// spacing, drawn inside the padding. Clicks pass through it to what lies
// below, and it never takes a key.

#include <cstdint>
#include <memory>
#include <string>

#include "image/ColorARGB.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {

class TextLabel : public UIComponentWithBG {
public:
    static constexpr const char* kTypeName = "TextLabel";

    TextLabel(imagecompo::Component* parent, std::string id, std::string styleClass);

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    Size getPreferredSize() override;
    bool key(const imagecompo::KeyEvent&) override { return false; }

    void setText(std::u16string text);
    const std::u16string& getText() const { return text_; }
    // Takes effect at the next painting.
    void setTextRenderer(std::shared_ptr<TextRenderer> renderer) { renderer_ = std::move(renderer); }
    // Shared with every widget of the same style; may be null.
    const std::shared_ptr<TextRenderer>& getTextRenderer() const { return renderer_; }
    image::ColorARGB getTextColor() const { return color_; }
    std::int32_t getLineSpacing() const { return lineSpacing_; }

private:
    std::shared_ptr<TextRenderer> renderer_;
    image::ColorARGB color_ = 0xFF000000;
    std::u16string text_;
    std::int32_t alignHorizontal_ = 0;
    std::int32_t alignVertical_ = 0;
    std::int32_t lineSpacing_ = 2;
};

}  // namespace lumo::zaf
