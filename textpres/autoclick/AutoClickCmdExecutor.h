#pragma once
// The scenario's side of automatic clicking: 0x68 names the voice channels
// waited for (key 0: one channel; key 1 true: none; key 2, repeatable: the
// list, which wins over keys 0 and 1), 0x69 turns the mode off. Both finish
// at once. Main thread only.

#include <cstdint>

#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

class AutoClickManager;

class AutoClickCmdExecutor final : public CodeCmdExecutorImpl<AutoClickCmdExecutor> {
public:
    static constexpr std::int32_t kSetVoiceChannels = 0x68;
    static constexpr std::int32_t kTurnOff = 0x69;

    // The manager must outlive the executor.
    explicit AutoClickCmdExecutor(AutoClickManager& manager);

private:
    bool setVoiceChannels(CodeReader& reader, Decoder& decoder);
    bool turnOff(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    AutoClickManager& manager_;
};

}  // namespace tov
