#pragma once
// Draws and measures short multi-line strings in one text style: a font, a
// body pass and a decoration pass painted first under it (shadows, glows),
// each with its own colour, blur and offset; optional underline and
// strike-out bars; spacing between lines and characters; and anchors that
// align the block and each line about the position given. Lines break only
// at line feeds, never by width. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "image/text/Font.h"

namespace lumo::image {

class TextRasterizer {
public:
    // Glyphs from FreeType through the process-wide cache.
    TextRasterizer();
    explicit TextRasterizer(std::unique_ptr<FontBackend> backend, GlyphCache& cache = GlyphCache::instance());

    // Face, width, size, weight and flags of desc (its blur is not used). On
    // failure the old values are kept and nothing is drawn or measured until
    // a later call succeeds.
    bool setFontDesc(const FontDesc& desc);
    bool setFont(const std::u16string& face, std::int32_t size, std::int32_t width, std::int32_t weight, bool italic,
                 bool fixedPitch, bool vertical);

    void setUnderline(bool on) { underline_ = on; }
    void setStrikeout(bool on) { strikeout_ = on; }
    void setColor(ColorARGB argb) { body_.color = argb; }
    void setMainEffect(std::int32_t x, std::int32_t y, std::int32_t divisor) { body_.blur = {x, y, divisor}; }
    void setMainOffset(std::int32_t dx, std::int32_t dy) { body_.offsetX = dx, body_.offsetY = dy; }
    void setSecondColor(ColorARGB argb) { decor_.color = argb; }
    ColorARGB getColor() const { return body_.color; }
    ColorARGB getSecondColor() const { return decor_.color; }
    void setSecondEffect(std::int32_t x, std::int32_t y, std::int32_t divisor) { decor_.blur = {x, y, divisor}; }
    void setSecondOffset(std::int32_t dx, std::int32_t dy) { decor_.offsetX = dx, decor_.offsetY = dy; }
    void setLineSpacing(std::int32_t pixels) { lineSpacing_ = pixels; }
    void setCharSpacing(std::int32_t pixels) { charSpacing_ = pixels; }
    std::int32_t getLineSpacing() const { return lineSpacing_; }
    std::int32_t getCharSpacing() const { return charSpacing_; }
    bool isUnderline() const { return underline_; }
    bool isStrikeout() const { return strikeout_; }
    // Effects as (x, y, divisor), offsets as (dx, dy).
    std::array<std::int32_t, 3> getMainEffect() const { return body_.blur.values(); }
    std::array<std::int32_t, 2> getMainOffset() const { return {body_.offsetX, body_.offsetY}; }
    std::array<std::int32_t, 3> getSecondEffect() const { return decor_.blur.values(); }
    std::array<std::int32_t, 2> getSecondOffset() const { return {decor_.offsetX, decor_.offsetY}; }

    std::int32_t getFontHeight() const { return font_.getHeight(); }
    std::int32_t getFontAscent() const { return font_.getAscent(); }
    std::int32_t getFontDescent() const { return font_.getDescent(); }
    std::int32_t getAverageCharWidth() const { return font_.getAverageCharWidth(); }
    // The face, width, size, weight and flags in use.
    const FontDesc& getFontDesc() const { return desc_; }
    // The pen's step after one character; 0 when the font has no glyph for it.
    std::int32_t getGlyphAdvanceX(char32_t ch) { return font_.getGlyphAdvanceX(ch); }
    std::int32_t getGlyphAdvanceY(char32_t ch) { return font_.getGlyphAdvanceY(ch); }

    // Anchors: 0 start, 1 centre, 2 end; the block anchor moves the block
    // across the lines, the line anchor each line along itself. (x, y) is the
    // pen on the baseline at the start of the first line before the anchors.
    // The text ends at its end or at a NUL.
    Rect measureText(std::u16string_view text, std::int32_t blockAnchor, std::int32_t lineAnchor);
    Rect measureInk(std::u16string_view text, std::int32_t blockAnchor, std::int32_t lineAnchor);
    void drawText(ImageBitmap& target, std::int32_t x, std::int32_t y, std::u16string_view text,
                  std::int32_t blockAnchor, std::int32_t lineAnchor);
    Rect getGlyphBounds(char32_t ch);
    Rect drawGlyph(ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch);

private:
    struct Blur {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t divisor = 1;
        std::array<std::int32_t, 3> values() const { return {x, y, divisor}; }
    };
    struct Pass {
        ColorARGB color = 0;
        Blur blur;
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        bool on() const { return (color >> 24) != 0; }
    };

    Rect inkOfPass(const Pass& pass, const Rect& ink) const;
    Rect glyphBoundsOfPass(const Pass& pass, char32_t ch);
    Rect drawGlyphPass(const Pass& pass, ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch);
    void paintPass(const Pass& pass, ImageBitmap& target, std::int32_t x, std::int32_t y, std::u16string_view text,
                   std::int32_t blockAnchor, std::int32_t lineAnchor);

    Font font_;
    FontDesc desc_;  // blur fields unused
    bool underline_ = false;
    bool strikeout_ = false;
    Pass body_;
    Pass decor_;
    std::int32_t lineSpacing_ = 2;
    std::int32_t charSpacing_ = 0;
};

}  // namespace lumo::image
