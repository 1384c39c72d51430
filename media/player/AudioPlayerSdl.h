#pragma once
// The audio player over the software mixer. Without an audio device it still
// hands out handles and reports lengths and rates, but no sound gets a buffer
// and no fade runs.
//
// One lock guards the sound table and every buffer call, so the fader's tick
// thread never meets a table being changed or a buffer being dropped. Locks
// are taken in the order: fader, player, stream buffer, voice; the player
// never holds its own lock while it calls the fader.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/audio/Mixer.h"
#include "media/audio/SoundBuffer.h"
#include "media/audio/WaveReader.h"
#include "media/player/AudioFader.h"
#include "media/player/AudioFaderTarget.h"
#include "media/player/AudioPlayer.h"

namespace tov {

class AudioPlayerSdl : public AudioPlayer, public AudioFaderTarget {
public:
    // Sound paths are looked up under baseFolder (may be empty). Plays on the
    // default SDL audio device.
    explicit AudioPlayerSdl(std::u16string baseFolder);
    // Plays through mixer, which it initialises itself.
    AudioPlayerSdl(std::u16string baseFolder, std::shared_ptr<lumo::audio::Mixer> mixer,
                   AudioFader::Ticking ticking = AudioFader::Ticking::kThread);
    // Stops the fades first, then drops every sound, then the mixer.
    ~AudioPlayerSdl() override;

    bool probe(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) override;
    std::int32_t play(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) override;
    void release(std::int32_t handle) override;
    bool start(std::int32_t handle, bool fromStart, bool* loopsForever) override;
    bool stop(std::int32_t handle) override;
    bool setVolume(std::int32_t handle, std::int32_t volume) override;
    bool setPan(std::int32_t handle, std::int32_t pan) override;
    bool setPitch(std::int32_t handle, std::int32_t pitch) override;
    bool isPlaying(std::int32_t handle) override;
    bool setPosition(std::int32_t handle, std::int32_t frame) override;
    std::int32_t getPosition(std::int32_t handle) override;
    std::int32_t getLength(std::int32_t handle) override;
    std::int32_t getSampleRate(std::int32_t handle) override;
    void fadeVolume(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) override;
    // 0..10000; 10000 for a sound without a buffer, 0 for a free handle.
    std::int32_t getVolume(std::int32_t handle) override;
    void setFadeVolume(std::int32_t handle, std::int32_t volume) override;

    bool hasDevice() const { return device_; }
    // The mixer every sound plays through; movies add their sound to it.
    const std::shared_ptr<lumo::audio::Mixer>& mixer() const { return mixer_; }
    AudioFader& fader() { return *fader_; }

    // The path a resource's sound is read from; empty when there is none.
    // Under the base folder, a file that does not open for reading is none,
    // and the log names it (findReadableDataFile); without a base folder the
    // path is used as it stands.
    std::u16string resolvePath(const std::u16string& path) const;
    std::shared_ptr<lumo::audio::WaveReader> openReader(const SecReader& reader, const ResourceEntry* resource) const;
    std::shared_ptr<lumo::audio::SoundBuffer> createBuffer(const std::shared_ptr<lumo::audio::WaveReader>& reader) const;

private:
    struct Sound {
        bool loopsForever = false;
        std::shared_ptr<lumo::audio::SoundBuffer> buffer;
        std::int32_t length = 0;
        std::int32_t sampleRate = 0;
        std::int32_t fadeId = -1;
    };

    Sound* findLocked(std::int32_t handle);
    // The handle's fade index, set to -1; -1 as well for an unknown handle.
    std::int32_t takeFade(std::int32_t handle);
    void cancelFade(std::int32_t handle);
    // Runs call on the handle's buffer under the lock; false for an unknown
    // handle, true otherwise, whatever the buffer answers.
    template <typename Call>
    bool withBuffer(std::int32_t handle, Call call);

    const std::u16string baseFolder_;
    std::shared_ptr<lumo::audio::Mixer> mixer_;
    bool device_ = false;
    std::mutex lock_;
    std::vector<std::unique_ptr<Sound>> sounds_;
    // Declared last, so its tick thread ends before anything it reaches goes.
    std::unique_ptr<AudioFader> fader_;
};

}  // namespace tov
