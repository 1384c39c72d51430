/*
 * Runs the main loop's passes over two participant lists kept in registration order. Each pass
 * rebuilds the events to wait on, takes the shortest wait any time-driven participant allows,
 * sleeps unless an event is already set, delivers set events and then runs every process. quit_
 * only ever becomes true, and run checks it after whole passes.
 */
#include "platform/core/MainLoop.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/WaitableEvent.h"

namespace lumo::core {

void MainLoop::addTimeWaitObject(MainLoopTimeWaitObject* participant) {
    if (!participant) return;
    // A second registration is ignored, so a participant is asked and processed at most once per
    // pass.
    if (std::find(timeObjects_.begin(), timeObjects_.end(), participant) != timeObjects_.end()) return;
    timeObjects_.push_back(participant);
}

void MainLoop::addSignalWaitObject(MainLoopSignalWaitObject* participant) {
    if (!participant) return;
    if (std::find(signalObjects_.begin(), signalObjects_.end(), participant) != signalObjects_.end()) return;
    signalObjects_.push_back(participant);
}

void MainLoop::removeTimeWaitObject(MainLoopTimeWaitObject* participant) {
    auto it = std::find(timeObjects_.begin(), timeObjects_.end(), participant);
    if (it != timeObjects_.end()) timeObjects_.erase(it);
}

void MainLoop::removeSignalWaitObject(MainLoopSignalWaitObject* participant) {
    if (!participant) return;
    auto it = std::find(signalObjects_.begin(), signalObjects_.end(), participant);
    if (it != signalObjects_.end()) signalObjects_.erase(it);
}

void MainLoop::run() {
    do {
        runPass();
    } while (!quit_);
}

void MainLoop::runPass() {
    // handles_ and handleOwners_ are parallel, so an event and its owner share an index.
    handles_.clear();
    handleOwners_.clear();
    for (MainLoopSignalWaitObject* participant : signalObjects_) {
        WaitableEvent* event = nullptr;
        if (participant->getWaitHandle(event) && event) {
            handles_.push_back(event);
            handleOwners_.push_back(participant);
        }
    }

    const auto now = static_cast<std::int64_t>(getCurrentTimeNs());
    std::uint32_t wait = kInfiniteWait;
    for (MainLoopTimeWaitObject* participant : timeObjects_) {
        // The smallest limit wins: answers of 16, kInfiniteWait and 0 give 0. With no time-driven
        // participants the wait stays infinite.
        wait = std::min(wait, participant->getWaitMs(now));
    }

    // An event set before we got here must not be slept through.
    bool signalled = std::any_of(handles_.begin(), handles_.end(),
                                 [](const WaitableEvent* e) { return e->isSet(); });
    if (waiter_ && !signalled) waiter_->waitForEvents(wait);

    dispatchSignaled();

    // Every participant processes in every pass, even after one asked to end.
    // By index: a participant may remove one while processing.
    for (std::size_t i = 0; i < timeObjects_.size(); ++i) {
        if (!timeObjects_[i]->process()) quit_ = true;
    }
}

void MainLoop::dispatchSignaled() {
    // Poll again after every delivery, lowest index first, until none is set.
    for (;;) {
        // Rescanning from 0 after each delivery relies on onSignaled consuming its event; an owner
        // that leaves it set is called again. A false answer only sets quit_, so the pass goes on.
        std::size_t i = 0;
        while (i < handles_.size() && !handles_[i]->isSet()) ++i;
        if (i == handles_.size()) return;
        if (!handleOwners_[i]->onSignaled()) quit_ = true;
    }
}

}  // namespace lumo::core
