#pragma once
// One paragraph as the caller supplied it. Callers append items to the last
// logical line of a layout directly; items are only ever appended.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/textlayout/Inline.h"
#include "screen/textlayout/LineMode.h"

namespace lumo::textlayout {

struct LogicalLine {
    std::vector<std::shared_ptr<Inline>> items;
    std::shared_ptr<const LineMode> lineMode;
    std::shared_ptr<const TabSet> tabSet;
    std::shared_ptr<const AutoIndent> autoIndent;
    std::int32_t fallbackHeight = 0;
    std::int32_t fallbackAscent = 0;
    // Copied from the layout when the line is appended; -1 when unset.
    std::int32_t lineHeight = -1;
    std::int32_t lineAscent = -1;

    // (height, ascent) of a visual line before its items are measured.
    std::pair<std::int32_t, std::int32_t> defaultMetrics() const {
        return lineHeight >= 0 ? std::pair{lineHeight, lineAscent} : std::pair{fallbackHeight, fallbackAscent};
    }
};

}  // namespace lumo::textlayout
