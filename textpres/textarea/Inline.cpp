#include "textpres/textarea/Inline.h"

namespace tov::textarealayer {

lumo::Rect atPen(const lumo::Rect& box, const Inline& item) { return box.translated(item.penX(), item.penY()); }

void Inline::setPosition(std::int32_t newX, std::int32_t newY, std::int32_t newLine) {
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

}  // namespace tov::textarealayer
