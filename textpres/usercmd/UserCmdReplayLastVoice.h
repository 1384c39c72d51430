#pragma once
// "ReplayLastVoice": plays again the voices of the message on screen, as the
// message history recorded them: those since the last message page, or since
// the start of the last message group when the newest message is part of
// one. Up to ten voices, the newest on the first channel and the others on
// the channels after it, are all prepared first and then started together;
// each channel is freed when its voice ends. Replaying replaces whatever
// those channels held. Always enabled.

#include <cstdint>

#include "engine/usercmd/UserCmd.h"

namespace tov {

class AudioManager;
class MessageHistoryBuffer;

class UserCmdReplayLastVoice final : public UserCmd {
public:
    // Voices collected from the history, and how many of them are played.
    static constexpr std::size_t kMaxCollected = 20;
    static constexpr std::size_t kMaxPlayed = 10;

    // The history and the audio manager must outlive the command.
    UserCmdReplayLastVoice(const MessageHistoryBuffer& history, AudioManager& audio)
        : UserCmd(u"ReplayLastVoice"), history_(history), audio_(audio) {}

    void execute() override;

    // The class of voices recorded without one.
    void setAudioClassId(std::int32_t audioClass) { audioClassId_ = audioClass; }
    void setFirstChannel(std::int32_t channel) { firstChannel_ = channel; }
    void setVolume(std::int32_t volume) { volume_ = volume; }

private:
    const MessageHistoryBuffer& history_;
    AudioManager& audio_;
    std::int32_t audioClassId_ = 0;
    std::int32_t firstChannel_ = 0;
    std::int32_t volume_ = 10000;
};

}  // namespace tov
