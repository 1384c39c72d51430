/*
 * Shared rules of the sound buffers: which formats the mixer accepts, how pitch changes a rate,
 * and how volume and pan become two gains.
 */
#include "media/audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>

#include "media/audio/RiffWaveFile.h"
#include "media/audio/Voice.h"

namespace lumo::audio {

namespace {

float gainOf(std::int32_t hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= kVolumeSilent) return 0.0f;
    // -600 gives 10^-0.3, about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

}  // namespace

bool isMixable(const WaveFormat& format) {
    return isPlayablePcm(format) && format.samplesPerSec >= 100 && format.samplesPerSec <= 200000;
}

std::uint32_t pitchedFrequency(std::uint32_t framesPerSecond, std::int32_t pitch) {
    // Pitch 12000 doubles the rate, 22050 to 44100; -12000 halves it.
    const double frequency = framesPerSecond * std::exp2(pitch / 12000.0);
    return static_cast<std::uint32_t>(std::clamp(frequency, 100.0, 100000.0));
}

bool VoiceLevels::setVolume(Voice& voice, std::int32_t volume) {
    if (volume < kVolumeSilent || volume > 0) return false;
    volume_ = volume;
    apply(voice);
    return true;
}

bool VoiceLevels::setPan(Voice& voice, std::int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    pan_ = pan;
    apply(voice);
    return true;
}

void VoiceLevels::apply(Voice& voice) const {
    // Volume -1000 with pan 2000: the left side gets -3000 (about 0.03), the right -1000 (about
    // 0.32).
    voice.setGains(gainOf(volume_ - std::max(pan_, 0)), gainOf(volume_ + std::min(pan_, 0)));
}

}  // namespace lumo::audio
