/*
 * Sets up the inherited rasteriser from a Settings value and adds calls that place text by the
 * top-left corner of its line box. They shift the baseline away from that corner by the font
 * ascent: y grows by it for horizontal text, and x shrinks by it for vertical text. The calls then
 * pass the result on to TextRasterizer. Calls that take a layout mode swap the rasteriser's line
 * spacing for that one call through a scope guard. Coordinate sums are done in 64 bits and
 * narrowed back with wrap.
 */
#include "toolkit/text/TextRenderer.h"

#include <algorithm>

#include "image/text/FontDesc.h"

namespace lumo::zaf {
namespace {

// Narrows without clamping, so a sum past the 32-bit range wraps; for example 2^31 comes back as
// -2^31.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(v); }

// Puts the layout mode back however the drawing ends.
class LayoutModeScope {
public:
    // Reads the current spacing before overwriting it, so nested scopes unwind to each earlier
    // value in turn.
    LayoutModeScope(image::TextRasterizer& text, std::int32_t mode) : text_(text), saved_(text.getLineSpacing()) {
        text_.setLineSpacing(mode);
    }
    ~LayoutModeScope() { text_.setLineSpacing(saved_); }
    // A copy would restore the saved spacing a second time when it was destroyed.
    LayoutModeScope(const LayoutModeScope&) = delete;
    LayoutModeScope& operator=(const LayoutModeScope&) = delete;

private:
    image::TextRasterizer& text_;
    std::int32_t saved_;
};

}  // namespace

// The base rasteriser is default-built; apply then sets the font, the decorations and both passes.
TextRenderer::TextRenderer(const Settings& settings) { apply(settings); }

TextRenderer::TextRenderer(const Settings& settings, std::unique_ptr<image::FontBackend> backend,
                           image::GlyphCache& cache)
    : TextRasterizer(std::move(backend), cache) {
    apply(settings);
}

// Stores the settings first so getSettings matches what was applied, then sets the font, the
// strikeout and underline, and the offset and blur of the body pass and of the decoration pass, in
// that order.
void TextRenderer::apply(const Settings& s) {
    settings_ = s;
    setFont(s.face, s.height, s.width, s.weight, s.italic, s.fixedPitch, false);
    setStrikeout(s.strikeout);
    setUnderline(s.underline);
    setMainOffset(s.bodyShiftX, s.bodyShiftY);
    setMainEffect(s.bodyBlurWidth, s.bodyBlurHeight, s.bodyBlurScale);
    setSecondOffset(s.decorationShiftX, s.decorationShiftY);
    setSecondEffect(s.decorationBlurWidth, s.decorationBlurHeight, s.decorationBlurScale);
}

bool TextRenderer::isVertical() const { return (getFontDesc().flags & image::kFontFlagVertical) != 0; }

void TextRenderer::setFace(const std::u16string& face) {
    image::FontDesc desc = getFontDesc();
    // Reopening is skipped when the face is unchanged, since setFontDesc would reopen the font.
    if (desc.face == face) return;
    desc.face = face;
    setFontDesc(desc);
}

// Uses the glyph bounds and advance along the writing axis. For example, with bounds.x 1, width 6
// and advance 9 the outputs are 1, 6 and 9 - 6 - 1 = 2. Vertical text uses y, height and the
// vertical advance instead.
void TextRenderer::measureText(char32_t ch, std::int32_t* leftBearing, std::int32_t* inkWidth,
                               std::int32_t* rightBearing) {
    const Rect bounds = getGlyphBounds(ch);
    const bool vertical = isVertical();
    const std::int64_t advance = vertical ? getGlyphAdvanceY(ch) : getGlyphAdvanceX(ch);
    const std::int32_t start = vertical ? bounds.y : bounds.x;
    const std::int32_t extent = vertical ? bounds.height : bounds.width;
    if (leftBearing != nullptr) *leftBearing = start;
    if (inkWidth != nullptr) *inkWidth = extent;
    if (rightBearing != nullptr) *rightBearing = wrap(advance - extent - start);
}

void TextRenderer::drawText(image::ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch) {
    // With ascent 12, a horizontal call at y 10 draws with the baseline at 22, while a vertical
    // call at x 30 draws with the baseline at 18.
    if (isVertical())
        drawGlyph(target, wrap(std::int64_t{x} - getFontAscent()), y, ch);
    else
        drawGlyph(target, x, wrap(std::int64_t{y} + getFontAscent()), ch);
}

void TextRenderer::drawTextWithMode(image::ImageBitmap& target, std::int32_t x, std::int32_t y,
                                    std::u16string_view text, std::int32_t layoutMode) {
    // The guard lives until the function returns, so the spacing is restored after the draw.
    const LayoutModeScope mode(*this, layoutMode);
    if (isVertical())
        TextRasterizer::drawText(target, wrap(std::int64_t{x} - getFontAscent()), y, text, 0, 0);
    else
        TextRasterizer::drawText(target, x, wrap(std::int64_t{y} + getFontAscent()), text, 0, 0);
}

Rect TextRenderer::measureTextWithMode(std::u16string_view text, std::int32_t layoutMode) {
    // Measuring uses the same spacing as drawTextWithMode, so alignment matches what is drawn.
    const LayoutModeScope mode(*this, layoutMode);
    return measureText(text, 0, 0);
}

void TextRenderer::drawAlignedText(image::ImageBitmap& target, const Rect& rect, std::u16string_view text,
                                   std::int32_t layoutMode, std::int32_t alignHorizontal, std::int32_t alignVertical,
                                   std::int32_t dx, std::int32_t dy) {
    const Rect size = measureTextWithMode(text, layoutMode);
    // An empty measure still gets one font height, so an empty caption is placed like one line.
    const std::int64_t height = size.height > 0 ? size.height : getFontHeight();
    // Out-of-range alignments are clamped; for example 5 acts as 2 (end) and -1 as 0 (start).
    const std::int64_t a = std::clamp(alignHorizontal, 0, 2), b = std::clamp(alignVertical, 0, 2);
    // Integer halves truncate toward zero, as the division does for an overflow.
    const std::int32_t x = wrap(std::int64_t{rect.x} + dx + a * (std::int64_t{rect.width} - size.width) / 2);
    const std::int32_t y = wrap(std::int64_t{rect.y} + dy + b * (std::int64_t{rect.height} - height) / 2);
    drawTextWithMode(target, x, y, text, layoutMode);
}

}  // namespace lumo::zaf
