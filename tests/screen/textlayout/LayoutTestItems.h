#pragma once
// Items with fixed metrics for the text-layout tests, and the passes run in
// their order.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "screen/textlayout/TextLayout.h"

namespace lumo::textlayout::test {

// A character: em 20, full-width characters 20 wide, half-width (below
// U+0100) 10 wide; ascent 16, height 20.
inline std::shared_ptr<Inline> glyph(char32_t code, std::int32_t em = 20) {
    auto item = std::make_shared<Inline>();
    item->em = em;
    item->advance = code < 0x100 ? em / 2 : em;
    item->ascent = em * 4 / 5;
    item->height = em;
    item->code = static_cast<std::int32_t>(code);
    return item;
}

inline std::vector<std::shared_ptr<Inline>> glyphs(std::u32string_view text, std::int32_t em = 20) {
    std::vector<std::shared_ptr<Inline>> items;
    for (char32_t c : text) items.push_back(glyph(c, em));
    return items;
}

inline void append(TextLayout& layout, const std::vector<std::shared_ptr<Inline>>& items) {
    auto& target = layout.logicalLines.back()->items;
    target.insert(target.end(), items.begin(), items.end());
}

inline void append(TextLayout& layout, std::u32string_view text, std::int32_t em = 20) {
    append(layout, glyphs(text, em));
}

inline void runPasses(TextLayout& layout) {
    layout.buildLayoutedLines();
    if (layout.fixedWidth < 0) layout.computeAutoWidth();
    layout.arrangeLines(layout.fixedWidth >= 0 ? layout.fixedWidth : layout.width);
    layout.computeAutoHeight();
    layout.placeLines();
}

}  // namespace lumo::textlayout::test
