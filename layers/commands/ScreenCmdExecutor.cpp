#include "layers/commands/ScreenCmdExecutor.h"

#include <optional>
#include <utility>

#include "engine/execspeed/ExecSpeed.h"
#include "layers/area/ScreenArea.h"
#include "layers/effect/ImageEffector.h"
#include "platform/io/IOException.h"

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
    : CodeCmdExecutorImpl(kCommands), screen_(screen), execSpeed_(std::move(execSpeed)) {}

ScreenCmdExecutor::~ScreenCmdExecutor() {
    wait_.cancel(screen_.effector());
}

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
    if (choice) color = (show ? *choice < 0 : *choice >= 0) ? kWhite : kBlack;
    if (execSpeed_ && execSpeed_->getMode() != ExecSpeed::kOff) duration = 0;
    screen_.setHiddenWithTransition(color, show, duration);
    ImageEffector& effector = screen_.effector();
    if (!screen_.isEffectorTarget() || effector.getState() == ImageEffector::kIdle) return false;
    wait_.begin(effector, decoder_);
    return true;
}

void ScreenCmdExecutor::pause() {
    if (screen_.isEffectorTarget()) screen_.effector().pause();
}

void ScreenCmdExecutor::resume() {
    if (screen_.isEffectorTarget()) screen_.effector().resume();
}

void ScreenCmdExecutor::skip() {
    if (screen_.isEffectorTarget()) screen_.effector().finish();
}

void ScreenCmdExecutor::abort() { skip(); }

void ScreenCmdExecutor::saveState(lumo::io::OutputStream&) {
    if (!wait_.isWaiting()) throw lumo::io::IOException();
}

void ScreenCmdExecutor::loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder* decoder, bool) {
    reader_ = nullptr;
    decoder_ = nullptr;
    if (decoder) decoder->finishCommand(true);
}

}  // namespace tov
