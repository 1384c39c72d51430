#pragma once
// The scenario's side of automatic clicking: 0x68 names the voice channels
// waited for (key 0: one channel; key 1 true: none; key 2, repeatable: the
// list, which wins over keys 0 and 1), 0x69 turns the mode off, 0x6a sets
// the wait mark of the countdown (key 48 target 0 or absent) or of the voice
// wait (target 1) from fresh settings: placement keys 0-6 as the click
// executor's, 16 the length of the following key-17 frames, 17 a frame, 32
// all text areas, 33 the selected one, 34 a text area id, 49 follow the
// progress. All finish at once. Main thread only.

#include <cstddef>
#include <cstdint>

#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

class AutoClickManager;

class AutoClickCmdExecutor final : public CodeCmdExecutorImpl<AutoClickCmdExecutor> {
public:
    static constexpr std::int32_t kSetVoiceChannels = 0x68;
    static constexpr std::int32_t kTurnOff = 0x69;
    static constexpr std::int32_t kSetWaitMarks = 0x6A;
    // Text area ids kept by 0x6a.
    static constexpr std::size_t kMaxLayerIds = 256;

    // The manager must outlive the executor.
    explicit AutoClickCmdExecutor(AutoClickManager& manager);

private:
    bool setVoiceChannels(CodeReader& reader, Decoder& decoder);
    bool turnOff(CodeReader& reader, Decoder& decoder);
    bool setWaitMarks(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[3];

    AutoClickManager& manager_;
};

}  // namespace tov
