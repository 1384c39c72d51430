/*
 * Plays the mixer on the default SDL audio device. open asks for the mixer's rate and channel
 * count in native 16-bit samples, then unpauses the device, after which SDL's audio thread calls
 * fill for each buffer, and close undoes this. Each call returns early when the device is already
 * in the state it sets up.
 */
#include "media/sdl/AudioOutputSdl.h"

#include <SDL.h>

#include "media/audio/Mixer.h"

namespace lumo::audio {

namespace {

// About 23 ms of sound per call at 44,100 Hz.
constexpr Uint16 kDeviceFrames = 1024;

// SDL gives the buffer size in bytes, so dividing by the frame size gives the number of frames
// render fills.
void fill(void* userdata, Uint8* stream, int length) {
    static_cast<Mixer*>(userdata)->render(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(length) / Mixer::kOutputFrameBytes);
}

}  // namespace

bool AudioOutputSdl::open(Mixer& mixer) {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(Mixer::kOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Mixer::kOutputChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = fill;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutputSdl::close() {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

std::unique_ptr<AudioOutput> makeDefaultAudioOutput() { return std::make_unique<AudioOutputSdl>(); }

}  // namespace lumo::audio
