/*
 * Implements the text area item's moving, ruby showing and cell geometry. setPosition passes the
 * new position to the text layout's base item. For a shown item that has a dirty rectangle, it
 * also grows that rectangle by the old and new bounds. showRuby and drawRuby walk the ruby's
 * characters and skip any that are not text area items. getCellRect turns the layout's cell into
 * pen-relative space and swaps the axes in vertical text.
 */
#include "textpres/textarea/Inline.h"

namespace tov::textarealayer {

lumo::Rect atPen(const lumo::Rect& box, const Inline& item) { return box.translated(item.penX(), item.penY()); }

void Inline::setPosition(std::int32_t newX, std::int32_t newY, std::int32_t newLine) {
    // Bounds are read before and after the move, so both the old and the new pixels get repainted.
    // A hidden item, an item with no dirty rectangle, or an item that stays in place only moves.
    if (shown_ && dirtyRect_ != nullptr && (newX != x || newY != y)) {
        const lumo::Rect before = getBounds();
        lumo::textlayout::Inline::setPosition(newX, newY, newLine);
        lumo::Rect united;
        lumo::uniteRects(united, before, getBounds());
        lumo::uniteRects(*dirtyRect_, *dirtyRect_, united);
        return;
    }
    lumo::textlayout::Inline::setPosition(newX, newY, newLine);
}

void Inline::showRuby(lumo::Rect& dirty) const {
    if (!ruby) return;
    for (const std::shared_ptr<lumo::textlayout::Inline>& c : ruby->chars) {
        auto* rubyChar = dynamic_cast<Inline*>(c.get());
        if (rubyChar == nullptr) continue;
        rubyChar->setShown(true);
        lumo::uniteRects(dirty, dirty, rubyChar->getBounds());
    }
}

lumo::Rect Inline::getCellRect() const {
    // Vertical text puts the cell across at -y, with ascent to its right. For example, x=10, y=20,
    // ascent=12, height=16 and advance=14 give (-24, 10, 16, 14). In horizontal text the same
    // values give (10, 8, 14, 16).
    if (vertical_)
        return lumo::Rect{lumo::saturateToInt32(-std::int64_t{y} + ascent - height), x, height, advance};
    return lumo::Rect{x, lumo::saturateToInt32(std::int64_t{y} - ascent), advance, height};
}

void Inline::drawRuby(lumo::image::ImageBitmap& canvas, std::int32_t originX, std::int32_t originY,
                      int pass) const {
    if (!ruby) return;
    for (const std::shared_ptr<lumo::textlayout::Inline>& c : ruby->chars) {
        // Ruby characters are made by the text area, so they are its items.
        const auto* item = dynamic_cast<const Inline*>(c.get());
        if (item == nullptr || !item->isShown()) continue;
        item->draw(canvas, lumo::saturateToInt32(std::int64_t{originX} + item->penX()),
                   lumo::saturateToInt32(std::int64_t{originY} + item->penY()), pass);
    }
}

}  // namespace tov::textarealayer
