// The layer set's saved record "LayM": a tag, version 0, the count of entries
// that are not global, one entry per such layer in ascending id order, then
// the key focus (a flag byte and an id). Each entry holds the id, the type
// name (a 32-bit length and its bytes), where the layer's component sits (a
// has-parent word, the parent layer's id and the index among the parent's
// children) and the layer's own record.

#include <algorithm>
#include <cstring>

#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerRecord.h"
#include "platform/io/StreamReadWrite.h"
#include "screen/compo/Component.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "LayM";
constexpr std::uint32_t kVersion = 0;

struct Placement {
    std::int32_t id;
    std::int32_t parentId;
    std::uint32_t childIndex;
};

}  // namespace

void LayerManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, kVersion);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(countLayers()));
    for (const auto& [id, info] : layers_) {
        if (info->global) continue;
        ManagedLayer& layer = *info->layer;
        const char* typeName = layer.typeName();
        lumo::io::writeInt32(out, id);
        lumo::io::writeString(out, typeName ? typeName : "");
        // The parent counts only when it is some layer's component.
        std::optional<std::int32_t> parentId;
        std::uint32_t childIndex = 0;
        const lumo::imagecompo::Component* component = layer.component();
        if (const lumo::imagecompo::Component* parent = component ? component->getParent() : nullptr) {
            parentId = findIdByComponent(parent);
            if (parentId) {
                const auto& siblings = parent->getChildren();
                childIndex = static_cast<std::uint32_t>(
                    std::find(siblings.begin(), siblings.end(), component) - siblings.begin());
            }
        }
        lumo::io::writeUInt32(out, parentId ? 1 : 0);
        lumo::io::writeInt32(out, parentId.value_or(0));
        lumo::io::writeUInt32(out, childIndex);
        layer.save(out);
    }
    out.write(focused_ ? 1 : 0);
    lumo::io::writeInt32(out, focused_ ? focusId_ : 0);
}

bool LayerManager::load(lumo::io::InputStream& in) {
    const bool ours = readRecordTag(in, kTag);
    if (lumo::io::readUInt32(in) != kVersion || !ours) return false;
    // The count is only a loop bound: every entry is read when its bytes are there.
    const std::uint32_t count = lumo::io::readUInt32(in);
    std::vector<Placement> placements;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        const std::string typeName = readLayerRecordString(in);
        const std::uint32_t hasParent = lumo::io::readUInt32(in);
        const std::int32_t parentId = lumo::io::readInt32(in);
        const std::uint32_t childIndex = lumo::io::readUInt32(in);
        // The layer's own record carries no length, so a record of an unknown
        // type cannot be skipped: reading on would start inside it.
        const auto type = types_.find(typeName);
        if (type == types_.end()) lumo::io::throwIOFormatException();
        std::shared_ptr<ManagedLayer> layer = type->second->createFromStream(in);
        if (!layer) return false;
        lumo::imagecompo::Component* component = layer->component();
        // An id read twice (or a fixed layer's id) keeps its first layer.
        if (!addLayer(id, false, std::move(layer))) continue;
        if (component && hasParent != 0) placements.push_back({id, parentId, childIndex});
    }
    // Parent by parent, lowest saved index first: children of equal depth
    // then stand in their saved order.
    std::stable_sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
        return a.parentId != b.parentId ? a.parentId < b.parentId : a.childIndex < b.childIndex;
    });
    for (const Placement& placement : placements) {
        lumo::imagecompo::Component* parent = findComponent(placement.parentId);
        lumo::imagecompo::Component* child = findComponent(placement.id);
        if (parent && child) reattach(child, parent);
    }
    const std::uint8_t focusFlag = lumo::io::readByte(in);
    const std::int32_t focusId = lumo::io::readInt32(in);
    if (focusFlag != 0) setFocus(focusId);
    return true;
}

}  // namespace tov
