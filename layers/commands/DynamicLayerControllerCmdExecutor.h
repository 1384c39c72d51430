#pragma once
// The animation commands of the code stream: define an animation with its key
// values, times, Bezier control points, from/to/by shortcuts and repeated
// stretches of keys (0xE0); remove, start, chain, stop, finish and unchain
// animations by id, range or layer (0xE1 to 0xE3, 0xE5 to 0xE7); and wait for
// an animation to have ended a number of times (0xE4), the one command that
// keeps running. The wait ends on the animation's end event, when the
// animation is removed, by skip when it may be skipped, or by abort; it
// survives saving and loading (its state: id and count as uint32, the
// skippable flag as a byte, then the skip position as a code pointer).

#include <cstdint>
#include <memory>

#include "scenario/exec/CodeCmdExecutorImpl.h"
#include "screen/animation/AnimationManager.h"

namespace tov {

class DynamicLayerController;
class ExecSpeed;
class NativeFunctionManager;
class SecReader;

class DynamicLayerControllerCmdExecutor final : public CodeCmdExecutorImpl<DynamicLayerControllerCmdExecutor>,
                                                public lumo::animation::AnimationListener {
public:
    static constexpr std::int32_t kDefine = 0xE0;
    static constexpr std::int32_t kRemove = 0xE1;
    static constexpr std::int32_t kStart = 0xE2;
    static constexpr std::int32_t kChain = 0xE3;
    static constexpr std::int32_t kWait = 0xE4;
    static constexpr std::int32_t kStop = 0xE5;
    static constexpr std::int32_t kFinish = 0xE6;
    static constexpr std::int32_t kUnchain = 0xE7;

    // All three must outlive the executor; the speed may be null (never fast).
    DynamicLayerControllerCmdExecutor(DynamicLayerController& controller, std::shared_ptr<ExecSpeed> speed,
                                      const SecReader& scenario);
    ~DynamicLayerControllerCmdExecutor() override;

    // Registers the twelve animation natives over the controller.
    void initNativeFunction(NativeFunctionManager& natives);

    void skip() override;
    void abort() override;
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    void onAnimationEvent(const lumo::animation::AnimationEvent& event) override;

    bool isWaiting() const { return waiting_; }
    std::int32_t waitId() const { return waitId_; }
    std::int32_t waitCount() const { return waitCount_; }
    bool isSkippable() const { return skippable_; }
    std::int32_t skipPosition() const { return skipPosition_; }

private:
    bool defineAnimation(CodeReader& reader, Decoder& decoder);
    bool removeAnimations(CodeReader& reader, Decoder& decoder);
    bool startAnimations(CodeReader& reader, Decoder& decoder);
    bool chainAnimation(CodeReader& reader, Decoder& decoder);
    bool waitAnimation(CodeReader& reader, Decoder& decoder);
    bool stopAnimation(CodeReader& reader, Decoder& decoder);
    bool finishAnimations(CodeReader& reader, Decoder& decoder);
    bool unchainAnimations(CodeReader& reader, Decoder& decoder);

    // True when the command keeps running.
    bool startWait(std::int32_t id, std::int32_t count, bool skippable, std::int32_t skipPosition, bool relative);
    void finishWait();

    static const Command kCommands[8];

    DynamicLayerController& controller_;
    std::shared_ptr<ExecSpeed> speed_;
    const SecReader& scenario_;
    bool waiting_ = false;
    std::int32_t waitId_ = 0;
    std::int32_t waitCount_ = 0;
    bool skippable_ = false;
    std::int32_t skipPosition_ = -1;
};

}  // namespace tov
