#pragma once
// The scenario's layer property animations under integer ids.
//
// One animation manager runs them all; this controller adds what the layer
// world needs on top of it: it finds the animated target through the layer
// manager by layer id, animates discrete properties in steps whatever the
// scenario asked for, keeps the images that image-valued key values name
// loaded while their animation exists, drops the animations of a layer that
// is deleted, and saves every animation with the game as the record "DLC3"
// (resource-valued keys by name, start times against the saved clock, the
// follower links between tasks).
//
// A defined animation stays stopped until it is started or an animation it
// follows ends. Removing an animation posts an event of kind
// kAnimationRemovedEvent to the animation manager's listeners, so a wait on
// it does not outlive it. Main thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "layers/manager/ManagedLayer.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/animation/AnimationManager.h"

namespace tov {

class LayerManager;
class SecReader;

// The resource index a key value names: truncated toward zero; -1 (no
// resource) for a value outside the int32 range or NaN.
inline std::int32_t resourceIndexOf(double value) {
    return value > -2147483649.0 && value < 2147483648.0 ? static_cast<std::int32_t>(value) : -1;
}

// What a command or native asks startAnimation to define.
struct LayerAnimationRequest {
    std::int32_t layerId = 0;
    bool holdResources = true;
    lumo::animation::AnimationParams params;
};

class DynamicLayerController : public ContextHolder, public ManagedLayerDeleteListener {
public:
    static constexpr std::uint32_t kTag = 0x33434C44;  // "DLC3"
    // The animation events: 0 a task ended (the manager's own), 1 a task was removed.
    static constexpr std::int32_t kAnimationEndedEvent = 0;
    static constexpr std::int32_t kAnimationRemovedEvent = 1;
    // The layer id saved for a task whose target is no registered layer.
    static constexpr std::int32_t kNoLayer = static_cast<std::int32_t>(0x80000000u);

    using HeldImage = std::pair<std::int32_t, std::shared_ptr<lumo::image::Image>>;

    // Both must outlive the controller, which adds itself to the layer
    // manager's delete listeners.
    DynamicLayerController(LayerManager& layers, const SecReader& scenario);
    ~DynamicLayerController() override;
    DynamicLayerController(const DynamicLayerController&) = delete;
    DynamicLayerController& operator=(const DynamicLayerController&) = delete;

    // Defines (or redefines) the animation of that id as a stopped task. A
    // layer that does not exist or has no animation target changes nothing.
    // The request's params are completed in place (function, key times, target).
    void startAnimation(std::int32_t id, LayerAnimationRequest& request);
    void removeAnimation(std::int32_t id);
    void removeAllAnimations();
    // The ids first..last that have an animation; nothing when first > last.
    void stopAnimationsInRange(std::int32_t first, std::int32_t last);
    void stopAnimationsOfLayer(std::int32_t layerId);
    void stopAnimationsOfTarget(const lumo::animation::AnimationTargetElement* target);
    void releaseHeldResources(std::int32_t id);
    void holdImageResources(std::int32_t id, const LayerAnimationRequest& request, const ManagedLayer& layer);

    // Ascending ids of the animations in first..last, found by walking the
    // task map, so a range as wide as the whole int32 span costs no more than
    // the animations that exist.
    std::vector<std::int32_t> taskIdsInRange(std::int32_t first, std::int32_t last) const;

    // Null and repeated listeners are ignored; listeners are not owned.
    void addAnimationListener(lumo::animation::AnimationListener* listener);
    void removeAnimationListener(lumo::animation::AnimationListener* listener);

    lumo::animation::AnimationManager& animationManager() { return manager_; }
    const lumo::animation::AnimationManager& animationManager() const { return manager_; }
    const std::vector<HeldImage>& heldImages() const { return heldImages_; }

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // False for another tag, with no animation left. A short record or a
    // resource name the scenario lacks throws lumo::io::IOFormatException and
    // leaves the animations read so far.
    bool load(lumo::io::InputStream& in) override;

    void onLayerDeleted(int id, ManagedLayer* layer) override;

private:
    // The layer whose target the task drives, or null.
    ManagedLayer* layerOfTarget(const lumo::animation::AnimationTargetElement* target) const;
    bool holdsImages(std::int32_t id) const;
    void notifyRemoved(const std::vector<std::int32_t>& ids);
    void readTask(lumo::io::InputStream& in, std::int64_t clockShift,
                  std::vector<std::pair<std::int32_t, std::int32_t>>& links);

    lumo::animation::AnimationManager manager_;
    LayerManager& layers_;
    const SecReader& scenario_;
    std::vector<HeldImage> heldImages_;
};

}  // namespace tov
