#pragma once
// How the create commands put a new layer of one type in place of a
// non-global layer of the same id.

#include <cstdint>
#include <memory>

#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyValues.h"

namespace tov {

// A new L (registered under L::kTypeName) with the values set and updated,
// registered under id in place of a non-global layer there. Empty when the
// type is not registered or the id belongs to a global layer; the values
// have then acted on the new layer all the same.
template <class L, std::size_t N>
std::shared_ptr<L> createLayerInPlace(LayerManager& layers, std::int32_t id, const LayerPropertyValues<N>& values) {
    auto layer = std::dynamic_pointer_cast<L>(layers.createLayerByTypeName(L::kTypeName));
    if (!layer) return nullptr;
    values.applyTo(layer->animationTarget());
    layer->update();
    layers.removeLayer(id);
    if (!layers.addLayerNoFlag(id, layer)) return nullptr;
    return layer;
}

// The same for a layer on screen: the common properties the values lack
// take their defaults (depth minus the id), and the layer's component goes
// under the parent layer's.
template <class L, std::size_t N>
std::shared_ptr<L> createVisibleLayerInPlace(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             const LayerPropertyValues<N>& values) {
    LayerPropertyValues<N> filled = values;
    fillCommonLayerDefaults(filled, -static_cast<double>(id));
    std::shared_ptr<L> layer = createLayerInPlace<L>(layers, id, filled);
    if (layer) layers.attachToParentLayer(layer->component(), parentId);
    return layer;
}

}  // namespace tov
