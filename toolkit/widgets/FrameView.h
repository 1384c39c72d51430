#pragma once
// The look a frame takes from its style: one client shape drawn inside the
// frame's padding, which may be missing.

#include <memory>
#include <utility>

#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class FrameView {
public:
    static constexpr const char* kTypeName = "FrameView";

    explicit FrameView(std::shared_ptr<Shape> clientShape = nullptr) : clientShape_(std::move(clientShape)) {}

    const std::shared_ptr<Shape>& getClientShape() const { return clientShape_; }

private:
    std::shared_ptr<Shape> clientShape_;
};

}  // namespace lumo::zaf
