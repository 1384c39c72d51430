#pragma once
// Where a widget draws its content: its local bounds less the padding insets
// of its available size, cut to the int32 range.

#include "image/Rect.h"
#include "toolkit/component/UIComponent.h"

namespace lumo::zaf {

Rect contentRect(UIComponent& component);

}  // namespace lumo::zaf
