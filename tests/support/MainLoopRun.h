#pragma once
// Runs a main loop pass by pass until a condition holds or a deadline passes.

#include <chrono>
#include <functional>

#include "platform/core/MainLoop.h"
#include "platform/core/TimerTask.h"

namespace velmarin::test {

// True as soon as the condition holds (checked before the first pass and
// after each); false at the deadline. A 10 ms tick runs meanwhile, so that a
// loop with nothing to do never sleeps past the deadline.
inline bool runMainLoopUntil(lumo::core::MainLoop& loop, std::chrono::steady_clock::time_point deadline,
                             const std::function<bool()>& condition) {
    struct Tick final : lumo::core::TimerTask {
        void run() override {}
    } tick;
    lumo::core::TimerTask::scheduleWithFixedDelay(&tick, 10, 10);
    bool held = condition();
    while (!held && std::chrono::steady_clock::now() < deadline) {
        loop.runPass();
        held = condition();
    }
    lumo::core::TimerTask::cancel(&tick);
    return held;
}

}  // namespace velmarin::test
