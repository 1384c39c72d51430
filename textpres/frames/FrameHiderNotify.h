#pragma once
// Told by a frame hider when a hide or show it was asked for has taken
// effect, which may be during the call that asked for it.

namespace tov {

class FrameHider;

class FrameHiderNotify {
public:
    virtual ~FrameHiderNotify() = default;
    virtual void onFramesHidden(FrameHider* hider) = 0;
    virtual void onFramesShown(FrameHider* hider) = 0;
};

}  // namespace tov
