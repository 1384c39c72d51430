#pragma once
// The scenario's timed wait (0x3C): the decoder stays in its executing state
// for a number of milliseconds while a one-shot timer task runs out, so
// nothing blocks. The game's pause freezes the time left, a skip request ends
// the wait unless the scenario made it unskippable, and fast forward drops it
// unless the scenario asks to wait anyway. A pending wait is saved with the
// time it has left and goes on after loading.
//
// Saved state: one byte, 1 when skippable; an int64 (little-endian) of the
// nanoseconds left.

#include <cstdint>
#include <memory>

#include "platform/core/TimerTask.h"
#include "scenario/exec/CodeCmdExecutor.h"

namespace tov {

class ExecSpeed;

class WaitCmdExecutor final : public lumo::core::TimerTask, public CodeCmdExecutor {
public:
    static constexpr std::int32_t kWait = 0x3C;

    enum State : std::int32_t {
        kIdle = 0,
        kWaiting = 1,  // the timer task is scheduled
        kPaused = 2,   // the task is not scheduled; the time left is held
    };

    // A null execution speed counts as never fast-forwarding.
    explicit WaitCmdExecutor(std::shared_ptr<ExecSpeed> execSpeed) : execSpeed_(std::move(execSpeed)) {}
    ~WaitCmdExecutor() override;

    std::int32_t code(std::int32_t index) override { return index == 0 ? kWait : 0; }
    // Operands 0: milliseconds (default 0), 1: wait even while fast-forwarding
    // (default false), 2: a skip request ends the wait (default true).
    void execute(std::int32_t code, CodeReader* reader, Decoder* decoder) override;
    void pause() override;
    void resume() override;
    void skip() override;
    void abort() override;
    void saveState(lumo::io::OutputStream& out) override;
    // A record shorter than nine bytes throws lumo::io::IOFormatException.
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    // The wait has run out.
    void run() override { end(); }

    State state() const { return state_; }
    bool isSkippable() const { return skippable_; }
    // Nanoseconds left: held while paused, counted from the timer manager's
    // present while waiting (never below 0), 0 when idle.
    std::int64_t remainingNs() const;

private:
    // Completes the pending command and returns to idle.
    void end();

    std::shared_ptr<ExecSpeed> execSpeed_;
    State state_ = kIdle;
    Decoder* decoder_ = nullptr;
    bool skippable_ = false;
    std::int64_t remaining_ = 0;
};

}  // namespace tov
