#pragma once
// An object whose numbered double-valued properties can be animated: layers,
// graph areas and the other things on screen that move, fade or scale.
//
// The animation manager does not own its targets. A target keeps weak links to
// the tasks that drive it, so that destroying it detaches and stops those tasks
// at once: they are never called again and hold no dangling pointer.

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::animation {

class AnimationTask;
class AnimationTaskManager;
class AnimationManager;

class AnimationTargetElement {
public:
    AnimationTargetElement() = default;
    // A copy is a different object: the tasks stay with the original.
    AnimationTargetElement(const AnimationTargetElement&) {}
    AnimationTargetElement& operator=(const AnimationTargetElement&) { return *this; }
    virtual ~AnimationTargetElement();

    virtual double getProperty(int index) = 0;
    // May only record the value; the visible effect can wait for update.
    virtual void setProperty(int index, double value) = 0;
    // Applies every property set since the last call. The animation manager
    // calls it once per frame for each target it changed.
    virtual bool update() = 0;

private:
    friend class AnimationTaskManager;
    friend class AnimationManager;

    void attachTask(const std::shared_ptr<AnimationTask>& task);

    std::vector<std::weak_ptr<AnimationTask>> animationTasks_;
    // The animation frame in which this target was last listed for update.
    std::uint64_t listedInFrame_ = 0;
};

}  // namespace lumo::animation
