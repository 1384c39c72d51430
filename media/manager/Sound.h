#pragma once
// One sound on one channel of the audio manager: the resource, its settings,
// and the player handle it holds while it is prepared. A sound whose class is
// silenced keeps its settings without a handle and gets a new one when the
// class is heard again.

#include <cstdint>

namespace tov {

class AudioManager;

class Sound {
public:
    static constexpr std::int32_t kNoHandle = -1;

    Sound(AudioManager& manager, std::int32_t channel, std::int32_t audioClass, std::int32_t resource,
          std::int32_t volume, std::int32_t pan, std::int32_t pitch);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Opens the resource through the player and applies the settings; a
    // looping sound starts again from its first frame. Nothing without a
    // player or when the sound holds a handle already.
    void start();
    void play(bool fromStart, bool removeWhenStopped);
    void stop();
    // At once, or faded over milliseconds when they are positive.
    void setVolume(std::int32_t volume, std::int32_t milliseconds);
    bool isPlaying() const;
    // The sound's volume scaled by its class chain.
    std::int32_t effectiveVolume() const;
    // Gives the handle back to the player, which stops the sound.
    void releaseHandle();

    std::int32_t channel() const { return channel_; }
    std::int32_t audioClass() const { return audioClass_; }
    std::int32_t resource() const { return resource_; }
    std::int32_t volume() const { return volume_; }
    std::int32_t pan() const { return pan_; }
    std::int32_t pitch() const { return pitch_; }
    std::int32_t handle() const { return handle_; }
    bool loopsForever() const { return loopsForever_; }
    bool removeWhenStopped() const { return removeWhenStopped_; }
    bool looping() const { return looping_; }
    bool enabled() const { return enabled_; }
    bool audible() const { return audible_; }
    bool fadingOut() const { return fadingOut_; }
    std::int64_t fadeDeadlineMs() const { return fadeDeadlineMs_; }

    void setPan(std::int32_t pan);
    void setPitch(std::int32_t pitch);
    void setEnabled(bool on) { enabled_ = on; }

private:
    friend class AudioManager;

    AudioManager& manager_;
    std::int32_t channel_;
    std::int32_t audioClass_;
    std::int32_t resource_;
    bool loopsForever_ = false;
    std::int32_t volume_;
    std::int32_t pan_;
    std::int32_t pitch_;
    bool removeWhenStopped_ = false;
    bool looping_ = false;
    bool enabled_ = true;
    bool audible_ = true;
    std::int32_t handle_ = kNoHandle;
    bool fadingOut_ = false;
    std::int64_t fadeDeadlineMs_ = 0;  // on the 64-bit millisecond clock
};

}  // namespace tov
