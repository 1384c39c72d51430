#pragma once
// A command that waits for a transition of the effector: the decoder stays
// in its executing state until the effector's completion callback, which
// completes the command once; a late second call does nothing.

#include "layers/effect/ImageEffector.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

class EffectorWait {
public:
    EffectorWait() = default;
    EffectorWait(const EffectorWait&) = delete;
    EffectorWait& operator=(const EffectorWait&) = delete;

    // Both must outlive the wait or end it first (cancel).
    void begin(ImageEffector& effector, Decoder* decoder) {
        waiting_ = true;
        decoder_ = decoder;
        effector.onComplete = [this] { complete(); };
    }
    // Completes the waiting command.
    void complete() {
        if (!waiting_) return;
        waiting_ = false;
        Decoder* decoder = decoder_;
        decoder_ = nullptr;
        if (decoder) decoder->finishCommand(true);
    }
    // Forgets the command without completing it (a reset, or the waiter going).
    void cancel(ImageEffector& effector) {
        if (waiting_) effector.onComplete = nullptr;
        waiting_ = false;
        decoder_ = nullptr;
    }
    bool isWaiting() const { return waiting_; }

private:
    bool waiting_ = false;
    Decoder* decoder_ = nullptr;
};

}  // namespace tov
