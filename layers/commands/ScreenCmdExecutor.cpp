/*
 * Fades the screen for the two screen commands. fade reads the duration and colour choice and
 * picks black or white. It drops the duration to zero under fast forward and starts the transition
 * on the screen area. It then leaves the wait to the effector unless the effector has nothing to
 * run.
 */
#include "layers/commands/ScreenCmdExecutor.h"

#include <optional>
#include <utility>

#include "engine/execspeed/ExecSpeed.h"
#include "layers/area/ScreenArea.h"
#include "layers/effect/ImageEffector.h"

namespace tov {
namespace {

constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kWhite = 0xFFFFFF;

}  // namespace

const ScreenCmdExecutor::Command ScreenCmdExecutor::kCommands[2] = {
    {kShow, false, &ScreenCmdExecutor::show},
    {kHide, false, &ScreenCmdExecutor::hide},
};

ScreenCmdExecutor::ScreenCmdExecutor(ScreenArea& screen, std::shared_ptr<ExecSpeed> execSpeed)
    : EffectorCmdExecutorImpl(kCommands, screen.effector(), screen), screen_(screen), execSpeed_(std::move(execSpeed)) {}

bool ScreenCmdExecutor::fade(CodeReader& reader, bool show) {
    std::int32_t duration = kDefaultDurationMs;
    std::optional<std::int32_t> choice;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) duration = reader.readInt();
        else if (key == 1) choice = reader.readInt();
        else return false;
        return true;
    });
    // Fading in, a negative choice is white; fading out, a choice of 0 or more.
    std::int32_t color = kBlack;
    // For example, showing with choice -1 gives white and with 0 gives black; hiding with 0 gives
    // white and with -1 gives black; no choice is black.
    if (choice) color = (show ? *choice < 0 : *choice >= 0) ? kWhite : kBlack;
    if (execSpeed_ && execSpeed_->getMode() != ExecSpeed::kOff) duration = 0;
    screen_.setHiddenWithTransition(color, show, duration);
    // A detached or idle effector means nothing is running, so the command completes at once.
    if (!isEffectorOnTarget() || effector_.getState() == ImageEffector::kIdle) return false;
    return waitForEffector();
}

}  // namespace tov
