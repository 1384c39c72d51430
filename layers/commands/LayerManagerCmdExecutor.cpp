/*
 * Handles the five type-independent layer commands that kCommands maps to member functions, each
 * parsing its operands with readOperands and then acting on the LayerManager. removeLayers acts
 * while it reads, so the order of its keys matters. The other handlers collect every operand
 * first. setProperties and getProperties pair their index list with their value or output list by
 * position. They convert integer forms through the property's LayerPropertyInfo when there is one.
 */
#include "layers/commands/LayerManagerCmdExecutor.h"

#include <optional>
#include <string>
#include <vector>

#include "layers/commands/LayerCommandOperands.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "scenario/vars/VariableManager.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

namespace {

// One value operand of setProperties: integer tells whether whole (key 3) or real (key 4) holds
// it; the other field stays 0.
struct Value {
    bool integer;
    double real;
    std::int32_t whole;
};

// One output of getProperties: keys 3 and 4 are written as int32, key 5 as double.
struct Output {
    bool integer;
    ystvm::ValueRef ref;
};

}  // namespace

const LayerManagerCmdExecutor::Command LayerManagerCmdExecutor::kCommands[5] = {
    {kCreate, false, &LayerManagerCmdExecutor::createLayer},
    {kRemove, false, &LayerManagerCmdExecutor::removeLayers},
    {kSetProperties, false, &LayerManagerCmdExecutor::setProperties},
    {kGetProperties, false, &LayerManagerCmdExecutor::getProperties},
    {kFocus, false, &LayerManagerCmdExecutor::focus},
};

// Operands 0: type name, 1: layer id, 2: parent id, all needed. The new layer
// keeps its type's initial properties.
bool LayerManagerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    std::string typeName;
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> parent;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) typeName = reader.readString();
        else if (key == 1) id = reader.readInt();
        else if (key == 2) parent = reader.readInt();
        else return false;
        return true;
    });
    // An empty type name counts as missing; all three operands must be present.
    if (typeName.empty() || !id || !parent) return false;
    std::shared_ptr<ManagedLayer> layer = layers_.createLayerByTypeName(typeName);
    // For an unknown type name nothing is removed, so any layer already under that id stays.
    if (!layer) return false;
    // Any layer already under the id is removed first, so the new one replaces it.
    layers_.removeLayer(*id);
    // The component is taken before the move, because layer is empty once it is handed to the
    // manager.
    lumo::imagecompo::Component* component = layer->component();
    // The layer is attached to its parent only when the add succeeded.
    if (layers_.addLayerNoFlag(*id, std::move(layer))) layers_.attachToParentLayer(component, *parent);
    return false;
}

// The operands act in their order: 0 sets the type filter of the keys after
// it (empty: any type), 1 removes one layer, 2 remembers a first id that the
// next 3 removes a range from, 4 (when true) removes every layer.
bool LayerManagerCmdExecutor::removeLayers(CodeReader& reader, Decoder&) {
    std::optional<std::string> filter;
    Int32Operand first;
    // Checked again for each key, so the filter only covers the keys after it. For example, with
    // 1:5, 0:"Text", 1:6, layer 5 goes whatever its type, but layer 6 goes only as a Text layer.
    const auto typeName = [&]() { return filter && !filter->empty() ? filter->c_str() : nullptr; };
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: filter = reader.readString(); break;
            case 1: layers_.removeLayer(reader.readInt(), typeName()); break;
            case 2: first = reader.readInt(); break;
            case 3: {
                const std::int32_t last = reader.readInt();
                if (first) layers_.removeLayersInRange(*first, last, typeName());
                // Each key 3 uses up the first id, so the next range needs a new key 2. A key 3
                // with no key 2 before it removes nothing.
                first.reset();
                break;
            }
            case 4:
                // The flag is always read, so the operand is used up even when it is false.
                if (reader.readBool()) layers_.removeAllLayers(typeName());
                break;
            default: return false;
        }
        return true;
    });
    return false;
}

// Operands 0: layer id, 1: new parent, 2: property indexes, 3 and 4: integer
// and double values in their common order, 5: enable flags; the i-th index
// takes the i-th value unless the i-th flag is false.
bool LayerManagerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> parent;
    std::vector<std::int32_t> indexes;
    std::vector<Value> values;
    std::vector<bool> enabled;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: parent = reader.readInt(); break;
            case 2: indexes.push_back(reader.readInt()); break;
            case 3: values.push_back(Value{true, 0.0, reader.readInt()}); break;
            case 4: values.push_back(Value{false, reader.readDouble(), 0}); break;
            case 5: enabled.push_back(reader.readBool()); break;
            default: return false;
        }
        return true;
    });
    if (!id) return false;
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(*id);
    if (!layer) return false;
    // Re-parenting comes before the properties. A layer without a component keeps its parent but
    // still gets its properties.
    if (parent)
        if (lumo::imagecompo::Component* component = layer->component())
            layers_.attachToParentLayer(component, *parent);
    lumo::animation::AnimationTargetElement* target = layer->animationTarget();
    // Extra indexes or values are ignored. For example, three indexes and two values set only the
    // first two properties.
    const std::size_t pairs = std::min(indexes.size(), values.size());
    if (!target || pairs == 0) return false;
    for (std::size_t i = 0; i < pairs; ++i) {
        // A missing flag counts as enabled, so a shorter flag list only skips the entries it marks
        // false.
        if (i < enabled.size() && !enabled[i]) continue;
        double value = values[i].real;
        if (values[i].integer) {
            const LayerPropertyInfo* info = layer->propertyInfo(indexes[i]);
            // Without property info the integer is used as is: whole 5 sets 5.0.
            value = info ? info->fromIntegerForm(values[i].whole) : values[i].whole;
        }
        target->setProperty(indexes[i], value);
    }
    // One update after all the sets. It still runs when every pair was disabled, but not when the
    // early return above was taken.
    target->update();
    return false;
}

// Operands 0: layer id, 1: found flag, 2: property indexes, 3 and 4: integer
// outputs and 5: double outputs in their common order.
bool LayerManagerCmdExecutor::getProperties(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::optional<ystvm::ValueRef> found;
    std::vector<std::int32_t> indexes;
    std::vector<Output> outputs;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: found = reader.readValueRef(); break;
            case 2: indexes.push_back(reader.readInt()); break;
            case 3:
            case 4: outputs.push_back(Output{true, reader.readValueRef()}); break;
            case 5: outputs.push_back(Output{false, reader.readValueRef()}); break;
            default: return false;
        }
        return true;
    });
    // found is cleared first so every early return leaves it false; it becomes true only after
    // every output is written.
    if (found) setBoolValue(*found, false);
    if (!id) return false;
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(*id);
    if (!layer) return false;
    lumo::animation::AnimationTargetElement* target = layer->animationTarget();
    const std::size_t pairs = std::min(indexes.size(), outputs.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        // A layer without an animation target reads every property as 0.0.
        const double value = target ? target->getProperty(indexes[i]) : 0.0;
        if (outputs[i].integer) {
            const LayerPropertyInfo* info = layer->propertyInfo(indexes[i]);
            // A property without info writes 0 to an integer output, whatever its value.
            setIntValue(outputs[i].ref, info ? info->toIntegerForm(value) : 0);
        } else {
            setDoubleValue(outputs[i].ref, value);
        }
    }
    if (found) setBoolValue(*found, true);
    return false;
}

bool LayerManagerCmdExecutor::focus(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readInt();
        return true;
    });
    // A focus command with no key 0 releases the focus.
    if (id) layers_.setFocus(*id);
    else layers_.releaseFocus();
    return false;
}

}  // namespace tov
