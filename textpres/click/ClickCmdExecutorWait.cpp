// The wait states of the click executor: how a wait begins and ends, and the
// input, fast-forward and timer events that end or change it.

#include <algorithm>

#include "engine/execspeed/ExecSpeed.h"
#include "screen/compo/InputableComponent.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/click/ClickCmdHook.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

std::int32_t ClickCmdExecutor::fastForwardWaitMs() const {
    // Fast forward counts only when a speed object exists and its mode is not off; then the
    // speed's effective wait is the length.
    if (!speed_ || speed_->getMode() == ExecSpeed::kOff) return 0;
    return speed_->getEffectiveWait();
}

// A timed wait also listens for input, so a click or key can end it early unless paused. It shows
// no marks and tells no hooks: those belong only to click waits.
bool ClickCmdExecutor::beginWait(bool paused) {
    if (waitState_ != kIdle) return false;
    if (speed_ && speed_->getMode() != ExecSpeed::kOff) {
        const std::int32_t waitMs = fastForwardWaitMs();
        // A length below 1 ms leaves the state idle, so the caller completes the command at once.
        if (waitMs < 1) return false;
        waitState_ = kTimedWait;
        paused_ = paused;
        listen();
        speed_->addListener(this);
        // waitMs is at least 1 here, so the unsigned cast keeps its value.
        lumo::core::TimerTask::schedule(this, static_cast<std::uint32_t>(waitMs));
        return true;
    }
    waitState_ = kClickWait;
    paused_ = paused;
    listen();
    // A hook may end the wait, or add and remove hooks, while it is told.
    const std::vector<ClickCmdHook*> hooks = hooks_;
    for (ClickCmdHook* hook : hooks) hook->onWaitStart();
    // Marks a hook showed (automatic clicking's countdown) stay.
    if (waitState_ == kClickWait && marks_ && !marks_->isShown()) marks_->showMarks(waitMarkSettings_, nullptr);
    return true;
}

// With finish false the held command stays open, which lets onSpeedChanged turn a timed wait into
// a click wait for the same command.
void ClickCmdExecutor::endWait(bool finish) {
    const WaitState state = waitState_;
    if (state == kIdle) return;
    // The state goes idle before anything is completed or told, so a nested endWait from the
    // decoder or a hook returns at once.
    waitState_ = kIdle;
    if (finish) finishHeldCommand();
    if (state == kTimedWait) {
        lumo::core::TimerTask::cancel(this);
        if (speed_) speed_->removeListener(this);
        stopListening();
        return;
    }
    stopListening();
    const std::vector<ClickCmdHook*> hooks = hooks_;
    for (ClickCmdHook* hook : hooks) hook->onWaitEnd();
    if (marks_) marks_->hideMarks();
}

void ClickCmdExecutor::finishHeldCommand() {
    // The fields are cleared before finishCommand, so anything that call sets off finds no held
    // command.
    Decoder* decoder = decoder_;
    reader_ = nullptr;
    decoder_ = nullptr;
    if (decoder) decoder->finishCommand(true);
}

void ClickCmdExecutor::listen() {
    if (!input_) return;
    input_->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, this);
    input_->addKeyListener(this);
}

void ClickCmdExecutor::stopListening() {
    if (!input_) return;
    input_->removeKeyListener(this);
    input_->removeRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, this);
}

void ClickCmdExecutor::pause() {
    if (waitState_ != kIdle) paused_ = true;
}

void ClickCmdExecutor::resume() {
    if (waitState_ != kIdle) paused_ = false;
}

void ClickCmdExecutor::addClickHook(ClickCmdHook* hook) {
    if (hook && std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void ClickCmdExecutor::removeClickHook(ClickCmdHook* hook) {
    const auto found = std::find(hooks_.begin(), hooks_.end(), hook);
    if (found != hooks_.end()) hooks_.erase(found);
}

void ClickCmdExecutor::mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    // Ignored while paused or idle. Marking the press handled stops later listeners on the route
    // from acting on it.
    if (!listening()) return;
    endWait(true);
    args.handled = true;
}

void ClickCmdExecutor::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    // The bindings are asked for every key, so a rebinding counts at once.
    if (listening() && lumo::zaf::KeyBindings::getCurrent().matches(u"Basic.Enter", event)) endWait(true);
}

bool ClickCmdExecutor::keyEvent(const lumo::imagecompo::KeyEvent&) { return listening(); }

void ClickCmdExecutor::onExecSpeedModeChanged(const ExecSpeedEvent&) { onSpeedChanged(); }

void ClickCmdExecutor::onExecSpeedStateChanged(const ExecSpeedEvent&) { onSpeedChanged(); }

void ClickCmdExecutor::onSpeedChanged() {
    // Acts only on a timed wait whose fast forward has just switched off.
    if (waitState_ != kTimedWait || !speed_ || speed_->getMode() != ExecSpeed::kOff) return;
    // Fast forward stopped during the timed wait: the player clicks on.
    endWait(false);
    // paused_ is passed on, so a wait that was paused stays paused as a click wait.
    if (!beginWait(paused_)) finishHeldCommand();
}

void ClickCmdExecutor::run() {
    // A timer run that arrives after the wait has ended or changed does nothing.
    if (waitState_ == kTimedWait) endWait(true);
}

}  // namespace tov
