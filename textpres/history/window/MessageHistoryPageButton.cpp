/*
 * Draws a page button of the message history box and builds the button that replays a run of
 * pages. Painting first lets the base push button draw its look, then lays each glyph of the page
 * at its layout position inside the padded page area, moved by the view's text offset for the
 * current look state. Ruby glyphs go through the ruby renderer and all others through the text
 * renderer, both set to the look's colour first. A page with voices also gets a mark, placed from
 * the button's corner rather than from the paddings.
 */
#include "textpres/history/window/MessageHistoryPageButton.h"

#include "image/ImageBitmap.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/text/TextRenderer.h"

namespace tov {

namespace {

// Drawn with the text renderer in place of the voice mark when the look has no voice-mark image.
constexpr char32_t kVoiceMarkCharacter = U'\u266A';

}  // namespace

// The label is empty and the style class is fixed; the page range and book position are only
// stored, for the accessors.
MessageHistoryMsgSyncButton::MessageHistoryMsgSyncButton(lumo::imagecompo::Component* parent, std::size_t first,
                                                         std::size_t end, std::int32_t bookX, std::int32_t bookY)
    : PushButton(parent, "", "tov-msghist-msgsync-button"), first_(first), end_(end), bookX_(bookX), bookY_(bookY) {}

MessageHistoryPageButton::MessageHistoryPageButton(lumo::imagecompo::Component* parent, const std::string& styleClass,
                                                   std::size_t index, const msghist::layout::HistoryPage& page,
                                                   const PageLook& look)
    : PushButton(parent, "", styleClass), index_(index), page_(page), look_(look) {}

void MessageHistoryPageButton::paintSelf(lumo::screen2d::Canvas& canvas) {
    PushButton::paintSelf(canvas);
    const lumo::Rect& bounds = getBounds();
    const auto& p = look_.paddings;
    // Computed in 64 bits so paddings wider than the button give a negative width instead of
    // wrapping; with no room left nothing of the page is drawn, not even the voice mark.
    const std::int64_t innerWidth = std::int64_t{bounds.width} - p.pageLeft - p.pageRight;
    const std::int64_t innerHeight = std::int64_t{bounds.height} - p.pageTop - p.pageBottom;
    if (innerWidth <= 0 || innerHeight <= 0) return;
    const int lookState = getModel().getLookState();
    // The view gives one text offset per look state (the same index as the model's look state);
    // without a view the text is not moved.
    const std::int32_t offsetX = getView() ? getView()->textLeft[lookState] : 0;
    const std::int32_t offsetY = getView() ? getView()->textTop[lookState] : 0;
    const std::int32_t originX = lumo::saturateToInt32(std::int64_t{bounds.x} + p.pageLeft + offsetX);
    const std::int32_t originY = lumo::saturateToInt32(std::int64_t{bounds.y} + p.pageTop + offsetY);
    lumo::image::ImageBitmap& target = *canvas.getImage();
    // A renderer the look lacks is skipped here and again in the glyph loop.
    for (const auto& renderer : {look_.textRenderer, look_.rubyRenderer})
        if (renderer) renderer->setColor(look_.textColor);
    for (const msghist::layout::PageGlyph& glyph : page_.glyphs) {
        // Glyphs whose renderer is null are not drawn, so a look without a ruby renderer simply
        // omits ruby.
        lumo::zaf::TextRenderer* renderer =
            (glyph.kind == msghist::layout::PageGlyph::kRuby ? look_.rubyRenderer : look_.textRenderer).get();
        // Line feeds and other controls only end lines.
        if (!renderer || glyph.code < 0x20) continue;
        renderer->drawText(target, lumo::saturateToInt32(std::int64_t{originX} + glyph.x),
                           lumo::saturateToInt32(std::int64_t{originY} + glyph.y), glyph.code);
    }
    if (page_.voices.empty()) return;
    // Unlike the glyphs, the mark ignores the paddings: it sits at the button's corner plus the
    // state offset plus the look's mark position.
    const std::int32_t markX = lumo::saturateToInt32(std::int64_t{bounds.x} + offsetX + look_.voiceMarkLeft);
    const std::int32_t markY = lumo::saturateToInt32(std::int64_t{bounds.y} + offsetY + look_.voiceMarkTop);
    // An image wins over the character; with neither an image nor a text renderer no mark appears.
    if (look_.voiceMark)
        target.drawImageAt(look_.voiceMark.get(), markX, markY, 255);
    else if (look_.textRenderer)
        look_.textRenderer->drawText(target, markX, markY, kVoiceMarkCharacter);
}

}  // namespace tov
