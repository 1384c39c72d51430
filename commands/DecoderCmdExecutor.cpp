#include "commands/DecoderCmdExecutor.h"

#include <optional>

#include "scenario/ScenarioLog.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

const DecoderCmdExecutor::Command DecoderCmdExecutor::kCommands[4] = {
    {kCall, false, &DecoderCmdExecutor::call},
    {kReturn, false, &DecoderCmdExecutor::returnFromCall},
    {kDropReturn, true, &DecoderCmdExecutor::dropReturn},
    {kRunMode, false, &DecoderCmdExecutor::runMode},
};

// Operands 0: condition (true when absent), 1: target. The position pushed is
// the one after the operand list. A call taken to a target that gives no code
// position (its expression failed or gave another kind of value) stops the
// scenario: any position put in its place, 0 above all, would run the code
// from there again and again.
bool DecoderCmdExecutor::call(CodeReader& reader, Decoder& decoder) {
    bool condition = true;
    bool hasTarget = false;
    std::optional<std::uint32_t> target;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            condition = reader.readBool();
        } else if (key == 1) {
            hasTarget = true;
            target = reader.readPointer();
        } else {
            return false;
        }
        return true;
    });
    if (!hasTarget || !condition) return false;
    if (!target) {
        logError(kCallWithoutTargetMessage, decoder.runningPosition());
        decoder.stopOnFault();
        return true;
    }
    reader.pushReturnAndJump(static_cast<std::int32_t>(*target));
    return false;
}

// Operand 0: condition (true when absent). Returning with no return position
// left ends the scenario.
bool DecoderCmdExecutor::returnFromCall(CodeReader& reader, Decoder& decoder) {
    bool condition = true;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        condition = reader.readBool();
        return true;
    });
    if (!condition) return false;
    auto& stack = reader.returnStack();
    if (stack.empty()) {
        decoder.finishCommand(false);
        return true;
    }
    reader.setPosition(stack.back());
    stack.pop_back();
    return false;
}

bool DecoderCmdExecutor::dropReturn(CodeReader& reader, Decoder&) {
    auto& stack = reader.returnStack();
    if (!stack.empty()) stack.pop_back();
    return false;
}

// Operands 0: continuous stepping, 1: time slice in milliseconds; an absent
// one leaves its setting.
bool DecoderCmdExecutor::runMode(CodeReader& reader, Decoder& decoder) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) decoder.setContinuous(reader.readBool());
        else if (key == 1) decoder.setTimeSliceMs(reader.readInt());
        else return false;
        return true;
    });
    return false;
}

}  // namespace tov
