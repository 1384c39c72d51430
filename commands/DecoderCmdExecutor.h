#pragma once
// The decoder's own commands: calls and returns over the code reader's
// return stack, dropping a return position, and the decoder's run mode
// (continuous stepping and its time slice). Every command completes before
// execute returns, so a running one is never paused, skipped, aborted, saved
// or loaded.

#include <cstdint>

#include "scenario/exec/CodeCmdExecutor.h"

namespace tov {

inline constexpr const char* kCallWithoutTargetMessage =
    "The call at position %d has no code position to go to. The scenario stops.";

class DecoderCmdExecutor final : public CodeCmdExecutor {
public:
    static constexpr std::int32_t kCall = 0x03;
    static constexpr std::int32_t kReturn = 0x04;
    static constexpr std::int32_t kDropReturn = 0x06;
    static constexpr std::int32_t kRunMode = 0x07;

    std::int32_t code(std::int32_t index) override;
    void execute(std::int32_t code, CodeReader* reader, Decoder* decoder) override;
    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}
    // A command of this executor never runs across a save.
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;
};

}  // namespace tov
