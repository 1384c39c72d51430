#pragma once
// A pause listener that writes what it hears into a log, and a pump that
// delivers every queued message as the main loop's message pump does.

#include <string>
#include <vector>

#include "engine/pause/PauseState.h"
#include "platform/core/MessageQueue.h"

namespace pausetest {

using Log = std::vector<std::string>;

inline void pump() { lumo::core::MessagePump::getInstance()->process(); }

class RecordingPauseListener final : public tov::PauseListener {
public:
    RecordingPauseListener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onPause(const tov::PauseEvent& event) override { record("pause", event); }
    void onResume(const tov::PauseEvent& event) override { record("resume", event); }

    const tov::PauseState* lastSource = nullptr;

private:
    void record(const char* what, const tov::PauseEvent& event) {
        log_.push_back(name_ + " " + what + " " + std::to_string(event.kind));
        lastSource = event.source;
    }

    Log& log_;
    std::string name_;
};

}  // namespace pausetest
