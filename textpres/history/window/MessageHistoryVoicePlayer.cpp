/*
 * Starts the voices of a page or page run together: every voice up to kMaxVoices is first loaded
 * on its own channel counted up from firstChannel, extra voices are dropped, and only then are the
 * loaded channels replayed.
 */
#include "textpres/history/window/MessageHistoryVoicePlayer.h"

#include <algorithm>

#include "media/manager/AudioManager.h"

namespace tov {

void MessageHistoryVoicePlayer::play(const std::vector<msghist::layout::VoiceEntry>& voices) {
    const std::size_t count = std::min(voices.size(), kMaxVoices);
    // Channel numbers come from the scenario and wrap rather than overflow.
    const auto channel = [this](std::size_t i) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(firstChannel_) + static_cast<std::uint32_t>(i));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto audioClass = static_cast<std::int32_t>(voices[i].audioClass);
        // An audio class of -1 means the player's default class.
        audio_.play(channel(i), audioClass == -1 ? defaultClass_ : audioClass,
                    static_cast<std::int32_t>(voices[i].resource), volume_, 0, 0);
    }
    // A second pass, so each voice is prepared before any starts; channels where loading left no
    // sound are skipped.
    for (std::size_t i = 0; i < count; ++i)
        if (audio_.hasSound(channel(i))) audio_.replay(channel(i), true, true);
}

}  // namespace tov
