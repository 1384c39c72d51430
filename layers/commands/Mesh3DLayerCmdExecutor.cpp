/*
 * Runs the two mesh-layer commands. Each reads its keyed operands into one Operands record, then
 * either builds a new mesh layer from them or applies them to an existing mesh layer found by id.
 */
#include "layers/commands/Mesh3DLayerCmdExecutor.h"

#include "layers/commands/LayerCommandOperands.h"
#include "layers/mesh/Mesh3DLayer.h"

namespace tov {

namespace {
using Operands = LayerCommandOperands<Mesh3DLayer::kPropertyCount>;
}

const Mesh3DLayerCmdExecutor::Command Mesh3DLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &Mesh3DLayerCmdExecutor::createLayer},
    {kSetProperties, false, &Mesh3DLayerCmdExecutor::setProperties},
};

bool Mesh3DLayerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    // Without key 0 nothing is created. The parent falls back to the graph area.
    if (operands.id)
        createMesh3DLayer(layers_, *operands.id, operands.parent.value_or(LayerManager::kGraphAreaId),
                          operands.values);
    return false;
}

bool Mesh3DLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    Mesh3DLayer* layer = applyToExistingLayer<Mesh3DLayer>(layers_, operands);
    // Reparents only when key 1 was given and a mesh layer of that id exists.
    if (layer && operands.parent) layers_.attachToParentLayer(layer->component(), *operands.parent);
    return false;
}

}  // namespace tov
