#pragma once
// The game's pause state tells its listeners of each change between paused
// and running through queued messages; the calls come in balanced pairs.

#include "platform/core/MessageListener.h"

namespace tov {

struct PauseEvent {};

class PauseListener : public lumo::core::MessageListener {
public:
    virtual void onPause(const PauseEvent& event) = 0;
    virtual void onResume(const PauseEvent& event) = 0;
};

}  // namespace tov
