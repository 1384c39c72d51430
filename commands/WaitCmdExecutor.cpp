/*
 * Runs the scenario's timed wait as a one-shot timer task. execute either completes the command at
 * once or stores the decoder and schedules the task. pause and resume move between kWaiting and
 * kPaused and hold the time left in remaining_. run, skip and abort all end through end, which
 * cancels the task and completes the command. saveState and loadState carry that time across a
 * save.
 */
#include "commands/WaitCmdExecutor.h"

#include <algorithm>

#include "engine/execspeed/ExecSpeed.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

// Withdraws a still-scheduled wait from the timer manager.
WaitCmdExecutor::~WaitCmdExecutor() { lumo::core::TimerTask::cancel(this); }

void WaitCmdExecutor::execute(std::int32_t code, CodeReader* reader, Decoder* decoder) {
    if (code != kWait) {
        // Never registered for another code; should one arrive, it must not
        // leave the decoder waiting for nothing.
        reader->skipOperands();
        decoder->finishCommand(true);
        return;
    }
    std::int32_t durationMs = 0;
    bool evenWhileFastForwarding = false;
    bool skippable = true;
    for (std::uint8_t key; (key = reader->readOperandKey()) != kOperandListEnd;) {
        if (key == 0) durationMs = reader->readInt();
        else if (key == 1) evenWhileFastForwarding = reader->readBool();
        else if (key == 2) skippable = reader->readBool();
        else reader->evaluateDiscard();
    }
    // A zero or negative duration completes at once.
    if (durationMs <= 0) {
        decoder->finishCommand(true);
        return;
    }
    // Fast forward drops the waits that a skip could end anyway.
    if (!evenWhileFastForwarding && skippable && execSpeed_ && execSpeed_->getMode() != ExecSpeed::kOff) {
        decoder->finishCommand(true);
        return;
    }
    if (state_ != kIdle) return;
    decoder_ = decoder;
    skippable_ = skippable;
    state_ = kWaiting;
    // Up to 2^31 - 1 ms: the product of two 32-bit values, without wrapping.
    const std::uint64_t delayNs = static_cast<std::uint64_t>(static_cast<std::uint32_t>(durationMs)) * 1000000u;
    lumo::core::TimerTask::scheduleNs(this, static_cast<std::int64_t>(delayNs));
}

std::int64_t WaitCmdExecutor::remainingNs() const {
    if (state_ == kPaused) return remaining_;
    // Not waiting, or the task is no longer scheduled: nothing is left.
    if (state_ != kWaiting || !isScheduled()) return 0;
    const std::int64_t now = lumo::core::GlobalTimerTaskManager::getInstance()->getCurrentTime();
    // The due time may already have passed before run is called; the result is clamped to 0.
    return std::max<std::int64_t>(due() - now, 0);
}

void WaitCmdExecutor::pause() {
    if (state_ != kWaiting) return;
    // This is read before the cancel, while remainingNs still sees the scheduled task.
    remaining_ = remainingNs();
    lumo::core::TimerTask::cancel(this);
    state_ = kPaused;
}

void WaitCmdExecutor::resume() {
    if (state_ != kPaused) return;
    state_ = kWaiting;
    lumo::core::TimerTask::scheduleNs(this, remaining_);
}

void WaitCmdExecutor::skip() {
    // A paused or unskippable wait ignores skip requests.
    if (state_ == kWaiting && skippable_) end();
}

void WaitCmdExecutor::abort() { end(); }

void WaitCmdExecutor::end() {
    lumo::core::TimerTask::cancel(this);
    // The state is cleared before finishCommand, so the decoder goes on with an idle executor; an
    // end while idle finishes nothing.
    Decoder* decoder = decoder_;
    decoder_ = nullptr;
    state_ = kIdle;
    skippable_ = false;
    remaining_ = 0;
    if (decoder) decoder->finishCommand(true);
}

void WaitCmdExecutor::saveState(lumo::io::OutputStream& out) {
    out.write(skippable_ ? 1 : 0);
    lumo::io::writeInt64(out, remainingNs());
}

void WaitCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader*, Decoder* decoder, bool paused) {
    // read returns a negative value at the end of the stream, so a missing byte becomes a format
    // exception.
    const int skippable = in.read();
    if (skippable < 0) lumo::io::throwIOFormatException();
    // A negative time left is clamped to 0, which schedules the task with no delay.
    const std::int64_t remaining = std::max<std::int64_t>(lumo::io::readInt64(in), 0);
    // With a wait already pending, the record is read but not used.
    if (state_ != kIdle) return;
    decoder_ = decoder;
    skippable_ = skippable != 0;
    // A paused load holds the time left until resume schedules it.
    if (paused) {
        state_ = kPaused;
        remaining_ = remaining;
    } else {
        state_ = kWaiting;
        lumo::core::TimerTask::scheduleNs(this, remaining);
    }
}

}  // namespace tov
