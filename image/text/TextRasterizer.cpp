/*
 * Lays out, measures and paints text through one shared Font. TextLayout walks the string line by
 * line and glyph by glyph, applies the block and line anchors, and calls hooks that each subclass
 * fills in. TextMeasurerForLayout collects the line boxes from ascent and height.
 * TextMeasurerForPaint collects unblurred glyph ink and bars at the origin. TextPainter draws
 * glyph images and bars into a bitmap. TextRasterizer runs the decoration pass before the body
 * pass, each with its own offset and blur, and unites their results. Because the Font holds the
 * selected glyph and the glyph effect, the effect is set before any glyph of a pass is selected.
 */
#include "image/text/TextRasterizer.h"

#include <algorithm>
#include <climits>

#include "platform/text/TextEncoding.h"

namespace lumo::image {
namespace {

// Positions wrap like the 32-bit arithmetic they stand for; the products and
// sums are formed in 64 bits and the conversion back is modular.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(v); }

// How far an anchor moves the block or a line: -(extent x anchor / 2),
// truncating toward zero. Any int32 may come as an anchor, and an extent of
// many lines or characters with large spacings passes 32 bits, so the
// product is formed exactly in 128 bits before it wraps like a position.
std::int32_t anchorShift(std::int64_t extent, std::int32_t anchor) {
    // The __extension__ keeps pedantic builds quiet about __int128. For example, extent 40 gives a
    // shift of -20 with anchor 1 and -40 with anchor 2, and extent 41 with anchor 1 gives -20
    // because the division truncates toward zero.
    __extension__ using Wide = __int128;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(-(Wide{extent} * anchor / 2)));
}

// Walks one string line by line and glyph by glyph, calling the hooks that
// measuring and painting fill in.
class TextLayout {
public:
    // end_ stops at the first NUL or at the view's end; find returns npos when there is no NUL,
    // and min then picks the size.
    TextLayout(Font& font, std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t lineSpacing,
               std::int32_t charSpacing, std::int32_t blockAnchor, std::int32_t lineAnchor)
        : font_(font),
          begin_(text.data()),
          end_(text.data() + std::min(text.find(u'\0'), text.size())),
          lineSpacing_(lineSpacing),
          charSpacing_(charSpacing),
          blockAnchor_(blockAnchor),
          lineAnchor_(lineAnchor),
          vertical_((font.getDesc().flags & kFontFlagVertical) != 0) {
        // (lx_, ly_) is the step from one line to the next: down in horizontal writing, leftward
        // in vertical writing. (cx_, cy_) is the pen's step along a line: rightward, or downward
        // in vertical writing.
        lx_ = vertical_ ? -1 : 0;
        ly_ = vertical_ ? 0 : 1;
        cx_ = vertical_ ? 0 : 1;
        cy_ = vertical_ ? 1 : 0;
        lineX_ = penX_ = x;
        lineY_ = penY_ = y;
    }
    virtual ~TextLayout() = default;

    void run() {
        const std::int32_t h = font_.getHeight();
        if (blockAnchor_ != 0) {
            // blockHeight minus one line height is the distance from the first baseline to the
            // last. For 3 lines of height 16 with spacing 2, that is 52 - 16 = 36, so anchor 1
            // moves the first line up by 18 (in vertical writing, right by 18).
            const std::int64_t shift = anchorShift(blockHeight() - h, blockAnchor_);
            lineX_ = wrap(lineX_ + shift * lx_);
            lineY_ = wrap(lineY_ + shift * ly_);
        }
        onBegin();
        const char16_t* cursor = begin_;
        // peek decodes from a copy, so the cursor stays put. The loop ends when only a final line
        // feed is left, while an empty line in the middle still starts a line and advances.
        while (peek(cursor) != 0) {
            if (lineAnchor_ != 0) {
                // lineWidth selects glyphs on the shared Font, so it runs before onLineBegin, and
                // the glyph loop below selects each glyph again.
                const std::int64_t shift = anchorShift(lineWidth(cursor), lineAnchor_);
                penX_ = wrap(lineX_ + shift * cx_);
                penY_ = wrap(lineY_ + shift * cy_);
            } else {
                penX_ = lineX_;
                penY_ = lineY_;
            }
            onLineBegin();
            for (;;) {
                ch_ = text::decodeUtf16(cursor, end_);
                if (ch_ == 0 || ch_ == 10) break;
                // A character the font has no glyph for is dropped entirely: no hook runs, and
                // neither the pen nor the character spacing moves.
                if (!font_.selectGlyph(ch_)) continue;
                onGlyph();
                // Character spacing follows every glyph, the last included, while lineWidth
                // removes one spacing. Two glyphs of extent 10 with spacing 3 move the pen 26, but
                // the line measures 23, so anchor 1 shifts the line by -11.
                const std::int64_t a = std::int64_t{font_.getGlyphLeadingBearing()} + font_.getGlyphInkExtent() +
                                       font_.getGlyphTrailingBearing() + charSpacing_;
                penX_ = wrap(penX_ + a * cx_);
                penY_ = wrap(penY_ + a * cy_);
            }
            onLineEnd();
            // Lines step by the font height plus the line spacing, the same step blockHeight
            // assumes.
            const std::int64_t step = std::int64_t{h} + lineSpacing_;
            lineX_ = wrap(lineX_ + step * lx_);
            lineY_ = wrap(lineY_ + step * ly_);
        }
        onEnd();
    }

protected:
    virtual void onBegin() {}
    virtual void onLineBegin() {}
    virtual void onGlyph() {}
    virtual void onLineEnd() {}
    virtual void onEnd() {}

    Font& font_;
    bool vertical() const { return vertical_; }
    std::int32_t lx_, ly_, cx_, cy_;
    std::int32_t lineX_, lineY_;
    std::int32_t penX_, penY_;
    char32_t ch_ = 0;

private:
    char32_t peek(const char16_t* cursor) const { return text::decodeUtf16(cursor, end_); }

    // The lines the run visits: a final line feed opens no line.
    std::int64_t blockHeight() const {
        std::int64_t lines = 0;
        const char16_t* cursor = begin_;
        while (peek(cursor) != 0) {
            ++lines;
            char32_t c;
            do c = text::decodeUtf16(cursor, end_);
            while (c != 0 && c != 10);
        }
        if (lines == 0) return 0;
        return lines * font_.getHeight() + (lines - 1) * lineSpacing_;
    }

    // Takes the cursor by value, so the run's cursor is unchanged. A line with no drawable glyph
    // measures 0 rather than minus one spacing.
    std::int64_t lineWidth(const char16_t* cursor) {
        std::int64_t width = 0;
        bool counted = false;
        for (;;) {
            const char32_t c = text::decodeUtf16(cursor, end_);
            if (c == 0 || c == 10) break;
            if (!font_.selectGlyph(c)) continue;
            width += std::int64_t{font_.getGlyphLeadingBearing()} + font_.getGlyphInkExtent() +
                     font_.getGlyphTrailingBearing() + charSpacing_;
            counted = true;
        }
        return counted ? width - charSpacing_ : 0;
    }

    const char16_t* begin_;
    const char16_t* end_;
    std::int32_t lineSpacing_;
    std::int32_t charSpacing_;
    std::int32_t blockAnchor_;
    std::int32_t lineAnchor_;
    bool vertical_;
};

class TextMeasurerForLayout : public TextLayout {
public:
    using TextLayout::TextLayout;

    // Bounds are strict, so a box with zero extent becomes an empty Rect. For example, text made
    // only of empty lines in horizontal writing adds the same x at each line's start and end,
    // giving zero width.
    Rect result() const {
        if (minX_ < maxX_ && minY_ < maxY_)
            return Rect{minX_, minY_, wrap(std::int64_t{maxX_} - minX_), wrap(std::int64_t{maxY_} - minY_)};
        return Rect{};
    }

protected:
    // Adds the corner on the ascent side at the line's start: above the baseline in horizontal
    // writing, right of it in vertical writing. Together with onLineEnd's corner on the descent
    // side, this spans every line whatever its anchor shift.
    void onLineBegin() override {
        const std::int64_t a = font_.getAscent();
        add(wrap(penX_ - a * lx_), wrap(penY_ - a * ly_));
    }
    void onLineEnd() override {
        const std::int64_t d = std::int64_t{font_.getHeight()} - font_.getAscent();
        add(wrap(penX_ + d * lx_), wrap(penY_ + d * ly_));
    }

private:
    void add(std::int32_t x, std::int32_t y) {
        minX_ = std::min(minX_, x);
        minY_ = std::min(minY_, y);
        maxX_ = std::max(maxX_, x);
        maxY_ = std::max(maxY_, y);
    }

    std::int32_t minX_ = INT32_MAX, minY_ = INT32_MAX;
    std::int32_t maxX_ = INT32_MIN, maxY_ = INT32_MIN;
};

// What the painting passes share: the line's start and its bars.
class TextPainterBase {
protected:
    TextPainterBase(bool underline, bool strikeout) : underline_(underline), strikeout_(strikeout) {}

    // The bar of a line from its start to the pen at its end, at a position
    // across the line (up from the baseline, or right of it in vertical
    // writing), widened by the margins.
    Rect lineRect(bool vertical, std::int32_t penX, std::int32_t penY, std::int32_t position, std::int32_t thickness,
                  std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
        // In horizontal writing the bar runs from the line's start to the pen, and position counts
        // upward because y grows downward. A pen that ends before the start, as with negative
        // character spacing, clamps the length to 0, so only the margins remain.
        if (!vertical)
            return Rect{wrap(std::int64_t{startX_} + left), wrap(std::int64_t{startY_} - position + top),
                        wrap(std::max<std::int64_t>(std::int64_t{penX} - startX_, 0) + right - left),
                        wrap(std::int64_t{thickness} + bottom - top)};
        return Rect{wrap(std::int64_t{startX_} + position + left - thickness - 1), wrap(std::int64_t{startY_} + top),
                    wrap(std::int64_t{thickness} + right - left),
                    wrap(std::max<std::int64_t>(std::int64_t{penY} - startY_, 0) + bottom - top)};
    }

    std::int32_t startX_ = 0, startY_ = 0;
    bool underline_;
    bool strikeout_;
};

class TextMeasurerForPaint : public TextLayout, private TextPainterBase {
public:
    TextMeasurerForPaint(Font& font, std::u16string_view text, std::int32_t lineSpacing, std::int32_t charSpacing,
                         std::int32_t blockAnchor, std::int32_t lineAnchor, bool underline, bool strikeout)
        : TextLayout(font, text, 0, 0, lineSpacing, charSpacing, blockAnchor, lineAnchor),
          TextPainterBase(underline, strikeout) {}

    const Rect& result() const { return rect_; }

protected:
    // The zero blur makes the glyph boxes the bare ink. inkOfPass later widens the result by each
    // pass's own blur and offset.
    void onBegin() override {
        rect_ = Rect{};
        font_.setGlyphEffect(0, 0, 1);
    }
    void onLineBegin() override {
        startX_ = penX_;
        startY_ = penY_;
    }
    void onGlyph() override {
        unite(Rect{wrap(std::int64_t{penX_} + font_.getGlyphLeft()), wrap(std::int64_t{penY_} + font_.getGlyphTop()),
                   font_.getGlyphWidth(), font_.getGlyphHeight()});
    }
    void onLineEnd() override {
        if (underline_)
            unite(
                lineRect(vertical(), penX_, penY_, font_.getUnderlinePosition(), font_.getUnderlineSize(), 0, 0, 0, 0));
        if (strikeout_)
            unite(
                lineRect(vertical(), penX_, penY_, font_.getStrikeoutPosition(), font_.getStrikeoutSize(), 0, 0, 0, 0));
    }

private:
    void unite(const Rect& r) { uniteRects(rect_, rect_, r); }
    Rect rect_;
};

class TextPainter : public TextLayout, private TextPainterBase {
public:
    TextPainter(Font& font, std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t lineSpacing,
                std::int32_t charSpacing, std::int32_t blockAnchor, std::int32_t lineAnchor, bool underline,
                bool strikeout, ImageBitmap& target, ColorARGB color, std::int32_t blurX, std::int32_t blurY,
                std::int32_t blurDivisor)
        : TextLayout(font, text, x, y, lineSpacing, charSpacing, blockAnchor, lineAnchor),
          TextPainterBase(underline, strikeout),
          target_(target),
          color_(color),
          blurX_(blurX),
          blurY_(blurY),
          blurDivisor_(blurDivisor) {}

protected:
    void onBegin() override { font_.setGlyphEffect(blurX_, blurY_, blurDivisor_); }
    void onLineBegin() override {
        startX_ = penX_;
        startY_ = penY_;
    }
    void onGlyph() override {
        const std::int32_t w = font_.getGlyphWidth(), h = font_.getGlyphHeight();
        const Rect& clip = target_.getClipRect();
        // Empty glyphs and empty clips are skipped before the image is fetched.
        if (w <= 0 || h <= 0 || clip.isEmpty()) return;
        const std::int64_t x = std::int64_t{penX_} + font_.getGlyphLeft() + target_.getOffsetX();
        const std::int64_t y = std::int64_t{penY_} + font_.getGlyphTop() + target_.getOffsetY();
        // The box is tested in target coordinates and in 64 bits, so a glyph near the int32 limits
        // cannot wrap into the clip. A box wholly outside the clip never asks for its image.
        if (x + w <= clip.x || x >= clip.right() || y + h <= clip.y || y >= clip.bottom()) return;
        // The image is placed from the pen, not from the box, because it carries its own offset.
        if (std::shared_ptr<const ImageBS> image = font_.getGlyphImage())
            target_.drawImageAnchoredBlended(penX_, penY_, color_, image.get());
    }
    void onLineEnd() override {
        // The pass's own blur values, as given (any int32), widen the bars.
        const std::int64_t bx = blurX_, by = blurY_;
        // Bars are filled solid in the pass colour and are not blurred; the blur only widens them
        // on every side.
        if (underline_)
            fill(lineRect(vertical(), penX_, penY_, font_.getUnderlinePosition(), font_.getUnderlineSize(), -bx, -by,
                          bx, by));
        if (strikeout_)
            fill(lineRect(vertical(), penX_, penY_, font_.getStrikeoutPosition(), font_.getStrikeoutSize(), -bx, -by,
                          bx, by));
    }

private:
    void fill(const Rect& r) { target_.fillRect(r.x, r.y, r.width, r.height, color_); }

    ImageBitmap& target_;
    ColorARGB color_;
    std::int32_t blurX_, blurY_, blurDivisor_;
};

Rect unite(const Rect& a, const Rect& b) {
    Rect out;
    return uniteRects(out, a, b);
}

}  // namespace

TextRasterizer::TextRasterizer() = default;

TextRasterizer::TextRasterizer(std::unique_ptr<FontBackend> backend, GlyphCache& cache)
    : font_(std::move(backend), cache) {}

bool TextRasterizer::setFontDesc(const FontDesc& desc) {
    // Blur is cleared, and the divisor set to 1, because each pass applies its own blur through
    // setGlyphEffect. desc_ changes only on success, so getFontDesc keeps reporting the old font
    // after a failure.
    FontDesc open = desc;
    open.blurX = 0;
    open.blurY = 0;
    open.blurDivisor = 1;
    if (!font_.setDesc(open)) return false;
    desc_ = open;
    return true;
}

bool TextRasterizer::setFont(const std::u16string& face, std::int32_t size, std::int32_t width, std::int32_t weight,
                             bool italic, bool fixedPitch, bool vertical) {
    FontDesc desc;
    desc.face = face;
    desc.size = size;
    desc.width = width;
    desc.weight = weight;
    desc.flags =
        (italic ? kFontFlagItalic : 0) | (fixedPitch ? kFontFlagFixedPitch : 0) | (vertical ? kFontFlagVertical : 0);
    return setFontDesc(desc);
}

Rect TextRasterizer::measureText(std::u16string_view text, std::int32_t blockAnchor, std::int32_t lineAnchor) {
    if (!font_.isOpen()) return Rect{};
    // Measures the line boxes at the origin with the anchors applied; pass offsets, blur and bars
    // play no part.
    TextMeasurerForLayout measurer(font_, text, 0, 0, lineSpacing_, charSpacing_, blockAnchor, lineAnchor);
    measurer.run();
    return measurer.result();
}

Rect TextRasterizer::inkOfPass(const Pass& pass, const Rect& ink) const {
    if (!pass.on() || ink.isEmpty()) return Rect{};
    const std::int64_t bx = pass.blur.x, by = pass.blur.y;
    // For example, ink {0, -12, 30, 16} with offset (2, 2) and blur (3, 3) gives {-1, -13, 36,
    // 22}. A pass whose colour has alpha 0 contributes an empty Rect.
    return Rect{wrap(std::int64_t{ink.x} + pass.offsetX - bx), wrap(std::int64_t{ink.y} + pass.offsetY - by),
                wrap(ink.width + 2 * bx), wrap(ink.height + 2 * by)};
}

Rect TextRasterizer::measureInk(std::u16string_view text, std::int32_t blockAnchor, std::int32_t lineAnchor) {
    if (!font_.isOpen()) return Rect{};
    TextMeasurerForPaint measurer(font_, text, lineSpacing_, charSpacing_, blockAnchor, lineAnchor, underline_,
                                  strikeout_);
    measurer.run();
    const Rect& r = measurer.result();
    return unite(inkOfPass(decor_, r), inkOfPass(body_, r));
}

void TextRasterizer::paintPass(const Pass& pass, ImageBitmap& target, std::int32_t x, std::int32_t y,
                               std::u16string_view text, std::int32_t blockAnchor, std::int32_t lineAnchor) {
    if (!pass.on()) return;
    TextPainter painter(font_, text, wrap(std::int64_t{x} + pass.offsetX), wrap(std::int64_t{y} + pass.offsetY),
                        lineSpacing_, charSpacing_, blockAnchor, lineAnchor, underline_, strikeout_, target, pass.color,
                        pass.blur.x, pass.blur.y, pass.blur.divisor);
    painter.run();
}

void TextRasterizer::drawText(ImageBitmap& target, std::int32_t x, std::int32_t y, std::u16string_view text,
                              std::int32_t blockAnchor, std::int32_t lineAnchor) {
    if (!font_.isOpen()) return;
    // The decoration pass is painted first so the body lies over it.
    paintPass(decor_, target, x, y, text, blockAnchor, lineAnchor);
    paintPass(body_, target, x, y, text, blockAnchor, lineAnchor);
}

Rect TextRasterizer::glyphBoundsOfPass(const Pass& pass, char32_t ch) {
    if (!pass.on()) return Rect{};
    // The effect is set before the glyph is selected so the selected record carries this pass's
    // blur.
    font_.setGlyphEffect(pass.blur.x, pass.blur.y, pass.blur.divisor);
    if (!font_.selectGlyph(ch)) return Rect{};
    return Rect{wrap(std::int64_t{pass.offsetX} + font_.getGlyphLeft()),
                wrap(std::int64_t{pass.offsetY} + font_.getGlyphTop()), font_.getGlyphWidth(), font_.getGlyphHeight()};
}

Rect TextRasterizer::getGlyphBounds(char32_t ch) {
    if (!font_.isOpen()) return Rect{};
    // The decoration pass is measured first, which leaves the Font with the body's effect, as
    // drawText does.
    const Rect second = glyphBoundsOfPass(decor_, ch);
    return unite(second, glyphBoundsOfPass(body_, ch));
}

Rect TextRasterizer::drawGlyphPass(const Pass& pass, ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch) {
    if (!pass.on()) return Rect{};
    font_.setGlyphEffect(pass.blur.x, pass.blur.y, pass.blur.divisor);
    if (!font_.selectGlyph(ch)) return Rect{};
    const std::shared_ptr<const ImageBS> image = font_.getGlyphImage();
    if (!image) return Rect{};
    // The image offset is the pen's place inside the image, so subtracting it puts the image where
    // the pen (x, y) plus the pass offset falls. The returned Rect is the area the image covers.
    const std::int32_t ox = image->getOffsetX(), oy = image->getOffsetY();
    const Rect r{wrap(std::int64_t{x} + pass.offsetX - ox), wrap(std::int64_t{y} + pass.offsetY - oy),
                 image->getWidth(), image->getHeight()};
    target.fillMasked(r.x, r.y, wrap(-std::int64_t{ox}), wrap(-std::int64_t{oy}), r.width, r.height, pass.color,
                      image.get());
    return r;
}

Rect TextRasterizer::drawGlyph(ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch) {
    if (!font_.isOpen()) return Rect{};
    const Rect second = drawGlyphPass(decor_, target, x, y, ch);
    return unite(second, drawGlyphPass(body_, target, x, y, ch));
}

}  // namespace lumo::image
