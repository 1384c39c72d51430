#pragma once
// The scenario's own reason to pause: a flag its code reads and writes through
// two natives, saved with the game. While it is set it holds one count of the
// game's pause state.
//
// Record (no tag, no version): one byte, 1 when paused, else 0.

#include <memory>

#include "engine/pause/PauseState.h"
#include "scenario/exec/ContextHolder.h"

namespace ystvm {
class ExecutionContext;
}

namespace tov {

class NativeFunctionManager;

class ScenarioPauseState : public ContextHolder {
public:
    explicit ScenarioPauseState(std::shared_ptr<PauseState> pauseState) : pauseState_(std::move(pauseState)) {}

    // Returns the flag as it was; a change pauses or resumes the game.
    bool setPaused(bool on);
    bool isPaused() const { return paused_; }

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Any byte but 0 pauses; an empty stream throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

    // GetScenarioPause and SetScenarioPause. This object must outlive every
    // call the registry makes.
    void initNativeFunctions(NativeFunctionManager& natives);

private:
    void getScenarioPause(ystvm::ExecutionContext& context);
    void setScenarioPause(ystvm::ExecutionContext& context);

    std::shared_ptr<PauseState> pauseState_;
    bool paused_ = false;
};

}  // namespace tov
