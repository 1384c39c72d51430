// The text area's layout pass and its canvas: where the content rectangle
// lies, and the 32-bit picture that covers it and the backgrounds.

#include "platform/log/Log.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov::textarealayer {
namespace {

// An area coordinate: an edge code resolved against the box's extent.
std::int32_t resolveAreaEdge(std::int32_t value, std::int32_t extent) {
    switch (value) {
        case TextAreaLayer::kAreaStart:
            return 0;
        case TextAreaLayer::kAreaCentre:
            return lumo::saturateToInt32(-(std::int64_t{extent} / 2));
        case TextAreaLayer::kAreaEnd:
            return lumo::saturateToInt32(-std::int64_t{extent});
        default:
            return value;
    }
}

}  // namespace

bool TextAreaLayer::update() {
    updateLayout();
    if (!canvasAfterLoad_) updateCanvas();
    render();
    applyProperties();
    return true;
}

bool TextAreaLayer::applyPendingChanges() { return update(); }

void TextAreaLayer::updateLayout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    invalidateHighlights();

    const std::int32_t limit = vertical_ ? area_.height : area_.width;
    layout_.fixedWidth = limit == kAreaAuto ? -1 : std::max(limit, 0);
    layout_.buildLayoutedLines();
    if (layout_.fixedWidth < 0) layout_.computeAutoWidth();
    layout_.arrangeLines(layout_.fixedWidth >= 0 ? layout_.fixedWidth : layout_.width);
    layout_.computeAutoHeight();
    layout_.placeLines();

    // Extent along the lines, and across them.
    const std::int32_t along = layout_.fixedWidth >= 0 ? layout_.fixedWidth : layout_.width;
    const std::int32_t across = layout_.height;
    const std::int32_t w = area_.width != kAreaAuto ? area_.width : vertical_ ? across : along;
    const std::int32_t h = area_.height != kAreaAuto ? area_.height : vertical_ ? along : across;

    const std::int32_t oldOriginX = contentOriginX(), oldOriginY = contentOriginY();
    contentRect_ = lumo::Rect{resolveAreaEdge(area_.x, w), resolveAreaEdge(area_.y, h), w, h};
    if (contentOriginX() != oldOriginX || contentOriginY() != oldOriginY)
        lumo::uniteRects(dirty_, dirty_, getFullBounds());

    invalidateHighlights();
    checkOverflow(along, across);
}

void TextAreaLayer::checkOverflow(std::int32_t along, std::int32_t across) const {
    const lumo::Rect text{contentRect_.x, contentRect_.y, vertical_ ? across : along, vertical_ ? along : across};
    // Touching edges fit; an empty text block fits anywhere.
    const bool fits = std::int64_t{text.width} <= contentRect_.width && std::int64_t{text.height} <= contentRect_.height;
    if (fits) return;
    lumo::log::write(lumo::log::kLevelInformation, u"TextAreaLayer contents overflow: %s", getText());
}

lumo::Rect TextAreaLayer::getFullBounds() const {
    lumo::Rect bounds = backgrounds_.getBounds(contentRect_);
    lumo::uniteRects(bounds, bounds, contentRect_);
    return bounds;
}

void TextAreaLayer::updateCanvas() {
    const lumo::Rect full = getFullBounds();
    if (full.isEmpty() || !lumo::image::isImageSizeAllowed(full.width, full.height)) {
        // A size the image engine refuses is never allocated: the area draws nothing.
        canvas_.reset();
        if (sourceImage()) setSourceImage(nullptr);
        return;
    }
    // The drawing origin is the layer origin: the top-left pixel lies at full's corner.
    const std::int32_t offsetX = lumo::saturateToInt32(-std::int64_t{full.x});
    const std::int32_t offsetY = lumo::saturateToInt32(-std::int64_t{full.y});
    if (canvas_ && canvas_->getWidth() == full.width && canvas_->getHeight() == full.height) {
        if (canvas_->getOffsetX() == offsetX && canvas_->getOffsetY() == offsetY) return;
        canvas_->setOffset(offsetX, offsetY);
    } else {
        // Not cleared here: the whole of it is marked dirty below, and the
        // repaint that follows in update() clears the dirty area first.
        std::unique_ptr<lumo::image::ImageBARGB> made = lumo::image::ImageBARGB::create(full.width, full.height, false);
        canvas_ = std::shared_ptr<lumo::image::ImageBARGB>(std::move(made));
        if (!canvas_) {
            if (sourceImage()) setSourceImage(nullptr);
            return;
        }
        canvas_->setOffset(offsetX, offsetY);
    }
    setSourceImage(canvas_);
    lumo::uniteRects(dirty_, dirty_, full);
}

}  // namespace tov::textarealayer
