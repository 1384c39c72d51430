#pragma once
// Replays voices from the message history window: up to twenty at a time on
// consecutive channels, all prepared first and then started together, each
// channel freed when its voice ends.

#include <cstdint>
#include <vector>

#include "textpres/history/layout/HistoryBook.h"

namespace tov {

class AudioManager;

class MessageHistoryVoicePlayer {
public:
    static constexpr std::size_t kMaxVoices = 20;

    // The manager must outlive the player.
    MessageHistoryVoicePlayer(AudioManager& audio, std::int32_t defaultClass, std::int32_t firstChannel,
                              std::int32_t volume)
        : audio_(audio), defaultClass_(defaultClass), firstChannel_(firstChannel), volume_(volume) {}

    void play(const std::vector<msghist::layout::VoiceEntry>& voices);

    std::int32_t defaultClass() const { return defaultClass_; }
    std::int32_t firstChannel() const { return firstChannel_; }
    std::int32_t volume() const { return volume_; }

private:
    AudioManager& audio_;
    std::int32_t defaultClass_;
    std::int32_t firstChannel_;
    std::int32_t volume_;
};

}  // namespace tov
