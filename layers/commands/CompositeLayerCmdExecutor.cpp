/*
 * Routes the two composite-layer commands, reading operands with the parent flag on. Creation
 * places a composite layer under key 1, or under the graph area when key 1 is absent. Modification
 * applies properties to an existing composite layer and moves its component only when key 1 was
 * given.
 */
#include "layers/commands/CompositeLayerCmdExecutor.h"

#include "layers/commands/LayerCommandOperands.h"
#include "layers/composite/CompositeLayer.h"
#include "layers/manager/LayerCreation.h"

namespace tov {

namespace {
using Operands = LayerCommandOperands<imageprop::kCount>;
}

const CompositeLayerCmdExecutor::Command CompositeLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &CompositeLayerCmdExecutor::create},
    {kModify, false, &CompositeLayerCmdExecutor::modify},
};

bool CompositeLayerCmdExecutor::create(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    if (operands.id)
        createVisibleLayerInPlace<CompositeLayer>(layers_, *operands.id,
                                                  operands.parent.value_or(LayerManager::kGraphAreaId), operands.values);
    return false;
}

bool CompositeLayerCmdExecutor::modify(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    CompositeLayer* layer = applyToExistingLayer<CompositeLayer>(layers_, operands);
    // The layer is attached through its component, not through the layer object itself.
    if (layer && operands.parent) layers_.attachToParentLayer(layer->component(), *operands.parent);
    return false;
}

}  // namespace tov
