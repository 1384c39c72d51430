/*
 * Keeps the scenario's pause flag and mirrors each change into the shared PauseState as one pause
 * or resume. The two natives read and set the flag through the VM's slots.
 */
#include "engine/pause/ScenarioPauseState.h"

#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/ExecutionContext.h"

namespace tov {

bool ScenarioPauseState::setPaused(bool on) {
    const bool previous = paused_;
    // Setting the current value again is a no-op, so calling SetScenarioPause(1) twice still holds
    // just one count.
    if (on == paused_) return previous;
    paused_ = on;
    if (on) {
        pauseState_->pause();
    } else {
        pauseState_->resume();
    }
    return previous;
}

bool ScenarioPauseState::reset() {
    // Releases the count if the flag was set.
    setPaused(false);
    return true;
}

void ScenarioPauseState::save(lumo::io::OutputStream& out) { out.write(paused_ ? 1 : 0); }

bool ScenarioPauseState::load(lumo::io::InputStream& in) {
    // Goes through setPaused so the shared count follows the loaded flag.
    setPaused(lumo::io::readByte(in) != 0);
    return true;
}

void ScenarioPauseState::initNativeFunctions(NativeFunctionManager& natives) {
    // The lambdas capture this, which is why this object must outlive the registry's calls.
    natives.registerFunction(0x33116C1A, 0x5C57, 0x4D81, {0xA5, 0x58, 0xA1, 0x99, 0x85, 0x9F, 0xAB, 0x8D},
                             [this](ystvm::ExecutionContext& context) { getScenarioPause(context); });
    natives.registerFunction(0xEDC06A31, 0x7F96, 0x493F, {0x96, 0x3D, 0x12, 0x37, 0x1D, 0xB4, 0x69, 0x2A},
                             [this](ystvm::ExecutionContext& context) { setScenarioPause(context); });
}

// Slots from the top: the call's own slot, the arguments, then the result.
void ScenarioPauseState::getScenarioPause(ystvm::ExecutionContext& context) {
    context.require(2);
    // With 5 slots the result lands in slot 3.
    context.assign(context.count() - 2, ystvm::Slot::int32(paused_ ? 1 : 0));
}

void ScenarioPauseState::setScenarioPause(ystvm::ExecutionContext& context) {
    context.require(3);
    const ystvm::Slot& argument = context.fromTop(1);
    // A non-int argument raises before the flag changes.
    if (argument.tag != ystvm::kTagInt32) ystvm::raise(ystvm::kTypeMismatch);
    const bool previous = setPaused(argument.i32 != 0);
    // The result is the flag as it was before the call.
    context.assign(context.count() - 3, ystvm::Slot::int32(previous ? 1 : 0));
}

}  // namespace tov
