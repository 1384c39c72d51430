#pragma once
// Arranges the children of a toolkit component inside its content area (its
// bounds less its padding insets) and tells the content size they need. A
// layout holds only its settings, so one may serve many components; every
// call measures the children afresh. Only children that are toolkit
// components take part.

#include <cstdint>

#include "toolkit/component/Size.h"

namespace lumo::zaf {

class UIComponent;

class Layout {
public:
    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    virtual ~Layout() = default;

    // The content size the children need when the content area offers available.
    virtual Size getPreferredSize(UIComponent& component, Size available) = 0;
    // Sizes and places every child.
    virtual void doLayout(UIComponent& component) = 0;
    // The unit direction in which the children follow each other; either may be null.
    virtual void getDirection(std::int32_t* dx, std::int32_t* dy) = 0;
};

// Alignments of the layouts: start, centre, end, fill.
enum LayoutAlign : std::int32_t { kAlignStart = 0, kAlignCenter = 1, kAlignEnd = 2, kAlignFill = 3 };

}  // namespace lumo::zaf
