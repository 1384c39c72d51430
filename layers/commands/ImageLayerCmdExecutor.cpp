/*
 * Carries out the image-layer commands 0x180 to 0x18D. Each handler reads its keyed operands
 * through readOperands into locals, then acts on the layer found by id and returns false.
 * kCommands maps each code to its handler, and the seven filter shortcuts share the filterShortcut
 * template, whose Row picks a type name and value count from kShortcuts. Filter placement for
 * putFilter, the shortcuts and the SetFilter native goes through putLayerFilter, which picks the
 * default slot, order and property base. The filter and property handlers call update on the layer
 * after changing it.
 */
#include "layers/commands/ImageLayerCmdExecutor.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "layers/commands/LayerCommandOperands.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerCreation.h"
#include "layers/manager/LayerManager.h"
#include "scenario/vars/VariableManager.h"

namespace tov {
namespace {

// A point through a matrix in double; where w is not 1, every coordinate that
// is not 0 is divided by it.
std::array<double, 3> mapThrough(const lumo::gl::Matrix4& matrix, const std::array<double, 3>& point) {
    // Perspective divide. For example, (2, 0, 4, w 2) gives (1, 0, 2). Coordinates equal to 0 are
    // skipped, so a zero coordinate stays 0 even when w is 0.
    std::array<double, 4> out = matrix.transformPoint(point);
    if (out[3] != 1.0)
        for (int c = 0; c < 3; ++c)
            if (out[c] != 0.0) out[c] /= out[3];
    return {out[0], out[1], out[2]};
}

// The i-th local property index takes the i-th value, up to the shorter list.
void setFilterPairs(ImageLayerBase& layer, std::uint32_t slot, const std::vector<std::int32_t>& indexes,
                    const std::vector<std::int32_t>& values) {
    // Unpaired entries are dropped. For example, 3 indexes and 2 values set only two properties.
    for (std::size_t i = 0; i < std::min(indexes.size(), values.size()); ++i)
        layer.filters().setFilterProperty(slot, indexes[i], values[i]);
}

template <class T>
void pushBounded(std::vector<T>& list, T value) {
    // The value has already been read as the argument, so the reader stays on the next operand
    // even when a full list (50 entries) drops it.
    if (list.size() < ImageLayerCmdExecutor::kMaxListEntries) list.push_back(value);
}

struct Shortcut {
    const char* typeName;
    // How many local properties, from 0, the shortcut accepts through value keys 4 onward.
    int valueCount;
};

// 0x187 to 0x18D in order.
constexpr Shortcut kShortcuts[] = {
    {"IMAGE_BLEND_FILTER", 2}, {"HOR_WAVE_FILTER", 3},      {"VER_WAVE_FILTER", 3},       {"BOX_BLUR_FILTER", 3},
    {"MASK_FILTER", 6},        {"COLOR_OVERLAY_FILTER", 4}, {"NOISE_OVERLAY_FILTER", 10},
};

}  // namespace

// Row indexes kShortcuts, and the kCommands entry for code 0x187 + Row uses filterShortcut<Row>.
// Both lists must therefore keep the same order.
template <int Row>
bool ImageLayerCmdExecutor::filterShortcut(CodeReader& reader, Decoder&) {
    // putShortcutFilter updates the layer itself.
    putShortcutFilter(reader, kShortcuts[Row].typeName, kShortcuts[Row].valueCount);
    return false;
}

// Thirteen entries, one per code the header declares. Code 0x182 has no entry.
const ImageLayerCmdExecutor::Command ImageLayerCmdExecutor::kCommands[13] = {
    {kCreate, false, &ImageLayerCmdExecutor::create},
    {kSetProperties, false, &ImageLayerCmdExecutor::setProperties},
    {kMapPoint, false, &ImageLayerCmdExecutor::mapPoint},
    {kPutFilter, false, &ImageLayerCmdExecutor::putFilter},
    {kRemoveFilters, false, &ImageLayerCmdExecutor::removeFilters},
    {kSetFilterProperties, false, &ImageLayerCmdExecutor::setFilterProperties},
    {kImageBlendFilter, false, &ImageLayerCmdExecutor::filterShortcut<0>},
    {kHorizontalWaveFilter, false, &ImageLayerCmdExecutor::filterShortcut<1>},
    {kVerticalWaveFilter, false, &ImageLayerCmdExecutor::filterShortcut<2>},
    {kBoxBlurFilter, false, &ImageLayerCmdExecutor::filterShortcut<3>},
    {kMaskFilter, false, &ImageLayerCmdExecutor::filterShortcut<4>},
    {kColorOverlayFilter, false, &ImageLayerCmdExecutor::filterShortcut<5>},
    {kNoiseOverlayFilter, false, &ImageLayerCmdExecutor::filterShortcut<6>},
};

std::shared_ptr<ImageLayer> createImageLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             LayerPropertyValues<imageprop::kCount> values) {
    return createVisibleLayerInPlace<ImageLayer>(layers, id, parentId, values);
}

std::uint32_t putLayerFilter(ImageLayerBase& layer, std::optional<std::int32_t> slotId,
                             std::optional<std::int32_t> order, std::string_view typeName,
                             std::optional<std::int32_t> propertyBase) {
    imagefilter::FilterSequence& filters = layer.filters();
    std::uint32_t slot = 0;
    if (slotId) {
        slot = static_cast<std::uint32_t>(*slotId);
    } else {
        // With no slot id the new slot is one past the largest in use. For example, slots 0, 2 and
        // 5 give 6, and an empty sequence gives 0.
        for (const imagefilter::FilterSequence::Slot& s : filters.slots()) slot = std::max(slot, s.id + 1);
    }
    const std::int32_t base = propertyBase ? *propertyBase : filters.nextPropertyBase();
    // An absent order defaults to the slot id, so a filter put into slot 6 gets order 6.
    layer.setFilter(slot, order ? *order : static_cast<std::int32_t>(slot), typeName, base);
    // Callers use the returned id to set properties in the slot actually chosen.
    return slot;
}

ImageLayerBase* ImageLayerCmdExecutor::findImageBased(std::int32_t id) const {
    return dynamic_cast<ImageLayerBase*>(layers_.findLayer(id).get());
}

// Operands 0: layer id, 1: parent id (for create the graph area by default),
// 16 + i: property i.
ImageLayerCmdExecutor::LayerOperands ImageLayerCmdExecutor::readLayerOperands(CodeReader& reader) {
    LayerOperands operands;
    // Keys 16 to 16 + kCount - 1 set property key - 16 as a double. Any other unlisted key returns
    // false to readOperands.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) operands.id = reader.readInt();
        else if (key == 1) operands.parent = reader.readInt();
        else if (key >= 16 && key < 16 + imageprop::kCount) operands.values.set(key - 16, reader.readDouble());
        else return false;
        return true;
    });
    return operands;
}

bool ImageLayerCmdExecutor::create(CodeReader& reader, Decoder&) {
    const LayerOperands operands = readLayerOperands(reader);
    // Without an id operand nothing is created. Without a parent operand the layer goes under
    // LayerManager::kGraphAreaId.
    if (operands.id)
        createImageLayer(layers_, *operands.id, operands.parent.value_or(LayerManager::kGraphAreaId), operands.values);
    return false;
}

// Operands as create's; only image layers change, and a given parent
// re-parents the layer.
bool ImageLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    const LayerOperands operands = readLayerOperands(reader);
    if (!operands.id) return false;
    // The cast is to ImageLayer, not ImageLayerBase, so composite, text and other image-based
    // layers are left unchanged.
    auto* layer = dynamic_cast<ImageLayer*>(layers_.findLayer(*operands.id).get());
    if (!layer) return false;
    operands.values.applyTo(layer->animationTarget());
    layer->update();
    // Re-parenting comes after the update and only when a parent operand was read.
    if (operands.parent) layers_.attachToParentLayer(layer, *operands.parent);
    return false;
}

// Operands 0: layer id, 1: variable for the largest pixel scale, 2 to 4: x,
// y, z, 5 to 7: variables for the point through the committed draw matrix,
// 8 to 10: through the transform's own matrix.
bool ImageLayerCmdExecutor::mapPoint(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::optional<ystvm::ValueRef> scale;
    std::array<double, 3> point{};
    std::array<std::optional<ystvm::ValueRef>, 3> drawn;
    std::array<std::optional<ystvm::ValueRef>, 3> local;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (key == 1) scale = reader.readValueRef();
        else if (key >= 2 && key <= 4) point[key - 2] = reader.readDouble();
        else if (key >= 5 && key <= 7) drawn[key - 5] = reader.readValueRef();
        else if (key >= 8 && key <= 10) local[key - 8] = reader.readValueRef();
        else return false;
        return true;
    });
    // When the id is missing or the layer is not an ImageLayer, the scale output still gets 1.0
    // and every requested point output gets 0.
    ImageLayer* layer = id ? dynamic_cast<ImageLayer*>(layers_.findLayer(*id).get()) : nullptr;
    if (scale) setDoubleValue(*scale, layer ? layer->maxPixelScale() : 1.0);
    // A group with no output variable is skipped without computing its matrix. Within a requested
    // group, only the given variables are written.
    const auto write = [&](const std::array<std::optional<ystvm::ValueRef>, 3>& outputs, auto matrixOf) {
        if (!outputs[0] && !outputs[1] && !outputs[2]) return;
        const std::array<double, 3> mapped = layer ? mapThrough(matrixOf(*layer), point) : std::array<double, 3>{};
        for (int i = 0; i < 3; ++i)
            if (outputs[i]) setDoubleValue(*outputs[i], mapped[i]);
    };
    write(drawn, [](ImageLayer& l) { return l.getTransform(); });
    write(local, [](ImageLayer& l) { return l.transformMatrix(); });
    return false;
}

// Operands 0: layer id, 1: slot id, 2: order, 3: type name, 4: property
// base, then pairs of 5: local property index and 6: value.
bool ImageLayerCmdExecutor::putFilter(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id, slot, order, base;
    std::string typeName;
    std::vector<std::int32_t> indexes;
    std::vector<std::int32_t> values;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: slot = reader.readInt(); break;
            case 2: order = reader.readInt(); break;
            // An empty type name makes the command do nothing below, though every operand is still
            // read.
            case 3: typeName = reader.readString(); break;
            case 4: base = reader.readInt(); break;
            case 5: pushBounded(indexes, reader.readInt()); break;
            case 6: pushBounded(values, reader.readInt()); break;
            default: return false;
        }
        return true;
    });
    ImageLayerBase* layer = id ? findImageBased(*id) : nullptr;
    if (!layer || typeName.empty()) return false;
    // The pairs go into the slot putLayerFilter returns, so without a slot operand they land in
    // the newly chosen slot.
    setFilterPairs(*layer, putLayerFilter(*layer, slot, order, typeName, base), indexes, values);
    layer->update();
    return false;
}

// Operands 0: layer id, 1: slot ids, 2: true removes every filter instead.
bool ImageLayerCmdExecutor::removeFilters(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::vector<std::int32_t> slots;
    bool all = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (key == 1) pushBounded(slots, reader.readInt());
        else if (key == 2) all = reader.readBool();
        else return false;
        return true;
    });
    ImageLayerBase* layer = id ? findImageBased(*id) : nullptr;
    if (!layer) return false;
    // When all is true the slot list is ignored, whatever order the operands came in.
    if (all) {
        layer->filters().clear();
    } else {
        for (const std::int32_t slot : slots) layer->filters().removeFilter(static_cast<std::uint32_t>(slot));
    }
    layer->update();
    return false;
}

// Operands 0: layer id, 1: slot id, then pairs of 3: local property index
// and 4: value.
bool ImageLayerCmdExecutor::setFilterProperties(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id, slot;
    std::vector<std::int32_t> indexes;
    std::vector<std::int32_t> values;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: slot = reader.readInt(); break;
            // Keys 3 and 4 here, not putFilter's 5 and 6. Key 2 is not accepted.
            case 3: pushBounded(indexes, reader.readInt()); break;
            case 4: pushBounded(values, reader.readInt()); break;
            default: return false;
        }
        return true;
    });
    // Both id and slot are required. This code does not check that the slot holds a filter.
    ImageLayerBase* layer = id && slot ? findImageBased(*id) : nullptr;
    if (!layer) return false;
    setFilterPairs(*layer, static_cast<std::uint32_t>(*slot), indexes, values);
    layer->update();
    return false;
}

// Operands 0: layer id, 1: slot id, 2: order, 3: property base, 4 on: the
// filter's local properties from 0.
void ImageLayerCmdExecutor::putShortcutFilter(CodeReader& reader, const char* typeName, int valueCount) {
    std::optional<std::int32_t> id, slot, order, base;
    // One optional per local property, so properties without an operand keep their present value.
    std::vector<std::optional<std::int32_t>> values(static_cast<std::size_t>(valueCount));
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (key == 1) slot = reader.readInt();
        else if (key == 2) order = reader.readInt();
        else if (key == 3) base = reader.readInt();
        else if (key >= 4 && key < 4 + valueCount) values[key - 4] = reader.readInt();
        else return false;
        return true;
    });
    ImageLayerBase* layer = id ? findImageBased(*id) : nullptr;
    if (!layer) return;
    std::uint32_t used = 0;
    // A filter already in the given slot is kept whatever its type, and typeName, order and base
    // are then ignored. Otherwise a filter of this type is put into the given slot or a new one.
    if (slot && layer->filters().hasFilter(static_cast<std::uint32_t>(*slot))) {
        used = static_cast<std::uint32_t>(*slot);
    } else {
        used = putLayerFilter(*layer, slot, order, typeName, base);
    }
    // For example, MASK_FILTER (valueCount 6) accepts keys 4 to 9, and key 6 sets local property
    // 2.
    for (int i = 0; i < valueCount; ++i)
        if (const auto& value = values[static_cast<std::size_t>(i)]) layer->filters().setFilterProperty(used, i, *value);
    layer->update();
}

}  // namespace tov
