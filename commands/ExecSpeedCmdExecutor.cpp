#include "commands/ExecSpeedCmdExecutor.h"

#include <optional>
#include <utility>

#include "engine/execspeed/ExecSpeed.h"
#include "scenario/NativeArgs.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

const ExecSpeedCmdExecutor::Command ExecSpeedCmdExecutor::kCommands[4] = {
    {kSetSkipEnabled, false, &ExecSpeedCmdExecutor::setSkipEnabled},
    {kSetTextId, false, &ExecSpeedCmdExecutor::setTextId},
    {kGetFastForward, false, &ExecSpeedCmdExecutor::getFastForward},
    {kGetTextRead, false, &ExecSpeedCmdExecutor::getTextRead},
};

std::optional<ystvm::ValueRef> ExecSpeedCmdExecutor::readResultVariable(CodeReader& reader) {
    std::optional<ystvm::ValueRef> result;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        result = reader.readVariableRef();
        return true;
    });
    return result;
}

// Operand 0 (bool, repeatable): each value takes effect where it stands. A
// change ends a fast forward that may no longer run and tells the listeners;
// the value already set changes nothing.
bool ExecSpeedCmdExecutor::setSkipEnabled(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        execSpeed_->setAllowed(reader.readBool());
        return true;
    });
    return false;
}

// Operand 0: the text id (default -1, which keeps the current text).
bool ExecSpeedCmdExecutor::setTextId(CodeReader& reader, Decoder&) {
    std::int32_t id = -1;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readInt();
        return true;
    });
    if (id != -1) execSpeed_->setCurrentTextId(id);
    return false;
}

// Operand 0: the variable told whether fast forward runs.
bool ExecSpeedCmdExecutor::getFastForward(CodeReader& reader, Decoder&) {
    const auto result = readResultVariable(reader);
    if (result) setBoolValue(*result, execSpeed_->isActive());
    return false;
}

// Operand 0: the variable told whether the current text was read before;
// false without a current text.
bool ExecSpeedCmdExecutor::getTextRead(CodeReader& reader, Decoder&) {
    const auto result = readResultVariable(reader);
    if (result) setBoolValue(*result, execSpeed_->isCurrentTextRead());
    return false;
}

void initExecSpeedFunctions(NativeFunctionManager& natives, std::shared_ptr<ExecSpeed> execSpeed) {
    // IsFastForwarding ()
    registerNative(natives, "{B25A1C84-8602-4244-B884-7961126A32A5}",
                   [speed = std::move(execSpeed)](ystvm::ExecutionContext& context) {
                       NativeArgs args(context, 0, true);
                       args.setInt(speed->isActive() ? 1 : 0);
                   });
}

}  // namespace tov
