#pragma once
// The game's pause state tells its listeners of each change between paused
// and running through queued messages; the calls come in balanced pairs.

#include <cstdint>

#include "platform/core/MessageListener.h"

namespace tov {

// The counter itself belongs to the engine shell; listeners only compare it.
class PauseState;

struct PauseEvent {
    enum Kind : std::int32_t {
        kPaused = 0,
        kResumed = 1,
    };

    PauseState* source = nullptr;
    std::int32_t kind = kPaused;
};

class PauseListener : public lumo::core::MessageListener {
public:
    virtual void onPause(const PauseEvent& event) = 0;
    virtual void onResume(const PauseEvent& event) = 0;
};

}  // namespace tov
