/*
 * Keeps a count of pause holders; only the first pause and the resume that brings the count back
 * to zero post events.
 */
#include "engine/pause/PauseState.h"

#include <algorithm>

#include "platform/core/EventMessage.h"

namespace tov {

void PauseState::pause() {
    // A second holder, taking the count from 1 to 2, posts nothing.
    if (++pauseCount_ == 1) postEvent(&PauseListener::onPause, PauseEvent{this, PauseEvent::kPaused});
}

void PauseState::resume() {
    if (--pauseCount_ == 0) postEvent(&PauseListener::onResume, PauseEvent{this, PauseEvent::kResumed});
}

void PauseState::addListener(PauseListener* listener) {
    // The duplicate check gives the once-only delivery.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void PauseState::removeListener(PauseListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void PauseState::postEvent(void (PauseListener::*operation)(const PauseEvent&), const PauseEvent& event) {
    for (PauseListener* listener : listeners_) {
        // Null entries are skipped.
        if (listener) lumo::core::postEvent(listener, operation, event);
    }
}

}  // namespace tov
