/*
 * Records where the layout put the item: inline start, baseline and visual line number.
 */
#include "screen/textlayout/Inline.h"

namespace lumo::textlayout {

void Inline::setPosition(std::int32_t newX, std::int32_t newY, std::int32_t newLine) {
    x = newX;
    y = newY;
    line = newLine;
}

}  // namespace lumo::textlayout
