#pragma once
// Listeners of the execution speed hear through queued messages that the
// fast-forward mode may have changed, or that what decides whether it may run
// (the scenario's permission, the player's settings, whether the current text
// was read) may have changed.

#include <cstdint>

#include "platform/core/MessageListener.h"

namespace tov {

class ExecSpeed;

struct ExecSpeedEvent {
    enum Kind : std::int32_t {
        kModeChanged = 0,
        kStateChanged = 1,
    };

    ExecSpeed* source = nullptr;
    std::int32_t kind = kModeChanged;
};

class ExecSpeedListener : public lumo::core::MessageListener {
public:
    virtual void onExecSpeedModeChanged(const ExecSpeedEvent& event) = 0;
    virtual void onExecSpeedStateChanged(const ExecSpeedEvent& event) = 0;
};

}  // namespace tov
