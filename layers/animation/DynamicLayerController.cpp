/*
 * Carries out the controller's animation bookkeeping on top of its single animation manager.
 * startAnimation finds the layer by id and forces stepped animation for discrete properties. It
 * then completes the params and hands them to the manager, and finally swaps the images held for
 * that id. Every removal path drops the held images of the removed ids and posts one removed event
 * per id to the manager's listeners. A deleted layer arrives through onLayerDeleted, which stops
 * each task that drives that layer's animation target.
 */
#include "layers/animation/DynamicLayerController.h"

#include <algorithm>

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/core/EventMessage.h"

namespace tov {

using lumo::animation::AnimationEvent;
using lumo::animation::AnimationListener;
using lumo::animation::AnimationParams;
using lumo::animation::AnimationTargetElement;

DynamicLayerController::DynamicLayerController(LayerManager& layers, const SecReader& scenario)
    : layers_(layers), scenario_(scenario) {
    // Registering here is what lets onLayerDeleted stop the tasks of a layer's target before that
    // target goes away.
    layers_.addDeleteListener(this);
}

DynamicLayerController::~DynamicLayerController() = default;

void DynamicLayerController::startAnimation(std::int32_t id, LayerAnimationRequest& request) {
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(request.layerId);
    if (!layer) return;
    AnimationTargetElement* target = layer->animationTarget();
    if (!target) return;
    AnimationParams& params = request.params;
    const LayerPropertyInfo* info = layer->propertyInfo(params.channel);
    // A discrete property overrides whatever function the request named, so the value jumps from
    // key to key and never passes through the values in between.
    if (info && info->discrete) params.functionType = AnimationParams::kDiscrete;
    params.computeKeyTimes();
    params.target = target;
    manager_.addTask(id, params);
    // Old images are released after the task is added and before new ones are held, so redefining
    // an id replaces its images instead of accumulating them.
    releaseHeldResources(id);
    holdImageResources(id, request, *layer);
}

void DynamicLayerController::holdImageResources(std::int32_t id, const LayerAnimationRequest& request,
                                                const ManagedLayer& layer) {
    const LayerPropertyInfo* info = layer.propertyInfo(request.params.channel);
    // Only image-valued properties load anything, and only when the request asks for it; numeric
    // or other resource kinds return at once.
    if (!info || info->resourceKind != LayerPropertyInfo::kImage || !request.holdResources) return;
    for (double value : request.params.keyValues) {
        // Each key value becomes a resource index by truncation (NaN or out of int32 range gives
        // -1); only non-null images are held, and one id can hold several entries.
        std::shared_ptr<lumo::image::Image> image = getImageResource(resourceIndexOf(value), &scenario_);
        if (image) heldImages_.emplace_back(id, std::move(image));
    }
}

void DynamicLayerController::releaseHeldResources(std::int32_t id) {
    // These shared pointers may be the last owners, so erasing an id's entries can free its images
    // here.
    std::erase_if(heldImages_, [id](const HeldImage& held) { return held.first == id; });
}

bool DynamicLayerController::holdsImages(std::int32_t id) const {
    return std::any_of(heldImages_.begin(), heldImages_.end(), [id](const HeldImage& held) { return held.first == id; });
}

void DynamicLayerController::removeAnimation(std::int32_t id) {
    // Existence is checked before removal so the removed event goes out only for an animation that
    // was there; an unknown id still has its held images cleared.
    const bool existed = manager_.findTask(id) != nullptr;
    manager_.removeTask(id);
    releaseHeldResources(id);
    if (existed) notifyRemoved({id});
}

void DynamicLayerController::removeAllAnimations() {
    std::vector<std::int32_t> ids;
    // Ids are gathered only when someone listens, since notifyRemoved posts nothing without
    // listeners, and they must be taken before clearTasks empties the map.
    if (!manager_.listeners().empty())
        for (const auto& entry : manager_.getTaskMap()) ids.push_back(entry.first);
    manager_.clearTasks();
    heldImages_.clear();
    notifyRemoved(ids);
}

std::vector<std::int32_t> DynamicLayerController::taskIdsInRange(std::int32_t first, std::int32_t last) const {
    std::vector<std::int32_t> ids;
    if (first > last) return ids;
    const auto& tasks = manager_.getTaskMap();
    // lower_bound starts at the first id not below first, and the loop stops at the first id above
    // last; ids {2, 5, 9} with range 3..9 give 5 and 9.
    for (auto it = tasks.lower_bound(first); it != tasks.end() && it->first <= last; ++it) ids.push_back(it->first);
    return ids;
}

void DynamicLayerController::stopAnimationsInRange(std::int32_t first, std::int32_t last) {
    // The id list is built in full before removing, because removeAnimation erases from the task
    // map that would otherwise be walked.
    for (std::int32_t id : taskIdsInRange(first, last)) removeAnimation(id);
}

void DynamicLayerController::stopAnimationsOfLayer(std::int32_t layerId) {
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(layerId);
    if (!layer) return;
    if (const AnimationTargetElement* target = layer->animationTarget()) stopAnimationsOfTarget(target);
}

void DynamicLayerController::stopAnimationsOfTarget(const AnimationTargetElement* target) {
    if (!target) return;
    std::vector<std::int32_t> ids;
    // Ids are collected during the walk and removed only after it, since removing inside the loop
    // would erase from the map being iterated.
    for (const auto& [id, task] : manager_.getTaskMap())
        if (task->target == target) ids.push_back(id);
    for (std::int32_t id : ids) removeAnimation(id);
}

void DynamicLayerController::onLayerDeleted(int, ManagedLayer* layer) {
    if (layer) stopAnimationsOfTarget(layer->animationTarget());
}

void DynamicLayerController::addAnimationListener(AnimationListener* listener) { manager_.addListener(listener); }

void DynamicLayerController::removeAnimationListener(AnimationListener* listener) {
    if (listener) manager_.removeListener(listener);
}

void DynamicLayerController::notifyRemoved(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) {
        // Each removed id gets its own event of kind kAnimationRemovedEvent, posted separately to
        // every listener.
        const AnimationEvent event{&manager_, kAnimationRemovedEvent, id, 0};
        for (AnimationListener* listener : manager_.listeners())
            lumo::core::postEvent(listener, &AnimationListener::onAnimationEvent, event);
    }
}

ManagedLayer* DynamicLayerController::layerOfTarget(const AnimationTargetElement* target) const {
    if (!target) return nullptr;
    const auto id = layers_.findIdByAnimationTarget(target);
    // A target registered to no layer id, or an id whose layer lookup fails, gives null.
    return id ? layers_.findLayer(*id).get() : nullptr;
}

bool DynamicLayerController::reset() {
    removeAllAnimations();
    return true;
}

}  // namespace tov
