#pragma once
// What wakes the decoder: a wake-up asks for one run of Decoder::runSlice
// soon, on the main thread. The base does nothing (tests drive the decoder
// through `pending` themselves); DecoderTimerLumoTimer runs it as a timer task.

#include <memory>

#include "platform/core/TimerTask.h"

namespace tov {

class Decoder;

class DecoderTimer {
public:
    virtual ~DecoderTimer() = default;
    virtual void wake() {}
    virtual void cancel() {}

    // The decoder to run next; null when none waits.
    Decoder* pending = nullptr;
};

class DecoderTimerLumoTimer final : public DecoderTimer, public lumo::core::TimerTask {
public:
    static std::shared_ptr<DecoderTimerLumoTimer> create();

    // Due at once: the timer-task manager runs it again in the same pass while
    // the millisecond clock has not moved on, else in the next pass.
    void wake() override;
    void cancel() override;
    void run() override;
};

}  // namespace tov
