#pragma once
// The device behind the mixer: once opened it asks the mixer for frames of
// 44,100 Hz signed 16-bit stereo from its own thread until it is closed.

#include <memory>

namespace lumo::audio {

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when there is no device to play on.
    virtual bool open(Mixer& mixer) = 0;
    // Stops asking for frames before it returns.
    virtual void close() = 0;
};

// The platform's default device (media/sdl/AudioOutputSdl.h).
std::unique_ptr<AudioOutput> makeDefaultAudioOutput();

}  // namespace lumo::audio
