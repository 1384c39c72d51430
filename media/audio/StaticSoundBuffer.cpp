#include "media/audio/StaticSoundBuffer.h"

#include <new>
#include <vector>


namespace lumo::audio {

StaticSoundBuffer::~StaticSoundBuffer() {
    if (mixer_) mixer_->releaseVoice(voice_);
}

bool StaticSoundBuffer::create(std::shared_ptr<Mixer> mixer, std::shared_ptr<WaveReader> reader) {
    if (voice_ || !mixer || !mixer->isInitialized() || !reader || !reader->isOpen()) return false;
    const WaveFormat format = reader->getFormat();
    if (!isMixable(format)) return false;
    const std::uint64_t size = std::uint64_t{reader->length()} * format.blockAlign;
    if (size == 0 || size > SIZE_MAX) return false;
    std::vector<std::uint8_t> frames;
    try {
        frames.resize(static_cast<std::size_t>(size), format.bitsPerSample == 8 ? 128 : 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t at = 0; at < frames.size();) {
        std::size_t delivered = 0;
        if (!reader->read(frames.data() + at, frames.size() - at, &delivered)) return false;
        if (delivered == 0) break;
        at += delivered;
    }
    Voice* voice = mixer->acquireVoice();
    if (!voice) return false;
    voice->attach(std::move(frames), format, 0);
    mixer_ = std::move(mixer);
    voice_ = voice;
    loops_ = reader->loopCount() < 0;
    sampleRate_ = format.samplesPerSec;
    return true;
}

bool StaticSoundBuffer::play() {
    if (!voice_) return false;
    voice_->play(loops_);
    return true;
}

bool StaticSoundBuffer::restart() {
    if (!voice_) return false;
    voice_->stop();
    voice_->setCursor(0);
    voice_->play(loops_);
    return true;
}

bool StaticSoundBuffer::stop() {
    if (!voice_) return false;
    voice_->stop();
    return true;
}

bool StaticSoundBuffer::isPlaying() { return voice_ && voice_->isPlaying(); }

bool StaticSoundBuffer::setPosition(std::int32_t frame) {
    return voice_ && voice_->setCursor(frame < 0 ? 0 : static_cast<std::uint32_t>(frame));
}

std::int32_t StaticSoundBuffer::getPosition() { return voice_ ? static_cast<std::int32_t>(voice_->cursor()) : -1; }

bool StaticSoundBuffer::setVolume(std::int32_t volume) { return voice_ && levels_.setVolume(*voice_, volume); }

bool StaticSoundBuffer::getVolume(std::int32_t* volume) {
    if (!voice_ || !volume) return false;
    *volume = levels_.volume();
    return true;
}

bool StaticSoundBuffer::setPan(std::int32_t pan) { return voice_ && levels_.setPan(*voice_, pan); }

bool StaticSoundBuffer::getPan(std::int32_t* pan) {
    if (!voice_ || !pan) return false;
    *pan = levels_.pan();
    return true;
}

bool StaticSoundBuffer::setPitch(std::int32_t pitch) {
    if (!voice_) return false;
    pitch_ = pitch;
    voice_->setFrequency(pitchedFrequency(sampleRate_, pitch));
    return true;
}

bool StaticSoundBuffer::getPitch(std::int32_t* pitch) {
    if (pitch) *pitch = pitch_;
    return true;
}

}  // namespace lumo::audio
