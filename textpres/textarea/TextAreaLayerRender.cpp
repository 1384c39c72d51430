// The text area's repaint: the dirty part of the canvas cleared, the
// backgrounds, the glyph layers of every shown item in three passes (all C
// layers under all B layers under all A layers), ruby with its base, then the
// highlighted ranges.

#include "image/ClipRectScope.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov::textarealayer {
namespace {

constexpr lumo::image::ColorARGB kHighlightColor{0x80FF0000u};

}  // namespace

void TextAreaLayer::render() {
    const std::int32_t originX = contentOriginX(), originY = contentOriginY();
    if (!pendingDirty_.isEmpty()) {
        lumo::uniteRects(dirty_, dirty_, pendingDirty_.translated(originX, originY));
        pendingDirty_ = lumo::Rect{};
    }
    if (!canvas_ || dirty_.isEmpty()) return;
    {
        lumo::image::ClipRectScope clip(*canvas_, dirty_.translated(canvas_->getOffsetX(), canvas_->getOffsetY()));
        const lumo::Rect whole = canvas_->getDrawingBounds();
        canvas_->setRect(whole.x, whole.y, whole.width, whole.height, lumo::image::ColorARGB{0});
        backgrounds_.draw(*canvas_, contentRect_);
        drawItems(*canvas_);
        drawHighlights(*canvas_);
    }
    if (isTransformIdentity() && filters().slots().empty()) {
        invalidate(dirty_);
    } else {
        // Filters and transforms sample the whole picture again.
        invalidate();
        setSourceImage(canvas_);
    }
    dirty_ = lumo::Rect{};
}

void TextAreaLayer::drawItems(lumo::image::ImageBitmap& canvas) const {
    const std::int32_t originX = contentOriginX(), originY = contentOriginY();
    const lumo::Rect& clip = dirty_;
    for (int pass = 0; pass < 3; ++pass) {
        const RubyText* lastRuby = nullptr;
        for (const std::shared_ptr<Inline>& item : items_) {
            if (item->isShown() && lumo::intersects(item->getBounds().translated(originX, originY), clip))
                item->draw(canvas, lumo::saturateToInt32(std::int64_t{originX} + item->penX()),
                           lumo::saturateToInt32(std::int64_t{originY} + item->penY()), pass);
            if (item->ruby.get() != lastRuby) {
                lastRuby = item->ruby.get();
                item->drawRuby(canvas, originX, originY, pass);
            }
        }
    }
}

void TextAreaLayer::drawHighlights(lumo::image::ImageBitmap& canvas) const {
    for (const std::shared_ptr<InlineRange>& range : highlightedRanges_) {
        for (const lumo::Rect& r : getInlineRangeRects(*range))
            canvas.fillRect(r.x, r.y, r.width, r.height, kHighlightColor);
    }
}

}  // namespace tov::textarealayer
