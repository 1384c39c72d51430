#include "screen/animation/AnimationTargetElement.h"

#include <algorithm>

#include "screen/animation/AnimationTask.h"

namespace lumo::animation {

AnimationTargetElement::~AnimationTargetElement() {
    for (const auto& weak : animationTasks_) {
        if (auto task = weak.lock()) task->targetDestroyed();
    }
}

void AnimationTargetElement::attachTask(const std::shared_ptr<AnimationTask>& task) {
    // Tasks removed from their manager leave expired links; dropping them
    // whenever the list would grow keeps it near the count of live tasks.
    if (animationTasks_.size() == animationTasks_.capacity())
        std::erase_if(animationTasks_, [](const std::weak_ptr<AnimationTask>& weak) { return weak.expired(); });
    animationTasks_.push_back(task);
}

}  // namespace lumo::animation
