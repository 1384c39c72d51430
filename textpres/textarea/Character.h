#pragma once
// One character of a text area with its glyphs rendered once, when it is
// made: up to three coverage images (glyph layers A, B and C of its CharAtr),
// each rendered under the layer's glyph effect and drawn in the layer's
// colour at the layer's offset.

#include <array>
#include <cstdint>
#include <memory>

#include "image/ImageBS.h"
#include "image/text/Font.h"
#include "textpres/textarea/CharAtr.h"
#include "textpres/textarea/Inline.h"

namespace tov::textarealayer {

class Character final : public Inline {
public:
    // Layer indexes of glyphs(): A, B, C.
    static constexpr int kLayerA = 0;
    static constexpr int kLayerB = 1;
    static constexpr int kLayerC = 2;

    // Measures the code with the font (which the caller opened from atr) and
    // renders the glyph of every layer whose colour has alpha. Codes up to 31
    // have no glyphs and no extent; a code the font lacks gets advance 0. The
    // font's glyph effect is left at the last layer's.
    Character(std::int32_t code, lumo::image::Font& font, std::shared_ptr<const CharAtr> atr, std::int32_t mode,
              lumo::Rect* dirty);

    void draw(lumo::image::ImageBitmap& canvas, std::int32_t x, std::int32_t y, int pass) const override;
    lumo::Rect getBounds() const override { return atPen(shifted(box_), *this); }

    const std::shared_ptr<const CharAtr>& charAtr() const { return charAtr_; }
    const std::shared_ptr<const lumo::image::ImageBS>& glyph(int layer) const { return glyphs_[layer]; }
    // The union of the glyph rectangles, relative to the pen point, before
    // the shift.
    const lumo::Rect& box() const { return box_; }
    std::int32_t shift() const { return shift_; }

    // Half-width fitting of full-width punctuation (codes above U+00FF) by
    // their line-break class: opening brackets keep their ink at the end of a
    // half cell, closing brackets, commas and full stops at its start, middle
    // dots, colons and semicolons in its middle.
    static void applyHalfWidth(std::int32_t code, std::int32_t em, std::int32_t& advance, std::int32_t& shift);

private:
    const CharAtr::Layer& layerOf(int layer) const;
    // The rectangle moved by the shift along the line.
    lumo::Rect shifted(const lumo::Rect& r) const;

    std::shared_ptr<const CharAtr> charAtr_;
    std::array<std::shared_ptr<const lumo::image::ImageBS>, 3> glyphs_;
    lumo::Rect box_;
    std::int32_t shift_ = 0;
};

}  // namespace tov::textarealayer
