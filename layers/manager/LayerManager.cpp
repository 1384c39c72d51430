/*
 * Keeps every layer in an id-ordered map of LayerInfo entries, with three hash maps from layer,
 * component and animation target back to the id, filled when a layer is added and trimmed when it
 * goes. Removals first pick their entries, then erase them one at a time. Each erase releases the
 * focus if this layer holds it, tells the delete listeners, forgets the reverse entries and
 * finally drops the map entry. The focus is tracked by focused_ and focusId_, and moving a
 * component to a new parent holds a reference to it for the whole move.
 */
#include "layers/manager/LayerManager.h"

#include <cstring>

#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/Component.h"
#include "screen/compo/InputableComponent.h"

namespace tov {
namespace {

template <class Map, class Key>
std::optional<std::int32_t> lookUp(const Map& map, Key key) {
    const auto at = map.find(key);
    if (at == map.end()) return std::nullopt;
    return at->second;
}

// Forgets key only while it still names id: a pointer registered under two
// ids keeps the entry of the first.
template <class Map, class Key>
void eraseIfNames(Map& map, Key key, std::int32_t id) {
    const auto at = map.find(key);
    if (at != map.end() && at->second == id) map.erase(at);
}

}  // namespace

LayerManager::LayerManager() = default;
LayerManager::~LayerManager() = default;

// ---- Lookups ----

std::shared_ptr<ManagedLayer> LayerManager::findLayer(std::int32_t id) const {
    const auto at = layers_.find(id);
    // addLayer refuses a null layer, so every registered entry holds one and the dereference here
    // and below has a target.
    return at == layers_.end() ? nullptr : at->second->layer;
}

lumo::imagecompo::Component* LayerManager::findComponent(std::int32_t id) const {
    const auto at = layers_.find(id);
    return at == layers_.end() ? nullptr : at->second->layer->component();
}

lumo::animation::AnimationTargetElement* LayerManager::findAnimationTarget(std::int32_t id) const {
    const auto at = layers_.find(id);
    return at == layers_.end() ? nullptr : at->second->layer->animationTarget();
}

std::optional<std::int32_t> LayerManager::findIdByLayer(const ManagedLayer* layer) const {
    return lookUp(idsByLayer_, layer);
}

std::optional<std::int32_t> LayerManager::findIdByComponent(const lumo::imagecompo::Component* component) const {
    return lookUp(idsByComponent_, component);
}

std::optional<std::int32_t> LayerManager::findIdByAnimationTarget(
    const lumo::animation::AnimationTargetElement* target) const {
    return lookUp(idsByTarget_, target);
}

std::vector<std::int32_t> LayerManager::findLayerIdsByTypeName(const char* typeName) const {
    std::vector<std::int32_t> ids;
    if (!typeName) return ids;
    for (const auto& [id, info] : layers_) {
        const char* name = info->layer->typeName();
        // A layer whose type name is null never matches.
        if (name && std::strcmp(name, typeName) == 0) ids.push_back(id);
    }
    return ids;
}

std::size_t LayerManager::countLayers() const {
    std::size_t count = 0;
    // Global entries add nothing, so the fixed layers are never counted; save writes this number
    // as its entry count.
    for (const auto& entry : layers_) count += entry.second->global ? 0 : 1;
    return count;
}

std::vector<std::int32_t> LayerManager::layerIds() const {
    std::vector<std::int32_t> ids;
    ids.reserve(layers_.size());
    for (const auto& entry : layers_) ids.push_back(entry.first);
    return ids;
}

std::shared_ptr<ManagedLayer> LayerManager::createLayerByTypeName(std::string_view typeName) const {
    const auto at = types_.find(typeName);
    return at == types_.end() ? nullptr : at->second->create();
}

// ---- Changes ----

void LayerManager::registerLayerType(std::shared_ptr<ManagedLayerType> type) {
    if (!type) return;
    const char* name = type->typeName();
    // try_emplace keeps the first type under a name; a type whose name is null is entered under an
    // empty string.
    types_.try_emplace(name ? name : "", std::move(type));
}

bool LayerManager::addLayer(std::int32_t id, bool global, std::shared_ptr<ManagedLayer> layer) {
    if (!layer || layers_.count(id)) return false;
    ManagedLayer* raw = layer.get();
    auto info = std::make_shared<LayerInfo>();
    info->id = id;
    info->layer = std::move(layer);
    info->global = global;
    layers_.emplace(id, std::move(info));
    // try_emplace keeps the first id for a layer, component or target that is already mapped;
    // eraseIfNames relies on this to leave that mapping alone when the second id goes.
    idsByLayer_.try_emplace(raw, id);
    if (const auto* component = raw->component()) idsByComponent_.try_emplace(component, id);
    if (const auto* target = raw->animationTarget()) idsByTarget_.try_emplace(target, id);
    return true;
}

bool LayerManager::isRemovable(const LayerInfo& info, const char* typeName) {
    // An entry already being erased is skipped, so a listener's nested removal cannot erase it
    // again; without a type name any other non-global entry qualifies.
    if (info.global || info.erasing) return false;
    if (!typeName) return true;
    const char* name = info.layer->typeName();
    return name && std::strcmp(name, typeName) == 0;
}

void LayerManager::removeLayer(std::int32_t id, const char* typeName) {
    const auto at = layers_.find(id);
    if (at != layers_.end() && isRemovable(*at->second, typeName)) eraseLayer(at);
}

void LayerManager::removeLayersInRange(std::int32_t first, std::int32_t last, const char* typeName) {
    // With first 3 and last 5, lower_bound and upper_bound bound the ids 3, 4 and 5; with first 5
    // and last 3 the call returns before touching the map.
    if (last < first) return;
    eraseEntries(layers_.lower_bound(first), layers_.upper_bound(last), typeName);
}

void LayerManager::removeAllLayers(const char* typeName) { eraseEntries(layers_.begin(), layers_.end(), typeName); }

void LayerManager::eraseEntries(IdMap::iterator from, IdMap::iterator to, const char* typeName) {
    // Chosen first, erased after: delete listeners may change the map meanwhile.
    // Weak, so each layer still dies when its own entry goes.
    std::vector<std::weak_ptr<LayerInfo>> chosen;
    for (auto it = from; it != to; ++it) {
        if (isRemovable(*it->second, typeName)) chosen.push_back(it->second);
    }
    for (const auto& weak : chosen) {
        // An entry a listener already erased either fails to lock or is found replaced by a new
        // entry under the same id; both cases are skipped.
        const std::shared_ptr<LayerInfo> info = weak.lock();
        if (!info) continue;
        const auto at = layers_.find(info->id);
        if (at != layers_.end() && at->second == info && !info->erasing) eraseLayer(at);
    }
}

void LayerManager::eraseLayer(IdMap::iterator at) {
    const std::int32_t id = at->first;
    // Keeps the layer alive until its entry is gone.
    const std::shared_ptr<LayerInfo> info = at->second;
    info->erasing = true;
    // The focus goes before the listeners run, so they see it released.
    if (focused_ && focusId_ == id) releaseFocus();
    // The list is read by index until at yields null, so the first null ends the walk.
    for (std::size_t i = 0; ManagedLayerDeleteListener* listener = deleteListeners_.at(i); ++i) {
        listener->onLayerDeleted(id, info->layer.get());
    }
    forgetReverse(id, *info->layer);
    // The listeners may have changed the map, so the entry is found again.
    const auto again = layers_.find(id);
    if (again != layers_.end() && again->second == info) layers_.erase(again);
}

void LayerManager::forgetReverse(std::int32_t id, ManagedLayer& layer) {
    if (const auto* target = layer.animationTarget()) eraseIfNames(idsByTarget_, target, id);
    if (const auto* component = layer.component()) eraseIfNames(idsByComponent_, component, id);
    // Each reverse map drops the layer only where it still maps to this id.
    eraseIfNames(idsByLayer_, &layer, id);
}

void LayerManager::reattach(lumo::imagecompo::Component* child, lumo::imagecompo::Component* parent) {
    // Held while it has no parent, so a component nobody else holds survives the move.
    child->addRef();
    if (lumo::imagecompo::Component* old = child->getParent()) old->removeChild(child);
    // With a null parent the child is left detached.
    if (parent) parent->addChild(child);
    child->release();
}

bool LayerManager::attachToParentLayer(lumo::imagecompo::Component* component, std::int32_t parentId) {
    if (!component) return false;
    // The parent is null for an unregistered id or a layer without a component; the child is then
    // still taken from its old parent.
    lumo::imagecompo::Component* parent = findComponent(parentId);
    reattach(component, parent);
    return parent != nullptr;
}

bool LayerManager::placeCreatedLayer(std::int32_t id, const std::shared_ptr<ManagedLayer>& layer,
                                     std::int32_t parentId) {
    // Never removes a fixed layer; adding under its id then fails.
    removeLayer(id);
    if (!addLayerNoFlag(id, layer)) return false;
    // The attach result is ignored: the layer stays registered even when its component is left
    // detached.
    attachToParentLayer(layer->component(), parentId);
    return true;
}

void LayerManager::addDeleteListener(ManagedLayerDeleteListener* listener) { deleteListeners_.add(listener); }

// ---- Key focus ----

void LayerManager::setFocus(std::int32_t id) {
    // Releasing first means a failed lookup leaves no layer focused: an id whose component is not
    // an InputableComponent ends with hasFocus false.
    releaseFocus();
    auto* component = dynamic_cast<lumo::imagecompo::InputableComponent*>(findComponent(id));
    if (!component) return;
    focused_ = true;
    focusId_ = id;
    component->requestFocus();
}

void LayerManager::releaseFocus() {
    if (focused_) {
        // If the focused layer's component is not found as an InputableComponent, only the flags
        // are reset.
        if (auto* component = dynamic_cast<lumo::imagecompo::InputableComponent*>(findComponent(focusId_))) {
            component->releaseFocus();
        }
    }
    focused_ = false;
    // 0 is also a usable layer id, so only focused_ tells whether some layer holds the focus.
    focusId_ = 0;
}

void LayerManager::clear() {
    releaseFocus();
    // Global entries stay, because removeAllLayers skips them.
    removeAllLayers(nullptr);
}

bool LayerManager::reset() {
    // Returns true after clearing.
    clear();
    return true;
}

}  // namespace tov
