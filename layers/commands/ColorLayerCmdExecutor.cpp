/*
 * Handles the two colour-layer commands and the shared creation sequence for colour layers. Key 2
 * is expanded into the RED, GREEN and BLUE properties at the point where it appears. So a later
 * key 16 + i for one channel overrides it, and an earlier one is overwritten. createColorLayer
 * fills defaults, applies them to a new component layer and places it through the layer manager.
 */
#include "layers/commands/ColorLayerCmdExecutor.h"

#include "layers/commands/LayerCommandOperands.h"
#include "layers/manager/ComponentLayerPointer.h"
#include "screen/compo/Component.h"

namespace tov {

namespace {
constexpr std::uint8_t kColorKey = 2;
}

// Key 2 is spread over RED, GREEN and BLUE where it stands.
ColorLayerCmdExecutor::Operands ColorLayerCmdExecutor::readColorOperands(CodeReader& reader) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) {
        if (key != kColorKey) return operands.take(key, reader);
        // The int is reinterpreted as unsigned, and only its low three bytes are used.
        setColorChannels(operands.values, static_cast<std::uint32_t>(reader.readInt()));
        return true;
    });
    return operands;
}

const ColorLayerCmdExecutor::Command ColorLayerCmdExecutor::kCommands[2] = {
    {kCreate, false, &ColorLayerCmdExecutor::createLayer},
    {kSetProperties, false, &ColorLayerCmdExecutor::setProperties},
};

void setColorChannels(ColorLayer::Values& values, std::uint32_t rgb) {
    // For example, 0x336699 gives RED 51, GREEN 102 and BLUE 153.
    values.set(ColorLayer::kRed, (rgb >> 16) & 0xFF);
    values.set(ColorLayer::kGreen, (rgb >> 8) & 0xFF);
    values.set(ColorLayer::kBlue, rgb & 0xFF);
}

std::shared_ptr<ColorLayer> createColorLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             ColorLayer::Values values) {
    std::int32_t width = ColorLayerCmdExecutor::kDefaultSize;
    std::int32_t height = ColorLayerCmdExecutor::kDefaultSize;
    // Without a parent component, the size stays kDefaultSize in both directions.
    if (const lumo::imagecompo::Component* parent = layers.findComponent(parentId)) {
        width = parent->getBounds().width;
        height = parent->getBounds().height;
    }
    // The common defaults come first, with -id as their argument. Then come the size and the three
    // properties after it, each set only where the command did not give it.
    values.fillDefaults(-static_cast<double>(id));
    const double defaults[] = {static_cast<double>(width), static_cast<double>(height), 0.0, 0.0, 0.0};
    for (int i = 0; i < 5; ++i)
        if (!values.has(ColorLayer::kWidth + i)) values.set(ColorLayer::kWidth + i, defaults[i]);
    auto layer = createComponentLayer<ColorLayer>();
    // The values go to the animation target before applyProperties, so the new layer is updated
    // with them before it is placed.
    values.applyTo(layer->animationTarget());
    layer->applyProperties();
    // The result is null when the manager refuses the placement.
    return layers.placeCreatedLayer(id, layer, parentId) ? layer : nullptr;
}

bool ColorLayerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    const Operands operands = readColorOperands(reader);
    if (operands.id)
        createColorLayer(layers_, *operands.id, operands.parent.value_or(LayerManager::kGraphAreaId),
                         operands.values);
    return false;
}

bool ColorLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    const Operands operands = readColorOperands(reader);
    ColorLayer* layer = applyToExistingLayer<ColorLayer>(layers_, operands);
    // Only an explicit key 1 moves the layer.
    if (layer && operands.parent) layers_.attachToParentLayer(layer, *operands.parent);
    return false;
}

}  // namespace tov
