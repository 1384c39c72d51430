/*
 * Builds a character from a font: it takes the font's metrics, renders one glyph image per visible
 * layer under that layer's glyph effect, measures the advance from ink extent plus both bearings,
 * and unites the layers' offset glyph rectangles into its box. Full-width punctuation is then
 * narrowed to half an em. Drawing paints one layer per pass, C first and A last, at the pen point
 * moved by the shift and the layer's offset.
 */
#include "textpres/textarea/Character.h"

#include "screen/textlayout/CharClassTable.h"

namespace tov::textarealayer {
namespace {

// A layer's offset along and across the line as canvas x and y: in vertical
// text along runs down and across runs to the left.
std::int32_t offsetX(const CharAtr::Layer& layer, bool vertical) {
    // Example: an offset of {2, 3} in vertical text gives x -3 and y 2; in horizontal text x 2 and
    // y 3.
    return vertical ? -layer.offset[1] : layer.offset[0];
}
std::int32_t offsetY(const CharAtr::Layer& layer, bool vertical) {
    return vertical ? layer.offset[0] : layer.offset[1];
}

}  // namespace

Character::Character(std::int32_t code, lumo::image::Font& font, std::shared_ptr<const CharAtr> atr,
                     std::int32_t mode, lumo::Rect* dirty)
    : Inline(dirty, (font.getDesc().flags & lumo::image::kFontFlagVertical) != 0), charAtr_(std::move(atr)) {
    // The em used for half-width fitting is twice the font's average character width.
    em = 2 * font.getAverageCharWidth();
    ascent = font.getAscent();
    height = font.getHeight();
    this->code = code;
    verticalAlign = mode;
    // Control codes keep the metrics but get no glyphs, advance or box.
    if (code <= 31) return;
    const char32_t ch = static_cast<char32_t>(code);
    for (int layer = kLayerA; layer <= kLayerC; ++layer) {
        const CharAtr::Layer& look = layerOf(layer);
        if (!look.isVisible()) continue;
        // The effect must be set before selecting, since the glyph image is rendered under the
        // current effect.
        font.setGlyphEffect(look.effect[0], look.effect[1], look.effect[2]);
        if (font.selectGlyph(ch)) glyphs_[layer] = font.getGlyphImage();
    }
    // Selected again to measure; if the font lacks the glyph, advance and box stay as they were.
    if (!font.selectGlyph(ch)) return;
    advance = font.getGlyphInkExtent() + font.getGlyphLeadingBearing() + font.getGlyphTrailingBearing();
    for (int layer = kLayerA; layer <= kLayerC; ++layer) {
        const std::shared_ptr<const lumo::image::ImageBS>& glyph = glyphs_[layer];
        if (!glyph) continue;
        const CharAtr::Layer& look = layerOf(layer);
        const lumo::Rect r =
            glyph->getDrawingBounds().translated(offsetX(look, isVertical()), offsetY(look, isVertical()));
        // box_ grows by each layer's rectangle moved by its offset, so shadows and outlines widen
        // the bounds.
        lumo::uniteRects(box_, box_, r);
    }
    applyHalfWidth(code, em, advance, shift_);
}

const CharAtr::Layer& Character::layerOf(int layer) const {
    return layer == kLayerA ? charAtr_->a : layer == kLayerB ? charAtr_->b : charAtr_->c;
}

lumo::Rect Character::shifted(const lumo::Rect& r) const {
    return isVertical() ? r.translated(0, shift_) : r.translated(shift_, 0);
}

// Example with em 32 and advance 30: the first case gives shift 16 - 30 = -14 and advance 16; the
// third gives shift 24 - 30 = -6 and advance 16.
void Character::applyHalfWidth(std::int32_t code, std::int32_t em, std::int32_t& advance, std::int32_t& shift) {
    if (code <= 0xFF) return;
    switch (lumo::textlayout::CharClassTable::instance().getClass(static_cast<char32_t>(code))) {
        case 1:
            shift = em / 2 - advance;
            advance = em / 2;
            break;
        case 2:
        case 7:
        case 8:
        case 9:
        case 10:
            advance = em / 2;
            break;
        case 6:
        case 11:
            shift = 3 * em / 4 - advance;
            advance = em / 2;
            break;
        default:
            break;
    }
}

void Character::draw(lumo::image::ImageBitmap& canvas, std::int32_t x, std::int32_t y, int pass) const {
    // Any pass outside 0 to 2 draws nothing.
    if (pass < 0 || pass > 2) return;
    // Pass 0 draws layer C and pass 2 layer A, so A ends on top.
    const int layer = kLayerC - pass;
    const std::shared_ptr<const lumo::image::ImageBS>& glyph = glyphs_[layer];
    const CharAtr::Layer& look = layerOf(layer);
    if (!glyph || !look.isVisible()) return;
    // The shift runs along the line: x in horizontal text, y in vertical text.
    const std::int64_t penX = std::int64_t{x} + (isVertical() ? 0 : shift_);
    const std::int64_t penY = std::int64_t{y} + (isVertical() ? shift_ : 0);
    const lumo::Rect whole = glyph->getDrawingBounds();
    // Subtracting the glyph's own offset places the glyph's origin at the pen point plus the
    // layer's offset.
    canvas.fillMasked(lumo::saturateToInt32(penX + offsetX(look, isVertical()) - glyph->getOffsetX()),
                      lumo::saturateToInt32(penY + offsetY(look, isVertical()) - glyph->getOffsetY()), whole.x,
                      whole.y, whole.width, whole.height, lumo::image::ColorARGB{look.color}, glyph.get());
}

}  // namespace tov::textarealayer
