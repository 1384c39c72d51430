#pragma once
// The scenario's side of fast forward: 0x38 allows or forbids it (ending a
// fast forward that may no longer run), 0x39 names the text being shown,
// which marks the one shown before as read, 0x3A reads whether fast forward
// runs and 0x3B whether the current text was read before. Every command
// completes before execute returns. initExecSpeedFunctions registers
// IsFastForwarding.

#include <cstdint>
#include <memory>
#include <optional>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class ExecSpeed;
class NativeFunctionManager;

class ExecSpeedCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ExecSpeedCmdExecutor> {
public:
    static constexpr std::int32_t kSetSkipEnabled = 0x38;
    static constexpr std::int32_t kSetTextId = 0x39;
    static constexpr std::int32_t kGetFastForward = 0x3A;
    static constexpr std::int32_t kGetTextRead = 0x3B;

    explicit ExecSpeedCmdExecutor(std::shared_ptr<ExecSpeed> execSpeed)
        : NoBlockCodeCmdExecutorImpl(kCommands), execSpeed_(std::move(execSpeed)) {}

private:
    bool setSkipEnabled(CodeReader& reader, Decoder& decoder);
    bool setTextId(CodeReader& reader, Decoder& decoder);
    bool getFastForward(CodeReader& reader, Decoder& decoder);
    bool getTextRead(CodeReader& reader, Decoder& decoder);

    // Key 0, the last one given, as a variable reference; other keys are
    // evaluated and dropped.
    static std::optional<ystvm::ValueRef> readResultVariable(CodeReader& reader);

    static const Command kCommands[4];

    std::shared_ptr<ExecSpeed> execSpeed_;
};

// IsFastForwarding: no arguments; 1 while fast forward runs in any of its
// modes, 0 otherwise.
void initExecSpeedFunctions(NativeFunctionManager& natives, std::shared_ptr<ExecSpeed> execSpeed);

}  // namespace tov
