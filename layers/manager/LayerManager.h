#pragma once
// The registry of everything the scenario addresses by a layer number.
//
// Every layer lives here under a signed 32-bit id, owned through a shared
// pointer; commands, animations, events and cursors find layers, their
// components and their animation targets here, also the other way round. The
// manager also keeps the layer types by name (commands create layers through
// them and a loaded game re-creates its layers with them), the listeners told
// before a layer goes, and which layer holds the key focus.
//
// Three ids belong to the application's fixed layers (the screen area, the
// built-in text area and the graph area). They are registered once as global
// entries: never saved, counted or removed by id, range or type.
//
// Every walk over the layers runs in ascending id order. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layers/manager/ManagedLayer.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/ListenerList.h"

namespace tov {

class LayerManager : public ContextHolder {
public:
    static constexpr std::int32_t kScreenAreaId = -1;
    static constexpr std::int32_t kTextAreaId = -2;
    // The default parent of every layer a command creates.
    static constexpr std::int32_t kGraphAreaId = -3;

    struct LayerInfo {
        std::int32_t id = 0;
        std::shared_ptr<ManagedLayer> layer;
        bool global = false;
        // Set while its delete listeners are told, so that a listener that
        // removes layers itself cannot erase this entry a second time.
        bool erasing = false;
    };

    LayerManager();
    ~LayerManager() override;
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // ---- Lookups; an id that is not registered finds nothing ----
    std::shared_ptr<ManagedLayer> findLayer(std::int32_t id) const;
    lumo::imagecompo::Component* findComponent(std::int32_t id) const;
    lumo::animation::AnimationTargetElement* findAnimationTarget(std::int32_t id) const;
    std::optional<std::int32_t> findIdByLayer(const ManagedLayer* layer) const;
    std::optional<std::int32_t> findIdByComponent(const lumo::imagecompo::Component* component) const;
    std::optional<std::int32_t> findIdByAnimationTarget(const lumo::animation::AnimationTargetElement* target) const;
    // Ascending ids of every entry of that type, the global ones included;
    // null finds nothing.
    std::vector<std::int32_t> findLayerIdsByTypeName(const char* typeName) const;
    // The entries that are not global.
    std::size_t countLayers() const;
    // Ascending ids of every entry, the global ones included.
    std::vector<std::int32_t> layerIds() const;
    // A new layer of the registered type, not registered itself; empty for a
    // name that is not registered.
    std::shared_ptr<ManagedLayer> createLayerByTypeName(std::string_view typeName) const;

    // ---- Changes ----
    // Null is ignored; a second type under a registered name is not entered.
    void registerLayerType(std::shared_ptr<ManagedLayerType> type);
    // False for a null layer or an id already registered, whose entry stays.
    bool addLayer(std::int32_t id, bool global, std::shared_ptr<ManagedLayer> layer);
    bool addLayerNoFlag(std::int32_t id, std::shared_ptr<ManagedLayer> layer) {
        return addLayer(id, false, std::move(layer));
    }
    // A type name restricts a removal to layers of that type; null removes
    // any. Global entries are never removed here.
    void removeLayer(std::int32_t id, const char* typeName = nullptr);
    // Every entry with first <= id <= last; nothing when last < first.
    void removeLayersInRange(std::int32_t first, std::int32_t last, const char* typeName = nullptr);
    void removeAllLayers(const char* typeName = nullptr);
    // Takes the component from its parent and adds it to the component of
    // the parent layer. False for a null component, and when the parent layer
    // has no component: the component then stays detached.
    bool attachToParentLayer(lumo::imagecompo::Component* component, std::int32_t parentId);
    // The last steps of a create command: the new layer takes the place of a
    // non-global layer of that id and its component goes under the parent
    // layer's (detached when that has none). False, the layer not
    // registered, when the id belongs to a fixed layer.
    bool placeCreatedLayer(std::int32_t id, const std::shared_ptr<ManagedLayer>& layer, std::int32_t parentId);
    // Appends the listener unless it is there already.
    void addDeleteListener(ManagedLayerDeleteListener* listener);

    // ---- Key focus ----
    // Releases the focus, then gives it to the layer when its component takes
    // input; otherwise no layer holds it.
    void setFocus(std::int32_t id);
    void releaseFocus();
    bool hasFocus() const { return focused_; }
    // The layer that holds the focus; 0 when none does.
    std::int32_t focusId() const { return focusId_; }

    // Releases the focus and removes every layer that is not global.
    void clear();

    // ---- Saved record "LayM" ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Expects the manager cleared (the context manager resets every holder
    // first). False for a foreign tag or version and for a layer record its
    // type refuses; lumo::io::IOFormatException for short or malformed data,
    // including an entry whose type is not registered.
    bool load(lumo::io::InputStream& in) override;

private:
    using IdMap = std::map<std::int32_t, std::shared_ptr<LayerInfo>>;

    // Erases the entry whatever its global flag, in this order: the focus is
    // released when it is on this layer, the delete listeners are told, the
    // reverse maps forget the layer, and the entry goes.
    void eraseLayer(IdMap::iterator at);
    // Erases the non-global entries of [from, to) whose type matches.
    void eraseEntries(IdMap::iterator from, IdMap::iterator to, const char* typeName);
    void forgetReverse(std::int32_t id, ManagedLayer& layer);
    static bool isRemovable(const LayerInfo& info, const char* typeName);
    // Detaches the child from its parent and adds it to the new one.
    static void reattach(lumo::imagecompo::Component* child, lumo::imagecompo::Component* parent);

    IdMap layers_;
    std::unordered_map<const ManagedLayer*, std::int32_t> idsByLayer_;
    std::unordered_map<const lumo::imagecompo::Component*, std::int32_t> idsByComponent_;
    std::unordered_map<const lumo::animation::AnimationTargetElement*, std::int32_t> idsByTarget_;
    std::map<std::string, std::shared_ptr<ManagedLayerType>, std::less<>> types_;
    lumo::imagecompo::ListenerList<ManagedLayerDeleteListener> deleteListeners_;
    bool focused_ = false;
    std::int32_t focusId_ = 0;
};

}  // namespace tov
