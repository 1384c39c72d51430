#pragma once
// The decoder's own commands: calls and returns over the code reader's
// return stack, dropping a return position, and the decoder's run mode
// (continuous stepping and its time slice). Every command completes before
// execute returns, so a running one is never paused, skipped, aborted, saved
// or loaded.

#include <cstdint>

#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

inline constexpr const char* kCallWithoutTargetMessage =
    "The call at position %d has no code position to go to. The scenario stops.";

class DecoderCmdExecutor final : public CodeCmdExecutorImpl<DecoderCmdExecutor> {
public:
    static constexpr std::int32_t kCall = 0x03;
    static constexpr std::int32_t kReturn = 0x04;
    static constexpr std::int32_t kDropReturn = 0x06;
    static constexpr std::int32_t kRunMode = 0x07;

    DecoderCmdExecutor() : CodeCmdExecutorImpl(kCommands) {}

private:
    bool call(CodeReader& reader, Decoder& decoder);
    bool returnFromCall(CodeReader& reader, Decoder& decoder);
    bool dropReturn(CodeReader& reader, Decoder& decoder);
    bool runMode(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[4];
};

}  // namespace tov
