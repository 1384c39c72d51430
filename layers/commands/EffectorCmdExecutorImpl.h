#pragma once
// The base of the executors whose commands wait for a transition of the
// effector over one target component (the graph and the screen commands).
//
// A waiting command leaves the decoder in its executing state until the
// effector's completion callback, which completes it once; a late second
// call does nothing. Pause, resume, skip and abort reach the effector only
// while it serves this executor's target; a skip or abort ends the
// transition with its end picture, which completes the waiting command. A
// waiting command saves nothing and is completed at once when a game is
// loaded: the loaded game shows the end picture.

#include <span>

#include "layers/effect/ImageEffector.h"
#include "platform/io/IOException.h"
#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace lumo::imagecompo {
class Component;
}

namespace tov {

template <class Derived>
class EffectorCmdExecutorImpl : public CodeCmdExecutorImpl<Derived> {
public:
    ~EffectorCmdExecutorImpl() override { stopWaiting(); }

    bool isWaiting() const { return waiting_; }

    void pause() override {
        if (isEffectorOnTarget()) effector_.pause();
    }
    void resume() override {
        if (isEffectorOnTarget()) effector_.resume();
    }
    void skip() override {
        if (isEffectorOnTarget()) effector_.finish();
    }
    void abort() override { skip(); }
    // Writes nothing while a command waits; refuses otherwise.
    void saveState(lumo::io::OutputStream&) override {
        if (!waiting_) throw lumo::io::IOException();
    }
    void loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder* decoder, bool) override {
        this->reader_ = nullptr;
        this->decoder_ = nullptr;
        if (decoder) decoder->finishCommand(true);
    }

protected:
    using Command = typename CodeCmdExecutorImpl<Derived>::Command;

    // The effector and the target must outlive the executor.
    EffectorCmdExecutorImpl(std::span<const Command> commands, ImageEffector& effector,
                            const lumo::imagecompo::Component& target)
        : CodeCmdExecutorImpl<Derived>(commands), effector_(effector), target_(target) {}

    bool isEffectorOnTarget() const { return effector_.getTarget() == &target_; }
    // Keeps the running command executing until the effector completes; true
    // (what a handler returns for a command it keeps).
    bool waitForEffector() {
        waiting_ = true;
        waitingDecoder_ = this->decoder_;
        effector_.onComplete = [this] { completeWait(); };
        return true;
    }
    // Forgets a waiting command without completing it.
    void stopWaiting() {
        if (waiting_) effector_.onComplete = nullptr;
        waiting_ = false;
        waitingDecoder_ = nullptr;
    }

    ImageEffector& effector_;

private:
    void completeWait() {
        if (!waiting_) return;
        waiting_ = false;
        Decoder* decoder = waitingDecoder_;
        waitingDecoder_ = nullptr;
        this->reader_ = nullptr;
        this->decoder_ = nullptr;
        if (decoder) decoder->finishCommand(true);
    }

    const lumo::imagecompo::Component& target_;
    bool waiting_ = false;
    Decoder* waitingDecoder_ = nullptr;
};

}  // namespace tov
