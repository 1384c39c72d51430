// Ranges of items of a text area: the clickable choices, their rectangles
// row by row, hit tests through the component's transform, and highlights.

#include <algorithm>

#include "textpres/textarea/TextAreaLayer.h"

namespace tov::textarealayer {

// Both ends are clamped to the item count and put in order, so (7, 2) with five items becomes from
// 2, to 5. The range is kept in inlineRanges_ with this layer as its owner; it is drawn only once
// highlighted.
std::shared_ptr<InlineRange> TextAreaLayer::addInlineRange(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t count = static_cast<std::uint32_t>(items_.size());
    a = std::min(a, count);
    b = std::min(b, count);
    auto range = std::make_shared<InlineRange>(InlineRange{std::min(a, b), std::max(a, b), this});
    inlineRanges_.push_back(range);
    return range;
}

// There is no duplicate check, so a range highlighted twice is listed twice, and removeInlineRange
// drops one entry per call.
void TextAreaLayer::highlightInlineRange(const std::shared_ptr<InlineRange>& range) {
    if (!range) return;
    highlightedRanges_.push_back(range);
    invalidateInlineRange(*range);
}

// Only the highlight goes; the range stays in inlineRanges_. Its rectangles are marked dirty
// before it is erased so the next repaint clears the old highlight.
void TextAreaLayer::removeInlineRange(const std::shared_ptr<InlineRange>& range) {
    const auto it = std::find(highlightedRanges_.begin(), highlightedRanges_.end(), range);
    if (it == highlightedRanges_.end()) return;
    invalidateInlineRange(**it);
    highlightedRanges_.erase(it);
}

// Ranges still held elsewhere are detached by clearing their layer field. The whole area is marked
// dirty only when something was highlighted.
void TextAreaLayer::clearInlineRanges() {
    for (const std::shared_ptr<InlineRange>& range : inlineRanges_) range->layer = nullptr;
    inlineRanges_.clear();
    if (highlightedRanges_.empty()) return;
    highlightedRanges_.clear();
    lumo::uniteRects(dirty_, dirty_, getFullBounds());
}

std::vector<lumo::Rect> TextAreaLayer::getInlineRangeRects(const InlineRange& range) const {
    std::vector<lumo::Rect> rects;
    if (range.from == range.to || !ownsRange(range)) return rects;
    const std::int32_t originX = contentOriginX(), originY = contentOriginY();
    std::int32_t row = 0;
    for (std::size_t i = range.from; i < range.to && i < items_.size(); ++i) {
        const Inline& item = *items_[i];
        if (rects.empty() || item.line != row) rects.emplace_back();
        row = item.line;
        lumo::uniteRects(rects.back(), rects.back(), item.getCellRect().translated(originX, originY));
    }
    return rects;
}

void TextAreaLayer::invalidateInlineRange(const InlineRange& range) {
    for (const lumo::Rect& r : getInlineRangeRects(range)) lumo::uniteRects(dirty_, dirty_, r);
}

// updateLayout calls this both before and after the lines move, so the old and the new places of
// every highlight are repainted.
void TextAreaLayer::invalidateHighlights() {
    for (const std::shared_ptr<InlineRange>& range : highlightedRanges_) invalidateInlineRange(*range);
}

// The point is mapped from parent into layer coordinates; an unmappable point, or a range this
// layer does not own, never hits.
bool TextAreaLayer::hitTestInlineRange(const InlineRange& range, std::int32_t x, std::int32_t y) const {
    if (!ownsRange(range)) return false;
    const lumo::imagecompo::MappedPoint at = lumo::imagecompo::ImageDrawComponentImpl::mapFromParent(x, y);
    if (!at.valid) return false;
    const std::vector<lumo::Rect> rects = getInlineRangeRects(range);
    return std::any_of(rects.begin(), rects.end(), [&](const lumo::Rect& r) { return r.containsPoint(at.x, at.y); });
}

}  // namespace tov::textarealayer
