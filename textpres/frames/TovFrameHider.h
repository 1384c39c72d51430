#pragma once
// The system's frame hider: hides and shows a list of on-screen components at
// once, and tells the notify object during the call. A frame that was
// already invisible when the frames were hidden is shown with the others.
// The list holds plain pointers; a frame leaves it before it is destroyed.

#include <vector>

#include "textpres/frames/FrameHider.h"

namespace tov {

class TovFrameHider final : public FrameHider {
public:
    bool addFrame(lumo::imagecompo::Component* component) override;
    bool removeFrame(lumo::imagecompo::Component* component) override;
    void completeNow() override {}

    const std::vector<lumo::imagecompo::Component*>& getFrames() const { return frames_; }

protected:
    void doHide(FrameHiderNotify* notify, bool immediate) override;
    void doShow(FrameHiderNotify* notify, bool immediate) override;

private:
    std::vector<lumo::imagecompo::Component*> frames_;
};

}  // namespace tov
