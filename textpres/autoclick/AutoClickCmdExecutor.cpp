#include "textpres/autoclick/AutoClickCmdExecutor.h"

#include <utility>
#include <vector>

#include "scenario/decoder/CodeReader.h"
#include "textpres/autoclick/AutoClickManager.h"

namespace tov {

const AutoClickCmdExecutor::Command AutoClickCmdExecutor::kCommands[2] = {
    {kSetVoiceChannels, false, &AutoClickCmdExecutor::setVoiceChannels},
    {kTurnOff, true, &AutoClickCmdExecutor::turnOff},
};

AutoClickCmdExecutor::AutoClickCmdExecutor(AutoClickManager& manager)
    : CodeCmdExecutorImpl(kCommands), manager_(manager) {}

bool AutoClickCmdExecutor::setVoiceChannels(CodeReader& reader, Decoder&) {
    std::vector<std::int32_t> listed;
    bool anyListed = false;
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
    if (anyListed) manager_.setVoiceChannels(std::move(listed));
    return false;
}

bool AutoClickCmdExecutor::turnOff(CodeReader&, Decoder&) {
    manager_.setEnabled(false);
    return false;
}

}  // namespace tov
