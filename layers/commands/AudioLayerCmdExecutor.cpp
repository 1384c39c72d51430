/*
 * Routes the two audio-layer commands to the layer manager, reading operands without the parent
 * flag. Creation builds a layer only when key 0 gave an id; the property command changes an
 * existing layer of that id.
 */
#include "layers/commands/AudioLayerCmdExecutor.h"

#include "layers/audio/AudioLayer.h"
#include "layers/commands/LayerCommandOperands.h"

namespace tov {

namespace {
using Operands = LayerCommandOperands<AudioLayer::kPropertyCount>;
}

const AudioLayerCmdExecutor::Command AudioLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &AudioLayerCmdExecutor::createLayer},
    {kSetProperties, false, &AudioLayerCmdExecutor::setProperties},
};

bool AudioLayerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    Operands operands(false);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    if (operands.id) createAudioLayer(layers_, *operands.id, operands.values);
    return false;
}

bool AudioLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    Operands operands(false);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    // The returned layer is not needed here, because this command moves nothing.
    applyToExistingLayer<AudioLayer>(layers_, operands);
    return false;
}

}  // namespace tov
