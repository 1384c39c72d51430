#pragma once
// The composing half of a component that shows its children as one image: a
// timer task owning the compositor of the owner's children. Invalidations of
// the children are united into the compositor's out-of-date area and one
// composition is scheduled, due at once, so that every change that arrives
// before the main loop runs its timers is composed in that one run. After
// composing, the owner receives the cached image through
// setSourceImage(std::shared_ptr<image::Image>).
//
// Main thread only.

#include <memory>

#include "image/Rect.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/ComponentCompositor.h"
#include "screen/screen2d/Canvas.h"

namespace lumo::imagecompo {

template <class Owner>
class CompositeComponentImpl final : public core::TimerTask {
public:
    // The owner's component is the root whose children are composed; both
    // must outlive this object.
    CompositeComponentImpl(Owner& owner, Component& root) : owner_(owner) { compositor_.setLayer(&root); }

    void invalidate(const Rect& rect) {
        compositor_.addDirtyRect(rect);
        if (!isScheduled()) core::TimerTask::schedule(this, 0);
    }

    void run() override {
        compositor_.compose();
        const std::shared_ptr<screen2d::Canvas>& canvas = compositor_.getCanvas();
        owner_.setSourceImage(canvas ? canvas->getSharedImage() : nullptr);
    }

    const ComponentCompositor& compositor() const { return compositor_; }

private:
    Owner& owner_;
    ComponentCompositor compositor_;
};

}  // namespace lumo::imagecompo
