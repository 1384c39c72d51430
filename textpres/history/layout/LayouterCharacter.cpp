/*
 * Measures one history character for the text layout. Full-width brackets, commas, full stops,
 * middle dots and object characters are narrowed to half an em, with a drawing offset that shifts
 * the glyph within the narrower cell.
 */
#include "textpres/history/layout/LayouterCharacter.h"

#include "screen/textlayout/CharClassTable.h"
#include "screen/textlayout/LineBreakTables.h"
#include "toolkit/text/TextRenderer.h"

namespace tov::msghist::layout {

namespace {

constexpr std::int32_t kDefaultHeight = 16;
constexpr std::int32_t kDefaultAscent = 14;


}  // namespace

LayouterCharacter::LayouterCharacter(char32_t codePoint, lumo::zaf::TextRenderer* renderer,
                                     std::shared_ptr<lumo::textlayout::RubyText> rubyText)
    : renderer_(renderer) {
    code = static_cast<std::int32_t>(codePoint);
    ruby = std::move(rubyText);
    // Control characters below 0x20 and characters without a renderer are not measured.
    if (renderer_ && codePoint >= 0x20) {
        std::int32_t leading = 0, body = 0, trailing = 0;
        renderer_->measureText(codePoint, &leading, &body, &trailing);
        advance = leading + body + trailing;
    }
    // The em is twice the renderer's average character width.
    em = renderer_ ? 2 * renderer_->getAverageCharWidth() : kDefaultHeight;
    ascent = renderer_ ? renderer_->getFontAscent() : kDefaultAscent;
    height = renderer_ ? renderer_->getFontHeight() : kDefaultHeight;
    // Code points up to 0xFF keep their measured advance.
    if (codePoint <= 0xFF) return;
    using namespace lumo::textlayout;
    const int cls = CharClassTable::instance().getClass(codePoint);
    if (cls == kClassOpeningBracket) {
        // Example: em 32 and a measured advance of 32 give an offset of -16 and an advance of 16.
        glyphOffset_ = em / 2 - advance;
        advance = em / 2;
    } else if (cls == kClassClosingBracket || (cls >= kClassComma && cls <= kClassIdeographicFullStop)) {
        advance = em / 2;
    } else if (cls == kClassMiddleDot || cls == kClassObject) {
        // Example: em 32 and advance 32 give an offset of -8, which centres the 32-pixel glyph on
        // the 16-pixel cell.
        glyphOffset_ = em * 3 / 4 - advance;
        advance = em / 2;
    }
}

}  // namespace tov::msghist::layout
