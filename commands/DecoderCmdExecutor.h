#pragma once
// The decoder's own commands: the end of the scenario, jumps, calls and
// returns over the code reader's return stack, pushing and dropping return
// positions, and the decoder's run mode (continuous stepping and its time
// slice). Every command completes before execute returns, so a running one is
// never paused, skipped, aborted, saved or loaded.

#include <cstdint>
#include <optional>

#include "platform/i18n/MessageId.h"
#include "scenario/decoder/JumpTarget.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

inline constexpr const char* kReturnWithoutCallMessage =
    lumo::i18n::messageId("The return at position %d has no position to return to. The scenario stops.");

class DecoderCmdExecutor final : public NoBlockCodeCmdExecutorImpl<DecoderCmdExecutor> {
public:
    static constexpr std::int32_t kEnd = 0x01;
    static constexpr std::int32_t kJump = 0x02;
    static constexpr std::int32_t kCall = 0x03;
    static constexpr std::int32_t kReturn = 0x04;
    static constexpr std::int32_t kPushReturns = 0x05;
    static constexpr std::int32_t kDropReturn = 0x06;
    static constexpr std::int32_t kRunMode = 0x07;

    DecoderCmdExecutor() : NoBlockCodeCmdExecutorImpl(kCommands) {}

private:
    struct TakenTarget {
        std::optional<std::int32_t> target;  // where to go when the command is taken
        bool stopped = false;
    };
    // Operands 0: condition (true when absent) and 1: target.
    TakenTarget readConditionalTarget(CodeReader& reader, Decoder& decoder, std::int32_t code,
                                      const char* noPositionMessage);

    bool end(CodeReader& reader, Decoder& decoder);
    bool jump(CodeReader& reader, Decoder& decoder);
    bool call(CodeReader& reader, Decoder& decoder);
    bool returnFromCall(CodeReader& reader, Decoder& decoder);
    bool pushReturns(CodeReader& reader, Decoder& decoder);
    bool dropReturn(CodeReader& reader, Decoder& decoder);
    bool runMode(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[7];
};

}  // namespace tov
