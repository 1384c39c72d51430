/*
 * Runs the click-wait command 0x60 and the three commands 0x61 to 0x63 that set the wait-mark
 * settings, dispatching each code through the kCommands table to a member. The settings commands
 * read their operands into waitMarkSettings_ and return completed(), which drops the held reader
 * and decoder and returns false. waitClick returns true when beginWait started a wait, so the
 * command stays held until endWait completes it through the held decoder. loadState restores the
 * reader and decoder and starts the wait again, while save, load and reset handle only the
 * settings.
 */
#include "textpres/click/ClickCmdExecutor.h"

#include <utility>

#include "engine/execspeed/ExecSpeed.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/InputableComponent.h"
#include "textpres/waitmark/TextWaitMarkCommands.h"

namespace tov {

const ClickCmdExecutor::Command ClickCmdExecutor::kCommands[4] = {
    {kWaitClick, true, &ClickCmdExecutor::waitClick},
    {kSetFrames, false, &ClickCmdExecutor::setFrames},
    {kSetPlacement, false, &ClickCmdExecutor::setPlacement},
    {kSetTargets, false, &ClickCmdExecutor::setTargets},
};

ClickCmdExecutor::ClickCmdExecutor(const SecReader& resources, lumo::imagecompo::InputableComponent* input,
                                   ExecSpeed* speed, TextWaitMarkManager* marks)
    : CodeCmdExecutorImpl(kCommands), resources_(resources), input_(input), speed_(speed), marks_(marks) {}

// The destructor calls no endWait, so it cancels any scheduled timed-wait run and detaches from
// input and speed whatever the wait state, leaving nothing that could call back into the destroyed
// executor.
ClickCmdExecutor::~ClickCmdExecutor() {
    // Queued input and speed messages go with the listener bases.
    lumo::core::TimerTask::cancel(this);
    stopListening();
    if (speed_) speed_->removeListener(this);
}

// Returning false completes the command at once, and clearing the reader and decoder keeps a later
// finishHeldCommand from completing it a second time.
bool ClickCmdExecutor::completed() {
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

// beginWait returning true leaves the command held until a click, key, timer, skip, abort or hook
// ends the wait.
bool ClickCmdExecutor::waitClick(CodeReader&, Decoder&) {
    if (beginWait(false)) return true;
    // Fast forward without a click wait, or a wait that runs already.
    return completed();
}

bool ClickCmdExecutor::setFrames(CodeReader& reader, Decoder&) {
    readWaitMarkFrames(reader, waitMarkSettings_);
    return completed();
}

bool ClickCmdExecutor::setPlacement(CodeReader& reader, Decoder&) {
    readWaitMarkPlacement(reader, waitMarkSettings_);
    return completed();
}

// The command replaces all three target fields: an absent operand takes its default here (all
// false, selected true), not the value set before.
bool ClickCmdExecutor::setTargets(CodeReader& reader, Decoder&) {
    bool all = false;
    bool selected = true;
    std::vector<std::int32_t> ids;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            all = reader.readBool();
        } else if (key == 1) {
            selected = reader.readBool();
        } else if (key == 2) {
            const std::int32_t id = reader.readInt();
            // The id is read even when the list is full, so the reader still moves past the
            // operand; with 300 ids only the first 256 are kept.
            if (ids.size() < kMaxLayerIds) ids.push_back(id);
        } else {
            return false;
        }
        return true;
    });
    waitMarkSettings_.allTextAreas = all;
    waitMarkSettings_.selectedTextArea = selected;
    waitMarkSettings_.layerIds = std::move(ids);
    return completed();
}

void ClickCmdExecutor::saveState(lumo::io::OutputStream&) {}

// The saved record is empty, so the wait starts fresh with the restored reader and decoder; when
// beginWait refuses (for example fast forward with a wait length of 0), the command completes at
// once.
void ClickCmdExecutor::loadState(lumo::io::InputStream&, std::int32_t, CodeReader* reader, Decoder* decoder,
                                 bool paused) {
    reader_ = reader;
    decoder_ = decoder;
    if (!beginWait(paused)) finishHeldCommand();
}

bool ClickCmdExecutor::reset() {
    waitMarkSettings_ = TextWaitMarkSettings();
    return true;
}

void ClickCmdExecutor::save(lumo::io::OutputStream& out) {
    TextWaitMarkSettings::write(out, waitMarkSettings_, resources_);
}

bool ClickCmdExecutor::load(lumo::io::InputStream& in) {
    // The settings are assigned only after read returns, so a read that throws leaves them
    // unchanged.
    waitMarkSettings_ = TextWaitMarkSettings::read(in, resources_);
    return true;
}

}  // namespace tov
