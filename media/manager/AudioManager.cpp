/*
 * Keeps at most one Sound per channel in an ordered map, together with a fixed table of audio
 * classes whose parent links are walked with a 40-step bound. Sounds reach the player through the
 * manager's player pointer and reader, and ask the manager for their class volume. In return,
 * updateSounds and setPlayer give sounds handles when they become audible and take them back when
 * they fall silent. Timed fade-outs set a deadline on the sound; run, the timer callback, stops
 * and possibly drops the sound once that deadline passes.
 */
#include "media/manager/AudioManager.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "media/player/AudioPlayer.h"
#include "platform/core/Clock.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/ResourceRef.h"
#include "scenario/file/SecReader.h"

namespace tov {

namespace {

// Milliseconds, truncated from the nanosecond clock. Fade deadlines and run's remaining times are
// both measured on it.
std::int64_t clockMs() { return static_cast<std::int64_t>(lumo::core::getCurrentTimeNs() / 1000000u); }

// One saved channel as load reads it, held until the whole stream has been read.
struct SavedSound {
    std::int32_t channel;
    std::int32_t audioClass;
    std::int32_t resource;
    bool removeWhenStopped;
    bool looping;
    std::int32_t volume;
    std::int32_t pan;
    std::int32_t pitch;
};

}  // namespace

AudioManager::AudioManager(const SecReader& reader) : reader_(reader) {}

AudioManager::~AudioManager() {
    // The fade check that run schedules is cancelled before the sounds are removed.
    lumo::core::TimerTask::cancel(this);
    removeAll();
}

std::int32_t AudioManager::clampVolume(std::int32_t volume) { return std::clamp(volume, 0, kMaxVolume); }

void AudioManager::setPlayer(std::shared_ptr<AudioPlayer> player) {
    // Handles belong to the player that gave them out.
    for (auto& [channel, sound] : channels_) sound->releaseHandle();
    // Every handle is released before the swap, so each release goes to the old player, because
    // releaseHandle asks the manager for its player. If the new player is null, the start calls
    // below return at once.
    player_ = std::move(player);
    // Only audible sounds reopen on the new player. Inaudible ones stay without a handle until
    // updateSounds finds them audible.
    for (auto& [channel, sound] : channels_)
        if (sound->audible_) sound->start();
}

// --- classes ----------------------------------------------------------------

bool AudioManager::setClassParent(std::int32_t index, std::int32_t parent) {
    if (!isClassIndex(index)) return false;
    std::int32_t at = parent;
    // Walks up from the proposed parent for at most 40 steps; reaching index means the link would
    // close a cycle. If 2's parent is 5, setting 5's parent to 2 visits 2 first and is refused.
    for (std::int32_t steps = 0; isClassIndex(at) && steps < kClassCount; ++steps) {
        if (at == index) return false;
        at = classes_[at].parent;
    }
    // A parent outside 0..39, such as -7, is stored as -1.
    classes_[index].parent = isClassIndex(parent) ? parent : -1;
    return true;
}

bool AudioManager::isClassEnabled(std::int32_t index) const {
    std::int32_t at = index;
    // An index outside 0..39 skips the loop and counts as enabled. Otherwise the first disabled
    // class up the chain decides.
    for (std::int32_t steps = 0; isClassIndex(at) && steps < kClassCount; ++steps) {
        if (!classes_[at].enabled) return false;
        at = classes_[at].parent;
    }
    return true;
}

std::int32_t AudioManager::classVolume(std::int32_t index) const {
    if (!isClassIndex(index)) return kMaxVolume;
    std::int32_t chain[kClassCount];
    std::int32_t length = 0;
    // The chain runs from the class up to its topmost ancestor, with at most 40 entries, so length
    // is at least 1 for a valid index.
    for (std::int32_t at = index; isClassIndex(at) && length < kClassCount; at = classes_[at].parent)
        chain[length++] = at;
    // From the topmost ancestor down, each level truncated.
    std::int64_t volume = clampVolume(classes_[chain[length - 1]].volume);
    // Each level is clamped again because audioClass hands out writable fields. Example: a top
    // class at 3333 and a child at 3333 give 3333 * 3333 / 10000 = 1110.
    for (std::int32_t i = length - 2; i >= 0; --i) volume = volume * clampVolume(classes_[chain[i]].volume) / kMaxVolume;
    return static_cast<std::int32_t>(volume);
}

void AudioManager::setClassVolume(std::int32_t index, std::int32_t volume) {
    if (!isClassIndex(index)) return;
    classes_[index].volume = clampVolume(volume);
    // Every sound holding a handle gets its volume again, not only those of this class, because
    // sounds of descendant classes change too.
    for (auto& [channel, sound] : channels_)
        if (sound->handle_ != Sound::kNoHandle) player_->setVolume(sound->handle_, sound->effectiveVolume());
}

void AudioManager::setClassSoundsEnabled(std::int32_t index, bool on) {
    // Only sounds whose class is exactly index change their own flag. Sounds of descendant classes
    // follow through isClassAudible in updateSounds.
    for (auto& [channel, sound] : channels_)
        if (sound->audioClass_ == index) sound->enabled_ = on;
    updateSounds();
}

bool AudioManager::isClassAudible(std::int32_t index) const { return !isClassIndex(index) || isClassEnabled(index); }

void AudioManager::updateSounds() {
    for (auto it = channels_.begin(); it != channels_.end();) {
        Sound& sound = *it->second;
        const bool audible = sound.enabled_ && isClassAudible(sound.audioClass_);
        // Handles change only when audibility changes, so an audible sound that already holds a
        // handle keeps playing.
        if (audible != sound.audible_) {
            sound.audible_ = audible;
            if (audible) {
                sound.start();
            } else {
                sound.releaseHandle();
            }
        }
        // This check stands apart from the change above: a one-shot sound that is inaudible is
        // dropped on every pass, while looping or kept sounds stay.
        if (!audible && sound.removeWhenStopped_ && !sound.looping_) {
            // The post-increment moves the iterator on before drop erases the element it pointed
            // at.
            drop(it++);
        } else {
            ++it;
        }
    }
}

// --- channels ---------------------------------------------------------------

void AudioManager::drop(std::map<std::int32_t, std::shared_ptr<Sound>>::iterator at) {
    // The handle goes back to the player before the map lets go of the sound. A caller still
    // holding the shared pointer keeps a sound without a handle.
    at->second->releaseHandle();
    channels_.erase(at);
}

void AudioManager::removeAll() {
    while (!channels_.empty()) drop(channels_.begin());
}

std::shared_ptr<Sound> AudioManager::getSound(std::int32_t channel) const {
    const auto it = channels_.find(channel);
    return it != channels_.end() ? it->second : nullptr;
}

void AudioManager::play(std::int32_t channel, std::int32_t audioClass, std::int32_t resource, std::int32_t volume,
                        std::int32_t pan, std::int32_t pitch) {
    // Dropping the old sound first releases its handle, so a channel never holds two.
    removeSound(channel);
    auto sound = std::make_shared<Sound>(*this, channel, audioClass, resource, volume, pan, pitch);
    sound->audible_ = isClassAudible(audioClass);
    channels_.emplace(channel, sound);
    if (sound->audible_) {
        sound->start();
    } else if (player_) {
        // An inaudible sound gets no handle, but probe still records whether the resource loops,
        // for a later play call.
        player_->probe(reader_, reader_.getResource(resource), &sound->loopsForever_);
    }
}

void AudioManager::replay(std::int32_t channel, bool fromStart, bool removeWhenStopped) {
    if (const auto sound = getSound(channel)) sound->play(fromStart, removeWhenStopped);
}

void AudioManager::stop(std::int32_t channel, std::int32_t milliseconds) {
    const auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    Sound& sound = *it->second;
    if (milliseconds < 1) {
        sound.stop();
        if (sound.removeWhenStopped_) drop(it);
        return;
    }
    // Without a handle nothing fades, but the deadline is still set, so run stops the sound (and
    // drops it if asked) on time.
    if (sound.handle_ != Sound::kNoHandle) player_->fadeVolume(sound.handle_, 0, milliseconds);
    sound.fadingOut_ = true;
    sound.fadeDeadlineMs_ = clockMs() + milliseconds;
    // Clearing looping makes a sound that is removed when stopped save as a one-shot, so a load
    // during the fade skips it.
    sound.looping_ = false;
    run();
}

void AudioManager::removeSound(std::int32_t channel) {
    const auto it = channels_.find(channel);
    if (it != channels_.end()) drop(it);
}

void AudioManager::removeRange(std::int32_t first, std::int32_t last) {
    if (first > last) return;
    // Example: first 10 and last 12 drop whichever of channels 10, 11 and 12 exist.
    auto it = channels_.lower_bound(first);
    while (it != channels_.end() && it->first <= last) drop(it++);
}

std::int32_t AudioManager::getVolume(std::int32_t channel) const {
    const auto sound = getSound(channel);
    return sound ? sound->volume_ : 0;
}

std::int32_t AudioManager::getPan(std::int32_t channel) const {
    const auto sound = getSound(channel);
    return sound ? sound->pan_ : 0;
}

std::int32_t AudioManager::getPitch(std::int32_t channel) const {
    const auto sound = getSound(channel);
    return sound ? sound->pitch_ : 0;
}

void AudioManager::setSoundProperty(std::int32_t channel, std::int32_t property, std::int32_t value) {
    const auto sound = getSound(channel);
    if (!sound) return;
    switch (property) {
        case kVolume: sound->setVolume(value, 0); break;
        case kPan: sound->setPan(value); break;
        case kPitch: sound->setPitch(value); break;
        case kPosition:
            // Position is passed on only while a handle is held. Properties 3, 4, 6, 7 and unknown
            // ones are ignored.
            if (sound->handle_ != Sound::kNoHandle) player_->setPosition(sound->handle_, value);
            break;
        default: break;
    }
}

std::int32_t AudioManager::getSoundProperty(std::int32_t channel, std::int32_t property) const {
    const auto sound = getSound(channel);
    if (!sound) return 0;
    const std::int32_t handle = sound->handle_;
    switch (property) {
        case kVolume: return sound->volume_;
        case kPan: return sound->pan_;
        case kPitch: return sound->pitch_;
        case kHasHandle: return handle != Sound::kNoHandle ? 1 : 0;
        case kPlaying: return sound->isPlaying() ? 1 : 0;
        // Player values read -1 without a handle, while an empty channel gives 0 for every
        // property.
        case kPosition: return handle != Sound::kNoHandle ? player_->getPosition(handle) : -1;
        case kLength: return handle != Sound::kNoHandle ? player_->getLength(handle) : -1;
        case kSampleRate: return handle != Sound::kNoHandle ? player_->getSampleRate(handle) : -1;
        default: return 0;
    }
}

void AudioManager::run() {
    const std::int64_t now = clockMs();
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (auto it = channels_.begin(); it != channels_.end();) {
        Sound& sound = *it->second;
        if (sound.fadingOut_) {
            const std::int64_t remaining = sound.fadeDeadlineMs_ - now;
            // An expired fade stops the sound, which clears fadingOut_. The sound is also dropped
            // if it is to be removed when stopped.
            if (remaining <= 0) {
                sound.stop();
                if (sound.removeWhenStopped_) {
                    drop(it++);
                    continue;
                }
            } else {
                next = std::min(next, remaining);
            }
        }
        ++it;
    }
    // Example: fades ending 300 ms and 120 ms from now schedule the next check 140 ms ahead. With
    // no fade left, nothing is scheduled.
    if (next != std::numeric_limits<std::int64_t>::max())
        lumo::core::TimerTask::schedule(this, static_cast<std::uint32_t>(next + kFadeCheckSlackMs));
}

// --- saving -----------------------------------------------------------------

bool AudioManager::reset() {
    // The class table is left as it is; only the channels are emptied.
    lumo::core::TimerTask::cancel(this);
    removeAll();
    return true;
}

void AudioManager::save(lumo::io::OutputStream& out) {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(channels_.size()));
    for (const auto& [channel, sound] : channels_) {
        lumo::io::writeInt32(out, channel);
        lumo::io::writeInt32(out, sound->audioClass_);
        writeResourceRef(out, sound->resource_, reader_);
        out.write(sound->removeWhenStopped_ ? 1 : 0);
        out.write(sound->looping_ ? 1 : 0);
        lumo::io::writeInt32(out, sound->volume_);
        lumo::io::writeInt32(out, sound->pan_);
        lumo::io::writeInt32(out, sound->pitch_);
    }
}

bool AudioManager::load(lumo::io::InputStream& in) {
    // Read whole before anything changes; each record takes at least 26
    // bytes, so a false count runs into the end of the data.
    const std::uint32_t count = lumo::io::readUInt32(in);
    std::vector<SavedSound> sounds;
    for (std::uint32_t i = 0; i < count; ++i) {
        SavedSound s;
        s.channel = lumo::io::readInt32(in);
        s.audioClass = lumo::io::readInt32(in);
        s.resource = readResourceRef(in, reader_);
        s.removeWhenStopped = lumo::io::readByte(in) != 0;
        s.looping = lumo::io::readByte(in) != 0;
        s.volume = lumo::io::readInt32(in);
        s.pan = lumo::io::readInt32(in);
        s.pitch = lumo::io::readInt32(in);
        sounds.push_back(s);
    }
    // play replaces any sound already on a saved channel, but channels absent from the stream are
    // not cleared here.
    for (const SavedSound& s : sounds) {
        const bool oneShot = s.removeWhenStopped && !s.looping;
        if (s.resource == -1 || oneShot) continue;
        play(s.channel, s.audioClass, s.resource, s.volume, s.pan, s.pitch);
        // A non-looping record that gets this far has removeWhenStopped false, which is already
        // the new sound's default. Only looping records need replay, which restores the flag and
        // restarts the sound from the beginning.
        if (!s.looping) continue;
        replay(s.channel, true, s.removeWhenStopped);
        // The sound was looping when the game was saved, and stays so: the
        // player may not be there to say so (no device), or its file may
        // loop no longer. Taking the player's word would save it next time
        // as a one-shot sound, which the load after that drops.
        getSound(s.channel)->looping_ = true;
    }
    return true;
}

}  // namespace tov
