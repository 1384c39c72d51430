#pragma once
// A range of items of one text area, [from, to): the clickable choices. Made
// by TextAreaLayer::addInlineRange; layer becomes null once the layer has
// forgotten the range (cleared text, or the layer gone).

#include <cstdint>

namespace tov::textarealayer {

class TextAreaLayer;

struct InlineRange {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    TextAreaLayer* layer = nullptr;
};

}  // namespace tov::textarealayer
