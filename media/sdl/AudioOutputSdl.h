#pragma once
// The default SDL audio device, asked for exactly the mixer's format. SDL
// converts to whatever the device takes.

#include <cstdint>

#include "media/audio/AudioOutput.h"

namespace lumo::audio {

class AudioOutputSdl : public AudioOutput {
public:
    ~AudioOutputSdl() override { close(); }
    bool open(Mixer& mixer) override;
    void close() override;

private:
    std::uint32_t device_ = 0;
};

}  // namespace lumo::audio
