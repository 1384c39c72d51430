/*
 * Drives Decoder::runSlice from a platform timer task: wake schedules it due at once, and cancel
 * unschedules it only while it is scheduled.
 */
#include "scenario/decoder/DecoderTimer.h"

#include "scenario/decoder/Decoder.h"

namespace tov {

std::shared_ptr<DecoderTimerLumoTimer> DecoderTimerLumoTimer::create() {
    return std::make_shared<DecoderTimerLumoTimer>();
}

void DecoderTimerLumoTimer::wake() { lumo::core::TimerTask::schedule(this, 0); }

void DecoderTimerLumoTimer::cancel() {
    if (isScheduled()) lumo::core::TimerTask::cancel(this);
}

void DecoderTimerLumoTimer::run() {
    Decoder* decoder = pending;
    if (!decoder) return;
    // Cleared before the slice runs, so a decoder stored in pending during runSlice stays for the
    // next run.
    pending = nullptr;
    decoder->runSlice();
}

}  // namespace tov
