#pragma once
// The common properties 0 to 23 of a command's value set: completing it with
// their defaults, and writing 1 to 8 (position, depth, visibility and the
// input flags) onto a layer's component and reading them back from it.
//
// The component keeps the input flags under its own names: MOUSE_ENABLED is
// whether it takes input at all, MOUSE_TRANSPARENT lets the mouse pass
// through, MOUSE_TRANSPARENT_SPECS is the mask of mouse kinds it ignores and
// KEY_ENABLED whether it can hold the key focus.

#include <cstddef>
#include <optional>

#include "layers/manager/LayerPropertyValues.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

// Property indexes the component takes.
enum CommonLayerProperty : int {
    kPropX = 1,
    kPropY = 2,
    kPropZ = 3,
    kPropVisible = 4,
    kPropMouseEnabled = 5,
    kPropMouseTransparent = 6,
    kPropMouseTransparentSpecs = 7,
    kPropKeyEnabled = 8,
};

// Gives each index 0 to 23 that the set lacks and that has a default
// (defaultLayerProperty) that default; given values stay.
template <std::size_t N>
void fillCommonLayerDefaults(LayerPropertyValues<N>& values, double defaultDepth) {
    values.fillDefaults(defaultDepth);
}

// The given values of properties 1 to 8, whatever the set's size.
struct CommonLayerComponentValues {
    const double* x = nullptr;
    const double* y = nullptr;
    const double* z = nullptr;
    const double* visible = nullptr;
    const double* mouseEnabled = nullptr;
    const double* mouseTransparent = nullptr;
    const double* mouseTransparentSpecs = nullptr;
    const double* keyEnabled = nullptr;
};

// Visibility and position go to the component's pending values (committed by
// applyPendingChanges), the flags at once, and a new depth re-sorts the
// component among its siblings at once. Integers are floors.
void applyCommonLayerComponentValues(const CommonLayerComponentValues& values, lumo::imagecompo::InputableComponent& component);

template <std::size_t N>
void setCommonLayerProperties(const LayerPropertyValues<N>& values, lumo::imagecompo::InputableComponent& component) {
    CommonLayerComponentValues given;
    given.x = values.valuePointer(kPropX);
    given.y = values.valuePointer(kPropY);
    given.z = values.valuePointer(kPropZ);
    given.visible = values.valuePointer(kPropVisible);
    given.mouseEnabled = values.valuePointer(kPropMouseEnabled);
    given.mouseTransparent = values.valuePointer(kPropMouseTransparent);
    given.mouseTransparentSpecs = values.valuePointer(kPropMouseTransparentSpecs);
    given.keyEnabled = values.valuePointer(kPropKeyEnabled);
    applyCommonLayerComponentValues(given, component);
}

// The component's own state for 1 to 8 (flags as 0 or 1, the specs as its
// mask); empty for any other index.
std::optional<double> commonComponentProperty(const lumo::imagecompo::InputableComponent& component, int index);

}  // namespace tov
