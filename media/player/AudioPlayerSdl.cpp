/*
 * Implements AudioPlayer over a shared mixer. play opens a reader for an audio resource, wraps it
 * in a streaming or whole-sound buffer, and stores it in the first empty slot of sounds_, whose
 * index is the handle. Every operation looks the handle up under lock_ and acts on the buffer,
 * with volumes turned into decibels. Fades go to an AudioFader that calls back through
 * setFadeVolume and getVolume, and each sound remembers its one fade index in fadeId. The fader is
 * always called without lock_ held, because the fader calls into the player while holding its own
 * lock.
 */
#include "media/player/AudioPlayerSdl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/StaticSoundBuffer.h"
#include "media/audio/StreamSoundBuffer.h"
#include "media/audio/WarFileReader.h"
#include "media/ffmpeg/FfmpegModule.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/ResourceFile.h"
#include "scenario/file/SecReader.h"

namespace tov {

using lumo::audio::SoundBuffer;
using lumo::audio::WaveReader;

// For example, 1000 gives 2000 * (3 - 4) = -2000, and 5000 gives 2000 * -0.30103, truncated to
// -602. Values above 10000 are clamped and give 0.
std::int32_t volumeToDecibels(std::int32_t volume) {
    if (volume <= 0) return lumo::audio::kVolumeSilent;
    volume = std::min(volume, 10000);
    // log10(v) - 4 rather than log10(v / 10000), so powers of ten come out exact.
    return static_cast<std::int32_t>(2000.0 * (std::log10(static_cast<double>(volume)) - 4.0));
}

std::int32_t decibelsToVolume(std::int32_t decibels) {
    // (8000 + decibels) / 2000 is log10 of the volume: -2000 gives 10^3 = 1000, and 0 gives 10000.
    return static_cast<std::int32_t>(std::pow(10.0, (8000.0 + decibels) / 2000.0));
}

AudioPlayerSdl::AudioPlayerSdl(std::u16string baseFolder)
    : AudioPlayerSdl(std::move(baseFolder), std::make_shared<lumo::audio::Mixer>()) {}

AudioPlayerSdl::AudioPlayerSdl(std::u16string baseFolder, std::shared_ptr<lumo::audio::Mixer> mixer,
                               AudioFader::Ticking ticking)
    : baseFolder_(std::move(baseFolder)), mixer_(std::move(mixer)), fader_(std::make_unique<AudioFader>(ticking)) {
    // Without a working device the fader gets no target, so addFade returns -1, and createBuffer
    // makes no buffers.
    device_ = mixer_ && mixer_->initialize();
    if (device_) fader_->setTarget(this);
}

AudioPlayerSdl::~AudioPlayerSdl() {
    // The fader goes first, so its tick thread can no longer call setFadeVolume while the sounds
    // are cleared.
    fader_.reset();
    std::lock_guard<std::mutex> guard(lock_);
    sounds_.clear();
}

std::u16string AudioPlayerSdl::resolvePath(const std::u16string& path) const {
    // With no base folder, the path is used as given. Otherwise, a path not found under the folder
    // becomes empty, and openReader treats that as failure.
    if (path.empty() || baseFolder_.empty()) return path;
    return findReadableDataFile(baseFolder_, path).value_or(std::u16string());
}

std::shared_ptr<WaveReader> AudioPlayerSdl::openReader(const SecReader& reader, const ResourceEntry* resource) const {
    if (!resource || !resource->kind.equals("audio")) return nullptr;
    const std::u16string path = resolvePath(resource->getPath(reader).value_or(std::u16string()));
    if (path.empty()) return nullptr;
    // A wav file is tried as plain PCM first, and only then as compressed through the ffmpeg
    // module, whose reader may come back null.
    if (resource->source.equals("file-wav")) {
        auto plain = std::make_shared<lumo::audio::PlainWavFileReader>();
        if (plain->open(path)) return plain;
        std::shared_ptr<lumo::audio::CompressedWavReader> compressed = lumo::media::createCompressedWavReader();
        if (compressed && compressed->open(path)) return compressed;
        return nullptr;
    }
    if (resource->source.equals("file-ogg")) {
        auto ogg = std::make_shared<lumo::audio::OggFileReader>();
        return ogg->open(path) ? ogg : nullptr;
    }
    if (resource->source.equals("file-war")) {
        const std::int32_t index = getArcIndex(*resource);
        // A negative archive index fails the open.
        if (index < 0) return nullptr;
        auto war = std::make_shared<lumo::audio::WarFileReader>();
        return war->open(path, index) ? war : nullptr;
    }
    return nullptr;
}

std::shared_ptr<SoundBuffer> AudioPlayerSdl::createBuffer(const std::shared_ptr<WaveReader>& reader) const {
    if (!device_ || !reader) return nullptr;
    // The reader decides: a streaming buffer if it prefers streaming, otherwise the whole sound in
    // one buffer.
    if (reader->preferStreaming()) {
        auto stream = std::make_shared<lumo::audio::StreamSoundBuffer>();
        return stream->create(mixer_, reader) ? stream : nullptr;
    }
    auto whole = std::make_shared<lumo::audio::StaticSoundBuffer>();
    return whole->create(mixer_, reader) ? whole : nullptr;
}

bool AudioPlayerSdl::probe(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) {
    const auto opened = openReader(reader, resource);
    if (!opened) return false;
    if (loopsForever) *loopsForever = opened->loopCount() == -1;
    return true;
}

std::int32_t AudioPlayerSdl::play(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) {
    const auto opened = openReader(reader, resource);
    if (!opened) return -1;
    auto sound = std::make_unique<Sound>();
    // A loop count of -1 is taken as looping forever.
    sound->loopsForever = opened->loopCount() == -1;
    sound->length = static_cast<std::int32_t>(opened->length());
    sound->sampleRate = static_cast<std::int32_t>(opened->getFormat().samplesPerSec);
    // The buffer takes the reader over; nothing else reads from it afterwards.
    sound->buffer = createBuffer(opened);
    if (loopsForever) *loopsForever = sound->loopsForever;

    // A sound whose buffer could not be created still gets a handle. Operations on it return true
    // but do nothing, getPosition gives -1 and getVolume gives 10000.
    std::lock_guard<std::mutex> guard(lock_);
    // Handles are slot indices: the first null slot is reused, otherwise the vector grows by one.
    // For example, with slots {A, null, B}, the next sound gets handle 1.
    auto free = std::find(sounds_.begin(), sounds_.end(), nullptr);
    if (free == sounds_.end()) free = sounds_.insert(free, nullptr);
    *free = std::move(sound);
    return static_cast<std::int32_t>(free - sounds_.begin());
}

AudioPlayerSdl::Sound* AudioPlayerSdl::findLocked(std::int32_t handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= sounds_.size()) return nullptr;
    return sounds_[static_cast<std::size_t>(handle)].get();
}

// Takes out and clears the sound's fade index under lock_, so only one caller gets to cancel or
// finish that fade. Returns -1 when there is no fade or no sound.
std::int32_t AudioPlayerSdl::takeFade(std::int32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    Sound* sound = findLocked(handle);
    if (!sound) return -1;
    return std::exchange(sound->fadeId, -1);
}

void AudioPlayerSdl::cancelFade(std::int32_t handle) {
    const std::int32_t fade = takeFade(handle);
    // The fader is called only after lock_ is released, which keeps the fader-then-player lock
    // order.
    if (fade != -1) fader_->cancel(fade);
}

template <typename Call>
bool AudioPlayerSdl::withBuffer(std::int32_t handle, Call call) {
    std::lock_guard<std::mutex> guard(lock_);
    Sound* sound = findLocked(handle);
    if (!sound) return false;
    if (sound->buffer) call(*sound->buffer);
    return true;
}

void AudioPlayerSdl::release(std::int32_t handle) {
    // The fade is cancelled before the slot is emptied, so it cannot tick onto a sound that later
    // reuses the handle.
    cancelFade(handle);
    std::lock_guard<std::mutex> guard(lock_);
    if (findLocked(handle)) sounds_[static_cast<std::size_t>(handle)].reset();
}

bool AudioPlayerSdl::start(std::int32_t handle, bool fromStart, bool* loopsForever) {
    std::lock_guard<std::mutex> guard(lock_);
    Sound* sound = findLocked(handle);
    if (!sound) return false;
    if (loopsForever) *loopsForever = sound->loopsForever;
    // fromStart restarts the buffer from its first frame; otherwise play resumes from where it
    // stopped.
    if (sound->buffer) fromStart ? sound->buffer->restart() : sound->buffer->play();
    return true;
}

bool AudioPlayerSdl::stop(std::int32_t handle) {
    const std::int32_t fade = takeFade(handle);
    if (fade != -1) {
        // finish sets the target volume only if the fade is still running, and cancel then frees
        // its index.
        fader_->finish(fade);
        fader_->cancel(fade);
    }
    return withBuffer(handle, [](SoundBuffer& buffer) { buffer.stop(); });
}

bool AudioPlayerSdl::setVolume(std::int32_t handle, std::int32_t volume) {
    // A direct volume overrides any fade, so the fade is cancelled first, outside lock_.
    cancelFade(handle);
    const std::int32_t decibels = volumeToDecibels(volume);
    return withBuffer(handle, [decibels](SoundBuffer& buffer) { buffer.setVolume(decibels); });
}

// Called from the fader's tick with the fader's lock held. Unlike setVolume, it leaves the fade in
// place.
void AudioPlayerSdl::setFadeVolume(std::int32_t handle, std::int32_t volume) {
    const std::int32_t decibels = volumeToDecibels(volume);
    withBuffer(handle, [decibels](SoundBuffer& buffer) { buffer.setVolume(decibels); });
}

bool AudioPlayerSdl::setPan(std::int32_t handle, std::int32_t pan) {
    return withBuffer(handle, [pan](SoundBuffer& buffer) { buffer.setPan(pan); });
}

bool AudioPlayerSdl::setPitch(std::int32_t handle, std::int32_t pitch) {
    return withBuffer(handle, [pitch](SoundBuffer& buffer) { buffer.setPitch(pitch); });
}

bool AudioPlayerSdl::setPosition(std::int32_t handle, std::int32_t frame) {
    return withBuffer(handle, [frame](SoundBuffer& buffer) { buffer.setPosition(frame); });
}

bool AudioPlayerSdl::isPlaying(std::int32_t handle) {
    bool playing = false;
    withBuffer(handle, [&playing](SoundBuffer& buffer) { playing = buffer.isPlaying(); });
    return playing;
}

std::int32_t AudioPlayerSdl::getPosition(std::int32_t handle) {
    std::int32_t position = -1;
    withBuffer(handle, [&position](SoundBuffer& buffer) { position = buffer.getPosition(); });
    return position;
}

std::int32_t AudioPlayerSdl::getVolume(std::int32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Sound* sound = findLocked(handle);
    // An unknown handle reads 0, while a missing buffer or an unreadable volume reads as full.
    if (!sound) return 0;
    std::int32_t decibels = 0;
    if (!sound->buffer || !sound->buffer->getVolume(&decibels)) return 10000;
    return decibelsToVolume(decibels);
}

std::int32_t AudioPlayerSdl::getLength(std::int32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Sound* sound = findLocked(handle);
    return sound ? sound->length : -1;
}

std::int32_t AudioPlayerSdl::getSampleRate(std::int32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Sound* sound = findLocked(handle);
    return sound ? sound->sampleRate : -1;
}

void AudioPlayerSdl::fadeVolume(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) {
    // Below 1 ms, the change takes effect at once and also cancels any running fade.
    if (milliseconds < 1) {
        setVolume(handle, volume);
        return;
    }
    if (!device_) return;
    cancelFade(handle);
    // getLength is -1 only when the handle names no sound, so unknown handles get no fade.
    if (getLength(handle) == -1) return;
    // addFade reads the start volume back through getVolume, taking lock_ inside the fader's lock,
    // which is the allowed order.
    const std::int32_t fade = fader_->addFade(handle, std::clamp(volume, 0, 10000), milliseconds);
    if (fade == -1) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The index is recorded before the fade starts, so a later stop, setVolume or release can
        // find it.
        if (Sound* sound = findLocked(handle)) sound->fadeId = fade;
    }
    fader_->startFade(fade);
}

}  // namespace tov
