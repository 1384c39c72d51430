#pragma once
// The input component of a layer, which the layer events listen on.

#include <cstdint>
#include <memory>

#include "layers/manager/LayerManager.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

// Null for a missing layer and for one whose component takes no input.
inline lumo::imagecompo::InputableComponent* layerInputComponent(ManagedLayer* layer) {
    return layer ? dynamic_cast<lumo::imagecompo::InputableComponent*>(layer->component()) : nullptr;
}

inline lumo::imagecompo::InputableComponent* layerInputComponent(const LayerManager& layers, std::int32_t layerId) {
    const std::shared_ptr<ManagedLayer> layer = layers.findLayer(layerId);
    return layerInputComponent(layer.get());
}

}  // namespace tov
