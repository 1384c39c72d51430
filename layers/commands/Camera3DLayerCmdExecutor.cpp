/*
 * Routes the two camera-layer commands to the layer manager. Both read the layer id and property
 * values without the parent flag. Creation builds a camera layer only when an id was given, and
 * the property command changes an existing layer of that id; both return false whatever happens.
 */
#include "layers/commands/Camera3DLayerCmdExecutor.h"

#include "layers/camera/Camera3DLayer.h"
#include "layers/commands/LayerCommandOperands.h"

namespace tov {

namespace {
using Operands = LayerCommandOperands<Camera3DLayer::kPropertyCount>;
}

const Camera3DLayerCmdExecutor::Command Camera3DLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &Camera3DLayerCmdExecutor::createLayer},
    {kSetProperties, false, &Camera3DLayerCmdExecutor::setProperties},
};

bool Camera3DLayerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    Operands operands(false);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    if (operands.id) createCamera3DLayer(layers_, *operands.id, operands.values);
    return false;
}

bool Camera3DLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    Operands operands(false);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    applyToExistingLayer<Camera3DLayer>(layers_, operands);
    return false;
}

}  // namespace tov
