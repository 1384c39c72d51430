#pragma once
// The scenario's screen commands: 0x90 fades the whole screen in from a
// solid colour, 0x91 fades it out to one, through the screen area and a
// cross-fade of the effector; the decoder waits until the fade ends. Fast
// forward switches at once. Nothing happens while a graph transition holds
// the effector frozen.

#include <cstdint>
#include <memory>

#include "layers/commands/EffectorCmdExecutorImpl.h"

namespace tov {

class ExecSpeed;
class ScreenArea;

class ScreenCmdExecutor final : public EffectorCmdExecutorImpl<ScreenCmdExecutor> {
public:
    static constexpr std::int32_t kShow = 0x90;
    static constexpr std::int32_t kHide = 0x91;
    static constexpr std::int32_t kDefaultDurationMs = 1000;

    // The area must outlive the executor; a null execution speed counts as
    // never fast-forwarding.
    // A fade awaited when a game is saved is complete after loading it: the
    // screen area's own record holds the end state.
    ScreenCmdExecutor(ScreenArea& screen, std::shared_ptr<ExecSpeed> execSpeed);

private:
    // Operands 0: duration in milliseconds, 1: colour choice.
    bool show(CodeReader& reader, Decoder&) { return fade(reader, true); }
    bool hide(CodeReader& reader, Decoder&) { return fade(reader, false); }
    bool fade(CodeReader& reader, bool show);

    static const Command kCommands[2];

    ScreenArea& screen_;
    std::shared_ptr<ExecSpeed> execSpeed_;
};

}  // namespace tov
