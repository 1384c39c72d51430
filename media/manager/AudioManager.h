#pragma once
// The owner of everything that sounds. Scenario commands, audio layers, the
// voice replay and the sound settings address sounds by channel; the manager
// keeps at most one sound per channel, plays it through the audio player and
// scales its volume by its audio class. Of the 40 classes each may have a
// parent: a class is heard only when it and its ancestors are enabled, and
// its volume is the product of the volumes up the chain.
//
// Volumes run from 0 to 10000 and are clamped to that range where they come
// in. A parent link that would close a cycle is refused, and every walk up
// the chain stops after 40 steps, however the links were written.
//
// Saved record (no tag, no version): a 32-bit count, then per channel in
// ascending order: channel, class, the resource's name (32-bit length and
// bytes), removeWhenStopped and looping (a byte each), volume, pan, pitch.
// Loading restores every sound but one-shot ones, looping ones playing from
// their start.

#include <cstdint>
#include <map>
#include <memory>

#include "media/manager/Sound.h"
#include "platform/core/TimerTask.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class AudioPlayer;
class SecReader;

class AudioManager : public ContextHolder, public lumo::core::TimerTask {
public:
    static constexpr std::int32_t kClassCount = 40;
    static constexpr std::int32_t kMaxVolume = 10000;
    // Added to the first remaining fade-out time, so the check runs after it.
    static constexpr std::int64_t kFadeCheckSlackMs = 20;

    struct AudioClass {
        bool enabled = true;
        bool settingEnabled = true;
        std::int32_t volume = kMaxVolume;
        std::int32_t settingVolume = kMaxVolume;
        std::int32_t parent = -1;  // outside 0..39: none
    };

    // The scenario reader must outlive the manager.
    explicit AudioManager(const SecReader& reader);
    ~AudioManager() override;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void setPlayer(std::shared_ptr<AudioPlayer> player);
    AudioPlayer* player() const { return player_.get(); }
    const SecReader& reader() const { return reader_; }

    // --- classes ---------------------------------------------------------
    static bool isClassIndex(std::int32_t index) { return index >= 0 && index < kClassCount; }
    // Null outside 0..39. Setting items write the enabled and setting fields
    // directly, then call updateSounds.
    AudioClass* audioClass(std::int32_t index) { return isClassIndex(index) ? &classes_[index] : nullptr; }
    // False, changing nothing, for a class outside 0..39 or a parent whose
    // chain leads back to the class. A parent outside 0..39 removes the link.
    bool setClassParent(std::int32_t index, std::int32_t parent);
    bool isClassEnabled(std::int32_t index) const;
    // The class's volume times those of its ancestors, each level truncated;
    // full volume outside 0..39.
    std::int32_t classVolume(std::int32_t index) const;
    // Clamped; every sound's volume goes to the player again.
    void setClassVolume(std::int32_t index, std::int32_t volume);
    void setClassSoundsEnabled(std::int32_t index, bool on);
    // Gives handles to sounds that became audible and takes them from those
    // that became inaudible; an inaudible one-shot sound is dropped.
    void updateSounds();

    // --- channels --------------------------------------------------------
    // Replaces the channel's sound with a prepared one, not yet playing.
    void play(std::int32_t channel, std::int32_t audioClass, std::int32_t resource, std::int32_t volume,
              std::int32_t pan, std::int32_t pitch);
    void replay(std::int32_t channel, bool fromStart, bool removeWhenStopped);
    // At once below 1 ms (a sound to remove when stopped is dropped);
    // otherwise faded to silence and stopped when the time has passed.
    void stop(std::int32_t channel, std::int32_t milliseconds);
    void removeSound(std::int32_t channel);
    // Drops the sounds of channels first..last; nothing when first > last.
    void removeRange(std::int32_t first, std::int32_t last);
    // Null for an empty channel.
    std::shared_ptr<Sound> getSound(std::int32_t channel) const;
    bool hasSound(std::int32_t channel) const { return channels_.count(channel) != 0; }
    std::size_t soundCount() const { return channels_.size(); }

    std::int32_t getVolume(std::int32_t channel) const;
    std::int32_t getPan(std::int32_t channel) const;
    std::int32_t getPitch(std::int32_t channel) const;

    enum Property : std::int32_t {
        kVolume = 0,
        kPan = 1,
        kPitch = 2,
        kHasHandle = 3,
        kPlaying = 4,
        kPosition = 5,
        kLength = 6,
        kSampleRate = 7,
    };
    void setSoundProperty(std::int32_t channel, std::int32_t property, std::int32_t value);
    std::int32_t getSoundProperty(std::int32_t channel, std::int32_t property) const;

    // The fade-out check.
    void run() override;

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A truncated record or a resource the scenario lacks throws
    // lumo::io::IOFormatException and changes nothing.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

    static std::int32_t clampVolume(std::int32_t volume);

private:
    friend class Sound;

    // Whether a sound of this class may be heard, its own switch aside.
    bool isClassAudible(std::int32_t index) const;
    void drop(std::map<std::int32_t, std::shared_ptr<Sound>>::iterator at);
    void removeAll();

    const SecReader& reader_;
    std::shared_ptr<AudioPlayer> player_;
    std::map<std::int32_t, std::shared_ptr<Sound>> channels_;
    AudioClass classes_[kClassCount];
};

}  // namespace tov
