/*
 * Reads the operands of the two adjustment-layer commands and turns them into a layer creation or
 * a property change through the layer manager. Creation fills the size, mode, hue, saturation and
 * lightness defaults from the parent component before the layer is built. Modification applies the
 * given values to an existing layer and then always re-attaches it, to the graph area when no
 * parent key was read.
 */
#include "layers/commands/AdjustmentLayerCmdExecutor.h"

#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/commands/LayerCommandOperands.h"
#include "layers/manager/LayerCreation.h"
#include "screen/compo/Component.h"

namespace tov {

namespace {

using Operands = LayerCommandOperands<AdjustmentLayer::kPropertyCount>;

// Besides the common defaults, a new layer takes the parent component's size
// (100 x 100 without one) and mode, hue, saturation and lightness 0, each
// where the command does not give it.
void fillAdjustmentDefaults(AdjustmentLayer::Values& values, const lumo::imagecompo::Component* parent) {
    // A parent of 640 x 480 gives WIDTH 640 and HEIGHT 480; without a parent component the size
    // falls back to 100 x 100.
    const lumo::Rect size = parent ? parent->getBounds() : lumo::Rect{0, 0, 100, 100};
    const std::pair<int, double> defaults[] = {{AdjustmentLayer::kWidth, size.width},
                                               {AdjustmentLayer::kHeight, size.height},
                                               {AdjustmentLayer::kMode, 0},
                                               {AdjustmentLayer::kHue, 0},
                                               {AdjustmentLayer::kSaturation, 0},
                                               {AdjustmentLayer::kLightness, 0}};
    // Only missing entries are filled, so a WIDTH given by the command stays as it is.
    for (const auto& [index, value] : defaults)
        if (!values.has(index)) values.set(index, value);
}

}  // namespace

const AdjustmentLayerCmdExecutor::Command AdjustmentLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &AdjustmentLayerCmdExecutor::create},
    {kModify, false, &AdjustmentLayerCmdExecutor::modify},
};

bool AdjustmentLayerCmdExecutor::create(CodeReader& reader, Decoder&) {
    // The flag is true here, as in every executor in these files that reads operands.parent.
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    // Without a layer id nothing is created, and the result is false either way.
    if (!operands.id) return false;
    const std::int32_t parentId = operands.parent.value_or(LayerManager::kGraphAreaId);
    fillAdjustmentDefaults(operands.values, layers_.findComponent(parentId));
    createVisibleLayerInPlace<AdjustmentLayer>(layers_, *operands.id, parentId, operands.values);
    return false;
}

bool AdjustmentLayerCmdExecutor::modify(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    // Unlike the composite and colour executors, this one re-attaches the layer even when key 1 is
    // absent, which moves it under the graph area.
    if (AdjustmentLayer* layer = applyToExistingLayer<AdjustmentLayer>(layers_, operands))
        layers_.attachToParentLayer(layer->component(), operands.parent.value_or(LayerManager::kGraphAreaId));
    return false;
}

}  // namespace tov
