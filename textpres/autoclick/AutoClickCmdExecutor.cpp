/*
 * Runs three scenario commands for automatic clicking on an AutoClickManager, chosen by opcode
 * through the kCommands table handed to CodeCmdExecutorImpl. Each handler walks its keyed operands
 * with readOperands, reading each value inside the callback. An unrecognised key makes the
 * callback return false without reading anything.
 */
#include "textpres/autoclick/AutoClickCmdExecutor.h"

#include <utility>
#include <vector>

#include "scenario/decoder/CodeReader.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/waitmark/TextWaitMarkCommands.h"
#include "textpres/waitmark/TextWaitMarkPlacement.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov {

const AutoClickCmdExecutor::Command AutoClickCmdExecutor::kCommands[3] = {
    {kSetVoiceChannels, false, &AutoClickCmdExecutor::setVoiceChannels},
    {kTurnOff, true, &AutoClickCmdExecutor::turnOff},
    {kSetWaitMarks, false, &AutoClickCmdExecutor::setWaitMarks},
};

AutoClickCmdExecutor::AutoClickCmdExecutor(AutoClickManager& manager)
    : CodeCmdExecutorImpl(kCommands), manager_(manager) {}

bool AutoClickCmdExecutor::setVoiceChannels(CodeReader& reader, Decoder&) {
    std::vector<std::int32_t> listed;
    bool anyListed = false;
    // Keys 0 and 1 reach the manager at once, in operand order. Key 2 values are only collected
    // here.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            manager_.setVoiceChannels({reader.readInt()});
        } else if (key == 1) {
            if (reader.readBool()) manager_.setVoiceChannels({});
        } else if (key == 2) {
            anyListed = true;
            const std::int32_t channel = reader.readInt();
            // Only the first ones are kept; later values are still read.
            if (listed.size() < AutoClickManager::kMaxVoiceChannels) listed.push_back(channel);
        } else {
            return false;
        }
        return true;
    });
    // The list is applied after every operand is read, so it replaces whatever keys 0 or 1 set,
    // wherever they appeared.
    if (anyListed) manager_.setVoiceChannels(std::move(listed));
    return false;
}

bool AutoClickCmdExecutor::turnOff(CodeReader&, Decoder&) {
    manager_.setEnabled(false);
    return false;
}

bool AutoClickCmdExecutor::setWaitMarks(CodeReader& reader, Decoder&) {
    TextWaitMarkSettings settings;
    TextWaitMarkPlacement placement;
    // A frame takes the duration in force when its key 17 is read. For example, 17(a), 16(50),
    // 17(b) gives frame a the default length and frame b 50 ms.
    std::int32_t durationMs = kDefaultWaitMarkFrameMs;
    std::int32_t target = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key <= TextWaitMarkPlacement::kLastKey) {
            placement.take(key, reader.readInt());
        } else if (key == 16) {
            durationMs = reader.readInt();
        } else if (key == 17) {
            const std::int32_t imageId = reader.readInt();
            settings.frames.push_back({imageId, durationMs});
        } else if (key == 32) {
            settings.allTextAreas = reader.readBool();
        } else if (key == 33) {
            settings.selectedTextArea = reader.readBool();
        } else if (key == 34) {
            const std::int32_t id = reader.readInt();
            // Ids past kMaxLayerIds are still read but dropped.
            if (settings.layerIds.size() < kMaxLayerIds) settings.layerIds.push_back(id);
        } else if (key == 48) {
            target = reader.readInt();
        } else if (key == 49) {
            settings.followProgress = reader.readBool();
        } else {
            return false;
        }
        return true;
    });
    // Placement is folded in only after all keys are read, so placement keys may come in any order
    // among the others.
    placement.applyTo(settings);
    // Any target other than 0 or 1 discards the settings that were built.
    if (target == 0) manager_.setCountdownMarks(settings);
    else if (target == 1) manager_.setVoiceMarks(settings);
    return false;
}

}  // namespace tov
