#pragma once
// Properties 1 to 8, which every layer with an inputable component maps onto
// that component: position, depth, visibility and the mouse and key flags.

#include <array>
#include <cstddef>
#include <optional>

#include "layers/manager/LayerPropertyValues.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

// Values of properties 1 to 8 (element 0 unused); absent ones are not applied.
using CommonComponentValues = std::array<std::optional<double>, 9>;

// VISIBLE becomes the pending visibility; X or Y the pending position
// (floored; the other coordinate keeps its current value); the mouse and key
// flags are set at once (non-zero = set, the specs mask floored); Z, floored,
// becomes the depth at once, the parent re-sorting its children.
void applyCommonComponentProperties(lumo::imagecompo::InputableComponent& component,
                                    const CommonComponentValues& values);

template <std::size_t N>
void applyCommonComponentProperties(lumo::imagecompo::InputableComponent& component,
                                    const LayerPropertyValues<N>& values) {
    CommonComponentValues common;
    for (int i = 1; i <= 8; ++i)
        if (values.has(i)) common[static_cast<std::size_t>(i)] = values.valueOr(i, 0.0);
    applyCommonComponentProperties(component, common);
}

// The component's own state for 1 to 8 (flags as 0 or 1, the specs as its
// mask); empty for any other index.
std::optional<double> commonComponentProperty(const lumo::imagecompo::InputableComponent& component, int index);

// A property value as a whole number: floored, then saturated to int32 (NaN 0).
std::int32_t floorToInt32(double value);

}  // namespace tov
