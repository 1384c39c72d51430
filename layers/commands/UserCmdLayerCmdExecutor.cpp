/*
 * Runs the button commands 0x140 and 0x141 through the handler table. create reads the button
 * setup and the layer operands, then hands them to createUserCmdLayer. createUserCmdLayer asks the
 * layer manager for a layer of the button type, configures it and places it under its parent.
 * remove erases layers while it reads its keys. Each handler returns false to complete at once;
 * create returns true only when the button type is not registered, after stopping the decoder.
 */
#include "layers/commands/UserCmdLayerCmdExecutor.h"

#include "layers/commands/LayerTypeMissing.h"
#include "layers/manager/LayerManager.h"

namespace tov {

const UserCmdLayerCmdExecutor::Command UserCmdLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &UserCmdLayerCmdExecutor::create},
    {kRemove, false, &UserCmdLayerCmdExecutor::remove},
};

std::shared_ptr<UserCmdLayer> createUserCmdLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                                 const UserCmdLayer::Values& values, const UserCmdButtonSetup& setup,
                                                 bool* typeMissing) {
    auto layer = std::dynamic_pointer_cast<UserCmdLayer>(layers.createLayerByTypeName(UserCmdLayer::kTypeName));
    if (typeMissing) *typeMissing = !layer;
    if (!layer) return nullptr;
    UserCmdLayer::Values filled = values;
    // Defaults are filled with the negated id as the argument, so id 5 passes -5.0.
    filled.fillDefaults(-static_cast<double>(id));
    filled.applyTo(layer->animationTarget());
    // Toggle mode needs both commands non-empty, so a setup with only key 3 makes a push button.
    layer->setToggleMode(!setup.first.empty() && !setup.second.empty());
    layer->userCmdStateChanged();
    layer->setUserCmd(setup.first);
    layer->setSecondUserCmd(setup.second);
    layer->setTooltipImage(setup.toolTipImage);
    layer->setToolTipPlace(setup.toolTipX, setup.toolTipY, setup.toolTipDepth);
    // The layer is fully configured before placement, so a refusal by placeCreatedLayer returns
    // null after the button was already built.
    layer->applyProperties();
    return layers.placeCreatedLayer(id, layer, parentId) ? layer : nullptr;
}

bool UserCmdLayerCmdExecutor::create(CodeReader& reader, Decoder& decoder) {
    LayerCommandOperands<UserCmdLayer::kPropertyCount> operands(true);
    UserCmdButtonSetup setup;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            // Keys 2 and 4 write the same field, so whichever of them comes last sets the second
            // command.
            case 2:
            case 4: setup.second = reader.readWString(); return true;
            case 3: setup.first = reader.readWString(); return true;
            case 5: setup.toolTipImage = reader.readInt(); return true;
            case 6: setup.toolTipX = reader.readInt(); return true;
            case 7: setup.toolTipY = reader.readInt(); return true;
            case 8: setup.toolTipDepth = reader.readInt(); return true;
            // Any other key goes to the layer operands, which take the id, the parent or a
            // property value.
            default: return operands.take(key, reader);
        }
    });
    if (!operands.id) return false;
    bool typeMissing = false;
    // An absent parent key places the button under the text area id.
    createUserCmdLayer(layers_, *operands.id, operands.parent.value_or(LayerManager::kTextAreaId), operands.values,
                       setup, &typeMissing);
    // The returned layer is not used: a placement refusal completes the command just like a
    // success.
    if (!typeMissing) return false;
    // Only a missing type stops the decoder and makes the command report true.
    stopForMissingLayerType(decoder, UserCmdLayer::kTypeName);
    return true;
}

bool UserCmdLayerCmdExecutor::remove(CodeReader& reader, Decoder&) {
    // Each key 0 removes its layer as soon as it is read, so several key-0 operands remove several
    // layers in order.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            layers_.removeLayer(reader.readInt());
        } else if (key == 1) {
            // A key 1 with false removes nothing.
            if (reader.readBool()) layers_.removeAllLayers(UserCmdLayer::kTypeName);
        } else {
            return false;
        }
        return true;
    });
    return false;
}

}  // namespace tov
