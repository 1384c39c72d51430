#pragma once
// Where a widget draws its content: its local bounds less the padding insets
// of its available size, cut to the int32 range; and how much room a text
// takes there.

#include <cstdint>
#include <string_view>

#include "image/Rect.h"
#include "toolkit/component/UIComponent.h"

namespace lumo::zaf {

class TextRenderer;

Rect contentRect(UIComponent& component);
// The measure of the text with its lines layoutMode pixels apart, its height
// the font's line height when the measure has none; (0, 0) without renderer.
Size measureTextSize(TextRenderer* renderer, std::u16string_view text, std::int32_t layoutMode);

}  // namespace lumo::zaf
