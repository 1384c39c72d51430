#pragma once
// What the fader changes: the volume of a sound, 0 (silent) to 10000 (full),
// known by the player's handle. Called from the fader's tick thread.

#include <cstdint>

namespace tov {

class AudioFaderTarget {
public:
    virtual ~AudioFaderTarget() = default;
    virtual void setFadeVolume(std::int32_t handle, std::int32_t volume) = 0;
    virtual std::int32_t getVolume(std::int32_t handle) = 0;
};

}  // namespace tov
