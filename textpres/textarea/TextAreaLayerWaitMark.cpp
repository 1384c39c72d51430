// Where the wait mark goes in a text area: after the text, at a row's start,
// end or centre, below the text or at a fixed place in the content box.

#include <limits>

#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov::textarealayer {
namespace {

// The layout's coding of end alignment: rows whose free space lies before
// their first item.
constexpr std::int32_t kAlignEnd = 2;

}  // namespace

// The row is a visual position. locatePosition maps it to the layouted line it falls in, and that
// line's alignment is returned.
std::int32_t TextAreaLayer::getRowAlign(std::uint32_t row) const {
    if (row <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        const auto [index, visual] = layout_.locatePosition(static_cast<std::int32_t>(row));
        if (index < static_cast<std::int32_t>(layout_.layoutedLines.size()))
            return layout_.layoutedLines[static_cast<std::size_t>(index)]->lineMode().align;
    }
    // Rows beyond int32 or past the last layouted line fall back to the default line mode, or to 0
    // when there is none.
    return layout_.defaultLineMode ? layout_.defaultLineMode->align : 0;
}

std::pair<std::int32_t, std::int32_t> TextAreaLayer::getWaitMarkPosition(const TextWaitMarkSettings& settings,
                                                                         std::int32_t markWidth,
                                                                         std::int32_t markHeight) const {
    // Sums are taken in 64 bits: offsets and positions come from saved games.
    const std::int64_t cx = contentRect_.x, cy = contentRect_.y;
    const std::int64_t cw = contentRect_.width, ch = contentRect_.height;
    // A fixed position ignores rows and alignment: the settings' x and y are offsets from the
    // content box's corner.
    if (settings.fixedPosition) return {lumo::saturateToInt32(cx + settings.x), lumo::saturateToInt32(cy + settings.y)};

    // The along value runs in the text direction and the across value perpendicular to it; in
    // vertical text the mark's height lies along the line.
    const std::int64_t along = vertical_ ? markHeight : markWidth;
    const std::int64_t across = vertical_ ? markWidth : markHeight;
    const std::int64_t length = vertical_ ? ch : cw;
    const std::int32_t rows = layout_.getPositionCount();
    const std::int32_t last = std::max(rows - 1, 0);
    // This is the room left on a row for the mark: the lead for end-aligned rows, where the free
    // space comes first, and otherwise the trail.
    const auto freeSpace = [this](std::int32_t row) -> std::int64_t {
        return getRowAlign(static_cast<std::uint32_t>(row)) == kAlignEnd ? layout_.getLineLeadAt(row)
                                                                          : layout_.getLineTrailAt(row);
    };

    // kRowFirst keeps m at 0, which places the mark at the content box's starting edge across the
    // rows.
    std::int32_t row = last;
    std::int64_t m = 0;
    switch (settings.rowChoice) {
        case TextWaitMarkSettings::kRowFirst:
            row = 0;
            break;
        case TextWaitMarkSettings::kRowLast:
            m = layout_.getAdvanceAt(row);
            break;
        case TextWaitMarkSettings::kRowBelowLast:
            row = rows;
            m = layout_.getAdvanceAt(row);
            break;
        case TextWaitMarkSettings::kRowFarEdge:
            row = rows;
            // This sets m so the mark sits flush with the far edge. row becomes rows, so the
            // default place looks at the position after the last row.
            m = (vertical_ ? cw : ch) - across;
            break;
        default:
            // By default the mark follows the text on the last row unless that row's free space is
            // too narrow. For example, a trail of 10 with a 16-pixel mark moves it to the next
            // row.
            if (freeSpace(last) < along) row = last + 1;
            m = layout_.getAdvanceAt(row);
            break;
    }

    std::int64_t a = 0;
    switch (settings.placeChoice) {
        case TextWaitMarkSettings::kPlaceRowStart:
            break;
        case TextWaitMarkSettings::kPlaceRowEnd:
            a = length - along;
            break;
        case TextWaitMarkSettings::kPlaceCentre:
            a = (length - along) / 2;
            break;
        default:
            // The default place sits against the text: just before the first item of an
            // end-aligned row, otherwise just after the last item, at length minus trail.
            if (getRowAlign(static_cast<std::uint32_t>(row)) == kAlignEnd) a = layout_.getLineLeadAt(row) - along;
            else a = length - layout_.getLineTrailAt(row);
            break;
    }
    a += settings.alongOffset;
    m += settings.crossOffset;

    if (!vertical_) return {lumo::saturateToInt32(cx + a), lumo::saturateToInt32(cy + m)};
    // Vertical rows run right to left, so m is measured from the right edge, and the mark's width
    // is subtracted to get its left x.
    return {lumo::saturateToInt32(cx + cw - m - markWidth), lumo::saturateToInt32(cy + a)};
}

}  // namespace tov::textarealayer
