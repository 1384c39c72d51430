#pragma once
// Counts the reasons the game is paused: every window that covers the game
// and the scenario's own request each hold one while they last. The first
// reason and the end of the last one are posted to the listeners as queued
// messages, delivered by the message pump later in the same pass, never
// inside pause or resume.

#include <cstdint>
#include <vector>

#include "scenario/decoder/PauseListener.h"

namespace tov {

class PauseState {
public:
    PauseState() = default;
    virtual ~PauseState() = default;
    PauseState(const PauseState&) = delete;
    PauseState& operator=(const PauseState&) = delete;

    // Each pause is matched by exactly one resume of the same holder.
    void pause();
    void resume();
    bool isPaused() const { return pauseCount_ > 0; }
    std::int32_t pauseCount() const { return pauseCount_; }

    // Not owned; a listener added twice is told once. A listener that goes
    // away drops its queued events with it (MessageListener).
    void addListener(PauseListener* listener);
    void removeListener(PauseListener* listener);

    // Posts (listener->*operation)(event) for every listener, in the order
    // they were added.
    void postEvent(void (PauseListener::*operation)(const PauseEvent&), const PauseEvent& event);

private:
    std::int32_t pauseCount_ = 0;
    std::vector<PauseListener*> listeners_;
};

}  // namespace tov
