/*
 * Decodes a whole sound into memory when it is created and gives the bytes to one mixer voice;
 * every later call forwards to that voice. Until create succeeds, voice_ is null and each call but
 * getPitch fails. The destructor returns the voice to the mixer.
 */
#include "media/audio/StaticSoundBuffer.h"

#include <algorithm>
#include <new>
#include <vector>

namespace lumo::audio {

namespace {

// The sound as far as the reader delivers it, never more than it claims. A
// claimed length comes from a header (an Ogg page's granule position, say)
// that a damaged file can set to gigabytes its few bytes of data can never
// fill, so the frames grow with what actually decodes, doubling from one
// piece. False when the reader fails or memory runs out.
bool decodeWhole(WaveReader& reader, std::uint64_t claimed, std::uint16_t frameSize,
                 std::vector<std::uint8_t>& frames) {
    constexpr std::size_t kFirstPiece = 64 * 1024;
    std::size_t filled = 0;
    try {
        while (filled < claimed) {
            if (filled == frames.size()) {
                // Grows only when full. Claiming 1000000 bytes, the vector goes 65536, 131072,
                // 262144, 524288, then 1000000.
                const std::size_t grow =
                    static_cast<std::size_t>(std::min<std::uint64_t>(claimed - filled, std::max(kFirstPiece, filled)));
                frames.reserve(filled + grow);
                frames.resize(filled + grow);
            }
            std::size_t delivered = 0;
            if (!reader.read(frames.data() + filled, frames.size() - filled, &delivered)) return false;
            // A reader that delivers nothing ends the sound short.
            if (delivered == 0) break;
            // The min keeps filled within the vector should a reader report more than it had room
            // for.
            filled += std::min(delivered, frames.size() - filled);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A partial last frame is dropped: 10003 bytes of 4-byte frames keep 10000.
    frames.resize(filled - filled % frameSize);
    return true;
}

}  // namespace

StaticSoundBuffer::~StaticSoundBuffer() {
    if (mixer_) mixer_->releaseVoice(voice_);
}

bool StaticSoundBuffer::create(std::shared_ptr<Mixer> mixer, std::shared_ptr<WaveReader> reader) {
    // A set voice_ means create already succeeded, so it runs once.
    if (voice_ || !mixer || !mixer->isInitialized() || !reader || !reader->isOpen()) return false;
    const WaveFormat format = reader->getFormat();
    if (!isMixable(format)) return false;
    const std::uint64_t size = std::uint64_t{reader->length()} * format.blockAlign;
    // Length in frames times frame size; a zero size or one past size_t is refused.
    if (size == 0 || size > SIZE_MAX) return false;
    std::vector<std::uint8_t> frames;
    if (!decodeWhole(*reader, size, format.blockAlign, frames) || frames.empty()) return false;
    // The voice is taken only after decoding, so a failed decode holds none.
    Voice* voice = mixer->acquireVoice();
    if (!voice) return false;
    voice->attach(std::move(frames), format, 0);
    // mixer_ is set only together with voice_, so the destructor releases a voice it holds.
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
    // Stopped before the cursor moves, then played from frame 0.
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
    // The frequency starts from the rate of the created sound, so pitches do not add up.
    voice_->setFrequency(pitchedFrequency(sampleRate_, pitch));
    return true;
}

bool StaticSoundBuffer::getPitch(std::int32_t* pitch) {
    // Answers even before create, with pitch 0.
    if (pitch) *pitch = pitch_;
    return true;
}

}  // namespace lumo::audio
