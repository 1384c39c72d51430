#pragma once
// A short sound decoded whole into its voice. It plays once, or loops whole
// when the reader's loop count is negative; the reader's loop points and
// positive loop counts are not used. The reader is not kept.

#include <memory>

#include "media/audio/Mixer.h"
#include "media/audio/SoundBuffer.h"

namespace lumo::audio {

class StaticSoundBuffer : public SoundBuffer {
public:
    ~StaticSoundBuffer() override;

    // Needs an initialised mixer and an open reader of sound the mixer can
    // play. The sound is what the reader delivers up to its length: one that
    // delivers less gives a shorter sound, and one that delivers nothing
    // none (false).
    bool create(std::shared_ptr<Mixer> mixer, std::shared_ptr<WaveReader> reader);

    bool play() override;
    bool restart() override;
    bool stop() override;
    bool isPlaying() override;
    bool setPosition(std::int32_t frame) override;
    std::int32_t getPosition() override;
    bool setVolume(std::int32_t volume) override;
    bool getVolume(std::int32_t* volume) override;
    bool setPan(std::int32_t pan) override;
    bool getPan(std::int32_t* pan) override;
    bool setPitch(std::int32_t pitch) override;
    bool getPitch(std::int32_t* pitch) override;

private:
    std::shared_ptr<Mixer> mixer_;
    Voice* voice_ = nullptr;
    VoiceLevels levels_;
    bool loops_ = false;
    std::uint32_t sampleRate_ = 44100;
    std::int32_t pitch_ = 0;
};

}  // namespace lumo::audio
