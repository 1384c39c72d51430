#include "commands/DecoderCmdExecutor.h"

#include <optional>

#include "scenario/ScenarioLog.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

DecoderCmdExecutor::TakenTarget DecoderCmdExecutor::readConditionalTarget(CodeReader& reader, Decoder& decoder,
                                                                          std::int32_t code,
                                                                          const char* noPositionMessage) {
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
    if (!hasTarget || !condition) return {};
    if (!acceptTarget(target, reader, decoder, code, noPositionMessage)) return {std::nullopt, true};
    return {static_cast<std::int32_t>(*target), false};
}

const DecoderCmdExecutor::Command DecoderCmdExecutor::kCommands[7] = {
    {kEnd, true, &DecoderCmdExecutor::end},
    {kJump, false, &DecoderCmdExecutor::jump},
    {kCall, false, &DecoderCmdExecutor::call},
    {kReturn, false, &DecoderCmdExecutor::returnFromCall},
    {kPushReturns, false, &DecoderCmdExecutor::pushReturns},
    {kDropReturn, true, &DecoderCmdExecutor::dropReturn},
    {kRunMode, false, &DecoderCmdExecutor::runMode},
};

// The end of the scenario: the decoder stops (reason 1) with this command
// left as its running one, also while the game is paused.
bool DecoderCmdExecutor::end(CodeReader&, Decoder& decoder) {
    decoder.endScenario();
    return true;
}

// Operands 0: condition (true when absent), 1: target, acted on after the
// whole list. A target that gives no code position, or one outside the code,
// stops the scenario, as a call's does.
bool DecoderCmdExecutor::jump(CodeReader& reader, Decoder& decoder) {
    const TakenTarget taken = readConditionalTarget(reader, decoder, kJump, kNoCodePositionMessage);
    if (taken.target) reader.setPosition(*taken.target);
    return taken.stopped;
}

// Operand 0 (repeatable): a position pushed on the return stack, in operand
// order, the oldest dropped from a full stack. The reader does not move.
bool DecoderCmdExecutor::pushReturns(CodeReader& reader, Decoder& decoder) {
    bool fault = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        const std::optional<std::uint32_t> position = reader.readPointer();
        if (fault) return true;
        if (!acceptTarget(position, reader, decoder, kPushReturns, kNoCodePositionMessage)) fault = true;
        else reader.pushReturn(static_cast<std::int32_t>(*position));
        return true;
    });
    return fault;
}

// Operands 0: condition (true when absent), 1: target. The position pushed is
// the one after the operand list. A call taken to a target that gives no code
// position (its expression failed or gave another kind of value) stops the
// scenario: any position put in its place, 0 above all, would run the code
// from there again and again.
bool DecoderCmdExecutor::call(CodeReader& reader, Decoder& decoder) {
    const TakenTarget taken = readConditionalTarget(reader, decoder, kCall, kCallWithoutTargetMessage);
    if (taken.target) reader.pushReturnAndJump(*taken.target);
    return taken.stopped;
}

// Operand 0: condition (true when absent). Returning with no return position
// left stops the scenario as a fault: no call led here, so the code is not
// what its writer meant.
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
        logError(kReturnWithoutCallMessage, decoder.runningPosition());
        decoder.stopOnFault();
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
