#pragma once
// Every relative child takes the whole content area as its cell, so the
// children lie over each other.

#include "toolkit/layout/Layout.h"

namespace lumo::zaf {

class OverLayout : public Layout {
public:
    OverLayout(std::int32_t alignHorizontal, std::int32_t alignVertical)
        : alignHorizontal_(alignHorizontal), alignVertical_(alignVertical) {}

    // The right and bottom edge of the children's united rectangles.
    Size getPreferredSize(UIComponent& component, Size available) override;
    void doLayout(UIComponent& component) override;
    void getDirection(std::int32_t* dx, std::int32_t* dy) override;

private:
    std::int32_t alignHorizontal_;
    std::int32_t alignVertical_;
};

}  // namespace lumo::zaf
