/*
 * Holds one channel's sound state and reaches the player only through its manager. Every player
 * call is guarded by a held handle. Settings changed without a handle are stored for start to
 * apply.
 */
#include "media/manager/Sound.h"

#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayer.h"
#include "scenario/file/SecReader.h"

namespace tov {

Sound::Sound(AudioManager& manager, std::int32_t channel, std::int32_t audioClass, std::int32_t resource,
             std::int32_t volume, std::int32_t pan, std::int32_t pitch)
    : manager_(manager),
      channel_(channel),
      audioClass_(audioClass),
      resource_(resource),
      volume_(AudioManager::clampVolume(volume)),
      pan_(pan),
      pitch_(pitch) {}

void Sound::start() {
    AudioPlayer* player = manager_.player();
    if (!player || handle_ != kNoHandle) return;
    // A failed open leaves the handle at kNoHandle and applies none of the settings.
    handle_ = player->play(manager_.reader(), manager_.reader().getResource(resource_), &loopsForever_);
    if (handle_ == kNoHandle) return;
    player->setVolume(handle_, effectiveVolume());
    player->setPan(handle_, pan_);
    player->setPitch(handle_, pitch_);
    // A sound already marked looping, as when its class is heard again, restarts from its first
    // frame, and the player may rewrite looping_.
    if (looping_) player->start(handle_, true, &looping_);
}

void Sound::play(bool fromStart, bool removeWhenStopped) {
    removeWhenStopped_ = removeWhenStopped;
    // The player may change this copy of loopsForever_. Without a handle, looping_ simply takes
    // the probed value.
    bool loops = loopsForever_;
    if (handle_ != kNoHandle) manager_.player()->start(handle_, fromStart, &loops);
    looping_ = loops;
}

void Sound::stop() {
    if (handle_ != kNoHandle) manager_.player()->stop(handle_);
    looping_ = false;
    // Clearing fadingOut_ keeps run from stopping this sound again.
    fadingOut_ = false;
}

void Sound::setVolume(std::int32_t volume, std::int32_t milliseconds) {
    volume_ = AudioManager::clampVolume(volume);
    if (handle_ == kNoHandle) return;
    if (milliseconds > 0) {
        manager_.player()->fadeVolume(handle_, effectiveVolume(), milliseconds);
    } else {
        manager_.player()->setVolume(handle_, effectiveVolume());
    }
}

void Sound::setPan(std::int32_t pan) {
    pan_ = pan;
    if (handle_ != kNoHandle) manager_.player()->setPan(handle_, pan);
}

void Sound::setPitch(std::int32_t pitch) {
    pitch_ = pitch;
    if (handle_ != kNoHandle) manager_.player()->setPitch(handle_, pitch);
}

bool Sound::isPlaying() const { return handle_ != kNoHandle && manager_.player()->isPlaying(handle_); }

std::int32_t Sound::effectiveVolume() const {
    if (!AudioManager::isClassIndex(audioClass_)) return volume_;
    // Example: a class chain volume of 5000 and a sound volume of 8000 give 4000.
    return static_cast<std::int32_t>(std::int64_t{manager_.classVolume(audioClass_)} * volume_ /
                                     AudioManager::kMaxVolume);
}

void Sound::releaseHandle() {
    if (handle_ == kNoHandle) return;
    // Without a player the handle is just forgotten.
    if (AudioPlayer* player = manager_.player()) player->release(handle_);
    handle_ = kNoHandle;
}

}  // namespace tov
