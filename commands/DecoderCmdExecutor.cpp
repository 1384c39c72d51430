#include "commands/DecoderCmdExecutor.h"

#include <optional>

#include "platform/io/IOException.h"
#include "scenario/ScenarioLog.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

namespace {

// A handler returns true when it has completed the command itself.
using Handler = bool (*)(CodeReader& reader, Decoder& decoder);

// Reads the operand list up to its end marker; `take` reads the keys it
// knows and returns false for the others, which are evaluated and dropped.
template <class Take>
void readOperands(CodeReader& reader, Take take) {
    for (;;) {
        const std::uint8_t key = reader.readOperandKey();
        if (key == kOperandListEnd) return;
        if (!take(key)) reader.evaluateDiscard();
    }
}

// Operands 0: condition (true when absent), 1: target. The position pushed is
// the one after the operand list. A call taken to a target that gives no code
// position (its expression failed or gave another kind of value) stops the
// scenario: any position put in its place, 0 above all, would run the code
// from there again and again.
bool call(CodeReader& reader, Decoder& decoder) {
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
bool returnFromCall(CodeReader& reader, Decoder& decoder) {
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

bool dropReturn(CodeReader& reader, Decoder&) {
    auto& stack = reader.returnStack();
    if (!stack.empty()) stack.pop_back();
    return false;
}

// Operands 0: continuous stepping, 1: time slice in milliseconds; an absent
// one leaves its setting.
bool runMode(CodeReader& reader, Decoder& decoder) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) decoder.setContinuous(reader.readBool());
        else if (key == 1) decoder.setTimeSliceMs(reader.readInt());
        else return false;
        return true;
    });
    return false;
}

struct CommandDef {
    std::int32_t code;
    bool skipOperands;  // skipped whole before the handler runs
    Handler handler;
};

constexpr CommandDef kCommands[] = {
    {DecoderCmdExecutor::kCall, false, call},
    {DecoderCmdExecutor::kReturn, false, returnFromCall},
    {DecoderCmdExecutor::kDropReturn, true, dropReturn},
    {DecoderCmdExecutor::kRunMode, false, runMode},
};

}  // namespace

std::int32_t DecoderCmdExecutor::code(std::int32_t index) {
    constexpr auto count = static_cast<std::int32_t>(std::size(kCommands));
    return index >= 0 && index < count ? kCommands[index].code : 0;
}

void DecoderCmdExecutor::execute(std::int32_t code, CodeReader* reader, Decoder* decoder) {
    const CommandDef* def = nullptr;
    for (const CommandDef& row : kCommands)
        if (row.code == code) def = &row;
    if (!def || def->skipOperands) reader->skipOperands();
    if (def && def->handler(*reader, *decoder)) return;
    decoder->finishCommand(true);
}

void DecoderCmdExecutor::saveState(lumo::io::OutputStream&) { throw lumo::io::IOException(); }

void DecoderCmdExecutor::loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder*, bool) {
    throw lumo::io::IOException();
}

}  // namespace tov
