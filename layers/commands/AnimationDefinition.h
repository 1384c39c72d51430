#pragma once
// What one animation-definition command collects from its operands, and how
// it turns that into the request the controller defines: control points from
// four lists, a stretch of keys repeated after the last key, and the from,
// to and by shortcuts when no key value was given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "layers/animation/DynamicLayerController.h"

namespace tov {

struct AnimationDefinition {
    // Entries each control-point list keeps.
    static constexpr std::size_t kMaxControlEntries = 256;
    // Repeating stretches stops adding key values, key times or control
    // records once a list holds this many.
    static constexpr std::size_t kMaxRepeatedKeys = 65536;

    LayerAnimationRequest request;
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> layerId;
    std::optional<std::int32_t> channel;
    std::optional<double> from;
    std::optional<double> to;
    std::optional<double> by;
    std::vector<double> x1, y1, x2, y2;
    std::int32_t repeatFirst = -1;
    std::int32_t repeatLast = 0x7FFFFFFE;
    std::int32_t repeatCount = 0;

    // x1 and x2 are clamped to 0..1; a full list drops the value.
    void addX1(double v);
    void addY1(double v);
    void addX2(double v);
    void addY2(double v);
    // x1, y1, x2, y2 in this order.
    void addQuad(const std::array<double, 4>& v);

    // The steps after the operands: control records for the spline function,
    // the repeated stretch, then the key values from the shortcuts. False
    // when the ids or the values needed to define anything are missing.
    bool complete();

private:
    void buildSplines();
    void repeatStretch();
    bool completeKeys();
};

}  // namespace tov
