#pragma once
// The main-loop participant that paints and shows a screen component. The
// loop asks how long it may sleep (no limit while nothing is dirty, 0 while
// there is work, 2 ms while the last present is still busy) and then lets it
// work; added after the application's other participants, it paints the
// changes of a pass in that same pass. The time of its first present is
// logged at level 5.

#include <cstdint>

#include "platform/core/MainLoop.h"

namespace lumo::imagecompo {

class ScreenComponent;

class ScreenComponentFliper : public core::MainLoopTimeWaitObject {
public:
    static constexpr std::uint32_t kBusyWaitMs = 2;

    // The component is not owned and may be null.
    explicit ScreenComponentFliper(ScreenComponent* component) : component_(component) {}

    std::uint32_t getWaitMs(std::int64_t nowNs) override;
    // Ends a finished frame, paints and presents what is dirty, and ends that
    // frame too once the screen is done with it. Always true.
    bool process() override;

    bool isFramePending() const { return framePending_; }

private:
    void endFrameWhenDone();

    ScreenComponent* component_;
    bool framePending_ = false;
    bool presentedOnce_ = false;
};

}  // namespace lumo::imagecompo
