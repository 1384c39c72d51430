#pragma once
// The counted switch that hides the message frames. Every party that wants
// the frames hidden makes a hide request and later releases it: the first
// request hides them, the last release shows them again, and only the call
// that changes the state tells its notify object (when the change is done).
//
// immediate asks for the change without any transition (the engine is
// skipping); a hider that changes at once may ignore it.

#include <cstdint>

namespace lumo::imagecompo {
class Component;
}

namespace tov {

class FrameHiderNotify;

class FrameHider {
public:
    FrameHider() = default;
    FrameHider(const FrameHider&) = delete;
    FrameHider& operator=(const FrameHider&) = delete;
    virtual ~FrameHider() = default;

    virtual bool isHidden() const { return hideCount_ > 0; }
    // True when this request hid the frames; a later request only counts.
    virtual bool hide(FrameHiderNotify* notify, bool immediate);
    // True when this release showed the frames again; releasing with no
    // request outstanding changes nothing.
    virtual bool release(FrameHiderNotify* notify, bool immediate);
    // False for null and for a component listed already.
    virtual bool addFrame(lumo::imagecompo::Component* component) = 0;
    // False when the component is not listed. A frame must leave the list
    // before it is destroyed.
    virtual bool removeFrame(lumo::imagecompo::Component* component) = 0;
    // Finishes a hide or show in progress at once.
    virtual void completeNow() = 0;

    std::int32_t getHideCount() const { return hideCount_; }

protected:
    virtual void doHide(FrameHiderNotify* notify, bool immediate) = 0;
    virtual void doShow(FrameHiderNotify* notify, bool immediate) = 0;

private:
    std::int32_t hideCount_ = 0;
};

}  // namespace tov
