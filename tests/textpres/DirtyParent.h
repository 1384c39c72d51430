#pragma once

#include <vector>

#include "screen/compo/InputableComponent.h"

namespace velmarin::test {

// A parent that keeps the rectangles its children ask it to repaint.
class DirtyParent final : public lumo::imagecompo::InputableComponent {
public:
    void onChildInvalidated(const lumo::Rect& rect, Component*) override { dirty.push_back(rect); }
    std::vector<lumo::Rect> dirty;
};

}  // namespace velmarin::test
