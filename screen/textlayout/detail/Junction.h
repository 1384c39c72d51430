#pragma once
// The records of a layouted logical line: one per item and one per boundary
// between two items (a junction). A line of n items has n + 1 junctions;
// junction i lies before item i, so junction 0 (the head) has no previous
// item and junction n (the tail) no next one.

#include <cstdint>
#include <memory>

#include "screen/textlayout/Inline.h"

namespace lumo::textlayout::detail {

struct Junction {
    // The spacing between the two items and its shrinkable parts.
    std::int32_t naturalSpace = 0;
    std::int32_t minimumSpace = 0;
    std::int32_t dotSpace = 0;
    std::int32_t punctuationSpace = 0;
    std::int32_t mixedScriptSpace = 0;
    std::uint8_t breakAllowed = 0;
    std::uint8_t stretchAllowed = 0;
    // A visual line ends here.
    std::uint8_t isBreak = 0;
    // Running positions on both sides: with natural spacing, with every
    // spacing at its minimum, and with the justification applied.
    std::int32_t prevNaturalEnd = 0;
    std::int32_t nextNaturalStart = 0;
    std::int32_t prevMinimumEnd = 0;
    std::int32_t nextMinimumStart = 0;
    std::int32_t prevActualEnd = 0;
    std::int32_t nextActualStart = 0;
    // Where a visual line starting here begins; set by indent markers and
    // carried along the chain.
    std::int32_t lineStartOffset = 0;
    // Justification: positive widens, negative narrows.
    std::int32_t extra = 0;
};

struct LayoutedItem {
    std::shared_ptr<Inline> item;
    // 0..63.
    std::int32_t breakClass = 0;
    // Widths as last computed, without ruby widening.
    std::int32_t naturalWidth = 0;
    std::int32_t minimumWidth = 0;
    // Inline end with natural spacing, with every spacing at its minimum, and
    // with the justification applied; ruby widening included.
    std::int32_t naturalEnd = 0;
    std::int32_t minimumEnd = 0;
    std::int32_t actualEnd = 0;
    std::int32_t rubyWidenBefore = 0;
    std::int32_t rubyWidenAfter = 0;
    // From the visual line's reference point to the item's baseline.
    std::int32_t baselineOffset = 0;
};

}  // namespace lumo::textlayout::detail
