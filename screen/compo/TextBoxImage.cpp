/*
 * Draws a text string, with an optional background image beneath it, into one owned ARGB image
 * sized to the union of the text rectangle and the background's drawing bounds. The setters only
 * store values and set changed_. update rebuilds the output when the bounds changed and always
 * redraws, so several setters followed by one update give a single redraw. redraw clears the
 * output, draws the background, computes an anchor point from the font metrics, insets and
 * alignment factors, and draws the text clipped to the text rectangle.
 */
#include "screen/compo/TextBoxImage.h"

#include <algorithm>
#include <climits>

#include "image/text/FontDesc.h"

namespace lumo::imagecompo {
namespace {

// start + factor x extent / 2, saturated. The alignment factor is whatever
// int32 was set and the extent passes 32 bits, so the product is formed in
// 128 bits.
std::int32_t alignedAnchor(std::int64_t start, std::int64_t factor, std::int64_t extent) {
    __extension__ using Wide = __int128;
    // Example: start 10 and extent 100 give 10 for factor 0, 60 (the middle) for factor 1 and 110
    // for factor 2; the division truncates toward zero.
    const Wide v = Wide{start} + Wide{factor} * extent / 2;
    return static_cast<std::int32_t>(std::clamp<Wide>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TextBoxImage::TextBoxImage(std::shared_ptr<image::TextRasterizer> rasterizer) : rasterizer_(std::move(rasterizer)) {
    // With no rasterizer given, a default one is made: 16-unit sans-serif in color 0xFFFFFFFF with
    // second color 0.
    if (!rasterizer_) {
        rasterizer_ = std::make_shared<image::TextRasterizer>();
        rasterizer_->setFont(u"sans-serif", 16, 0, 400, false, false, false);
        rasterizer_->setColor(0xFFFFFFFFu);
        rasterizer_->setSecondColor(0);
    }
}

TextBoxImage::~TextBoxImage() = default;

void TextBoxImage::setBackgroundImage(std::shared_ptr<image::Image> background) {
    background_ = std::move(background);
    changed_ = true;
}

void TextBoxImage::setText(std::u16string text) {
    text_ = std::move(text);
    changed_ = true;
}

void TextBoxImage::setTextRect(const Rect& rect) {
    textRect_ = rect;
    changed_ = true;
}

void TextBoxImage::setAlignment(std::int32_t lineAlign, std::int32_t textAlign) {
    lineAlign_ = lineAlign;
    textAlign_ = textAlign;
    changed_ = true;
}

void TextBoxImage::setInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    insetLeft_ = left;
    insetTop_ = top;
    insetRight_ = right;
    insetBottom_ = bottom;
    changed_ = true;
}

bool TextBoxImage::update() {
    // Returns false and does nothing when no setter has run since the last update.
    if (!changed_) return false;
    changed_ = false;
    Rect bounds = textRect_;
    if (background_) {
        uniteRects(bounds, bounds, background_->getDrawingBounds());
    }
    // The output is reallocated only when the bounds change; an empty union or a corner at
    // INT32_MIN leaves no output, and redraw then paints nothing.
    if (!output_ || bounds != outputBounds_) {
        // The output's offset is the negated corner, which the int32 range
        // cannot hold for its smallest value.
        const bool placeable = bounds.x != INT32_MIN && bounds.y != INT32_MIN;
        output_ = bounds.isEmpty() || !placeable ? nullptr
                                                 : std::shared_ptr<image::ImageBARGB>(
                                                       image::ImageBARGB::create(bounds.width, bounds.height, true));
        // With the negated corner as offset, a rectangle translated by the offset, as redraw does
        // for the clip, lands in pixel coordinates with the bounds' corner at 0,0.
        if (output_) output_->setOffset(-bounds.x, -bounds.y);
        outputBounds_ = bounds;
    }
    redrawNeeded_ = true;
    redraw();
    return true;
}

bool TextBoxImage::redraw() {
    if (!redrawNeeded_) return false;
    redrawNeeded_ = false;
    if (!output_) return false;

    // The whole output is filled with 0 first, so nothing from the previous string remains.
    output_->setRect(outputBounds_.x, outputBounds_.y, outputBounds_.width, outputBounds_.height, 0);
    if (background_) output_->drawImageAt(background_.get(), 0, 0, 255);

    const std::int64_t ascent = rasterizer_->getFontAscent();
    // Horizontal text shrinks the band by the ascent at the top and the descent at the bottom, so
    // alignment places the baseline; vertical text shrinks the left side by the descent and the
    // right side by the ascent instead.
    const std::int64_t descent = rasterizer_->getFontHeight() - ascent;
    const bool vertical = (rasterizer_->getFontDesc().flags & image::kFontFlagVertical) != 0;
    const std::int64_t left = std::int64_t{textRect_.x} + insetLeft_ + (vertical ? descent : 0);
    const std::int64_t right = textRect_.right() - insetRight_ - (vertical ? ascent : 0);
    const std::int64_t top = std::int64_t{textRect_.y} + insetTop_ + (vertical ? 0 : ascent);
    const std::int64_t bottom = textRect_.bottom() - insetBottom_ - (vertical ? 0 : descent);
    // Vertical text swaps the axes: the line alignment runs along x, reversed as 2 - lineAlign (0
    // becomes 2, 2 becomes 0), and the text alignment runs along y.
    const std::int64_t factorX = vertical ? 2 - std::int64_t{lineAlign_} : textAlign_;
    const std::int64_t factorY = vertical ? textAlign_ : lineAlign_;
    const std::int32_t anchorX = alignedAnchor(left, factorX, right - left);
    const std::int32_t anchorY = alignedAnchor(top, factorY, bottom - top);

    // The clip is narrowed to the text rectangle only for drawText and is restored afterwards,
    // even when nothing is drawn.
    const Rect savedClip = output_->getClipRect();
    Rect clip;
    intersectRects(clip, textRect_.translated(output_->getOffsetX(), output_->getOffsetY()), savedClip);
    if (!clip.isEmpty()) {
        output_->setClipRect(clip);
        rasterizer_->drawText(*output_, anchorX, anchorY, text_, lineAlign_, textAlign_);
    }
    output_->setClipRect(savedClip);
    return true;
}

}  // namespace lumo::imagecompo
