#pragma once
// The samples of one sound reader playing through one mixer voice. Volume and
// pan are in hundredths of a decibel (volume -10000 to 0, pan -10000 left to
// 10000 right), pitch in 1/12000 of an octave, positions in frames.

#include <cstdint>

#include "media/audio/WaveReader.h"

namespace lumo::audio {

class Voice;

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;

    // Plays from the current position.
    virtual bool play() = 0;
    // Plays from the first frame.
    virtual bool restart() = 0;
    // Stops, keeping the position.
    virtual bool stop() = 0;
    virtual bool isPlaying() = 0;
    // A negative frame means frame 0.
    virtual bool setPosition(std::int32_t frame) = 0;
    // -1 on failure.
    virtual std::int32_t getPosition() = 0;
    virtual bool setVolume(std::int32_t volume) = 0;
    virtual bool getVolume(std::int32_t* volume) = 0;
    virtual bool setPan(std::int32_t pan) = 0;
    virtual bool getPan(std::int32_t* pan) = 0;
    virtual bool setPitch(std::int32_t pitch) = 0;
    // The last pitch set; always true.
    virtual bool getPitch(std::int32_t* pitch) = 0;
};

inline constexpr std::int32_t kVolumeSilent = -10000;
inline constexpr std::int32_t kPanLeft = -10000;
inline constexpr std::int32_t kPanRight = 10000;

// PCM of 1 or 2 channels, 8 or 16 bits, at 100 to 200,000 frames per second.
bool isMixable(const WaveFormat& format);

// A sound's rate raised or lowered by pitch, held within 100 to 100,000 Hz.
std::uint32_t pitchedFrequency(std::uint32_t framesPerSecond, std::int32_t pitch);

// Volume and pan as one buffer keeps them and hands them to its voice: each
// side's gain is 10^(decibels / 2000), where a negative pan lowers the right
// side and a positive one the left; -10000 or less is silence.
class VoiceLevels {
public:
    // False, and nothing changed, for a value out of range.
    bool setVolume(Voice& voice, std::int32_t volume);
    bool setPan(Voice& voice, std::int32_t pan);
    std::int32_t volume() const { return volume_; }
    std::int32_t pan() const { return pan_; }

private:
    void apply(Voice& voice) const;

    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
};

}  // namespace lumo::audio
