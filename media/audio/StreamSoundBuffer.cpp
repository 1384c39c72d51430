#include "media/audio/StreamSoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lumo::audio {

namespace {

std::uint8_t silenceOf(const WaveFormat& format) { return format.bitsPerSample == 8 ? 128 : 0; }

}  // namespace

StreamSoundBuffer::~StreamSoundBuffer() {
    if (!voice_) return;
    {
        std::lock_guard guard(lock_);
        voice_->stop();
    }
    voice_->quit();
    pool_.waitFor(worker_);
    mixer_->releaseVoice(voice_);
}

bool StreamSoundBuffer::create(std::shared_ptr<Mixer> mixer, std::shared_ptr<WaveReader> reader) {
    std::lock_guard guard(lock_);
    if (voice_ || !mixer || !mixer->isInitialized() || !reader || !reader->isOpen()) return false;
    const WaveFormat format = reader->getFormat();
    if (!isMixable(format)) return false;
    // 3/8 of a second rounded up to whole frames; eight of them make the ring.
    const std::uint32_t segmentFrames = static_cast<std::uint32_t>((std::uint64_t{format.samplesPerSec} * 3 + 7) / 8);
    const std::uint32_t segmentBytes = segmentFrames * format.blockAlign;
    std::vector<std::uint8_t> ring;
    try {
        ring.assign(std::size_t{segmentBytes} * kSegments, silenceOf(format));
        scratch_.resize(segmentBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Voice* voice = mixer->acquireVoice();
    if (!voice) return false;
    voice->attach(std::move(ring), format, segmentFrames);
    voice_ = voice;
    worker_ = pool_.submit([this] { streamLoop(); });
    if (worker_.index < 0) {
        voice_ = nullptr;
        mixer->releaseVoice(voice);
        return false;
    }
    mixer_ = std::move(mixer);
    reader_ = std::move(reader);
    format_ = format;
    frameSize_ = format.blockAlign;
    totalBytes_ = std::uint64_t{reader_->length()} * frameSize_;
    segmentBytes_ = segmentBytes;
    sourcePosition_ = std::uint64_t{reader_->tell()} * frameSize_;
    emptyRing();
    return true;
}

void StreamSoundBuffer::streamLoop() {
    while (voice_->waitForSegment()) {
        std::lock_guard guard(lock_);
        if (!voice_->isPlaying()) continue;
        refill();
        // The last sound has been played: what follows in the ring is silence.
        if (soundQueued_ == 0 && loopCount_ == 0 && sourcePosition_ >= totalBytes_) voice_->stop();
    }
}

bool StreamSoundBuffer::play() {
    std::lock_guard guard(lock_);
    if (!voice_) return false;
    if (voice_->isPlaying()) return true;
    if (sourcePosition_ != std::uint64_t{reader_->tell()} * frameSize_)
        reader_->seek(static_cast<std::uint32_t>(sourcePosition_ / frameSize_));
    loadLoopSettings();
    return startVoice();
}

bool StreamSoundBuffer::restart() {
    std::lock_guard guard(lock_);
    if (!voice_) return false;
    voice_->stop();
    seekTo(0);
    loadLoopSettings();
    return startVoice();
}

bool StreamSoundBuffer::startVoice() {
    refill();
    voice_->play(true);
    return true;
}

bool StreamSoundBuffer::stop() {
    std::lock_guard guard(lock_);
    if (!voice_) return false;
    voice_->stop();
    return true;
}

bool StreamSoundBuffer::isPlaying() {
    std::lock_guard guard(lock_);
    return voice_ && voice_->isPlaying();
}

bool StreamSoundBuffer::setPosition(std::int32_t frame) {
    std::lock_guard guard(lock_);
    if (!voice_) return false;
    const bool played = voice_->isPlaying();
    if (played) voice_->stop();
    const bool moved = seekTo(frame < 0 ? 0 : static_cast<std::uint32_t>(frame));
    if (played) startVoice();
    return moved;
}

bool StreamSoundBuffer::seekTo(std::uint32_t frame) {
    if (!reader_->seek(std::min(frame, reader_->length()))) return false;
    sourcePosition_ = std::uint64_t{reader_->tell()} * frameSize_;
    voice_->setCursor(0);
    emptyRing();
    return true;
}

void StreamSoundBuffer::emptyRing() {
    headSegment_ = 0;
    queued_ = 0;
    soundQueued_ = 0;
    segments_.fill(Segment{});
}

void StreamSoundBuffer::loadLoopSettings() {
    // Loop points as stored may lie anywhere; they are kept inside the sound.
    loopEnd_ = std::min(std::uint64_t{reader_->loopEnd()} * frameSize_, totalBytes_);
    loopStart_ = std::min(std::uint64_t{reader_->loopStart()} * frameSize_, totalBytes_);
    loopCount_ = reader_->loopCount();
}

std::int32_t StreamSoundBuffer::getPosition() {
    std::lock_guard guard(lock_);
    if (!voice_) return -1;
    const auto frameOf = [this](std::uint64_t bytes) {
        return static_cast<std::int32_t>(std::min(bytes, totalBytes_) / frameSize_);
    };
    if (queued_ == 0) return frameOf(sourcePosition_);
    const std::uint64_t cursor = std::uint64_t{voice_->cursor()} * frameSize_;
    const Segment& segment = segments_[static_cast<std::size_t>(cursor / segmentBytes_) % kSegments];
    if (segment.sourcePosition < 0) return frameOf(sourcePosition_);
    std::uint64_t position = static_cast<std::uint64_t>(segment.sourcePosition) + cursor % segmentBytes_;
    // Replay the jumps made while the segment was filled: the first from the
    // loop end, or from the end of the sound for a segment that began past
    // the loop end; every further one from the loop end.
    std::int32_t loops = segment.loopCount;
    const std::uint64_t loopEnd = std::min(segment.loopEnd, totalBytes_);
    const std::uint64_t firstEnd =
        static_cast<std::uint64_t>(segment.sourcePosition) <= loopEnd ? loopEnd : totalBytes_;
    if (loops != 0 && position >= firstEnd) {
        position = segment.loopStart + (position - firstEnd);
        // A loop end not after the loop start allows this one jump only.
        loops = loopEnd <= segment.loopStart ? 0 : loops - (loops > 0);
        if (loops != 0 && position >= loopEnd) {
            const std::uint64_t length = loopEnd - segment.loopStart;
            const std::uint64_t wraps = (position - loopEnd) / length + 1;
            position -= (loops < 0 ? wraps : std::min<std::uint64_t>(wraps, std::uint64_t(loops))) * length;
        }
    }
    return frameOf(position);
}

bool StreamSoundBuffer::refill() {
    const std::uint32_t bufferBytes = segmentBytes_ * kSegments;
    const std::uint64_t played = voice_->framesFromCursorSet();
    const std::uint32_t play = static_cast<std::uint32_t>(played % (bufferBytes / frameSize_)) * frameSize_;
    std::uint32_t write = play;
    if (voice_->isPlaying()) {
        // The mixer may still read the frame after the cursor; keep a
        // segment of margin beyond it.
        write = (play + frameSize_) % bufferBytes;
        if ((write + bufferBytes - play) % bufferBytes >= bufferBytes - segmentBytes_) return false;
        write = (write + segmentBytes_) % bufferBytes;
    }
    const std::uint32_t playSegment = play / segmentBytes_;
    const std::uint32_t writeSegment = (write + segmentBytes_ - 1) / segmentBytes_;
    std::uint32_t busy = writeSegment - playSegment + (write < play ? kSegments : 0);
    if (play == write) busy = 0;
    if (busy > kSegments - 1) return false;

    // The segments the mixer has left, counted across laps of the ring.
    const std::uint64_t playedSegments = played / (segmentBytes_ / frameSize_);
    while (queued_ > 0 && headSegment_ < playedSegments) {
        Segment& head = segments_[headSegment_ % kSegments];
        if (head.soundBytes > 0) --soundQueued_;
        head = Segment{};
        --queued_;
        ++headSegment_;
    }
    // Played past everything queued: the ring starts again at the cursor.
    if (queued_ == 0) headSegment_ = playedSegments;
    while (queued_ < kSegments) {
        const std::uint32_t next = (headSegment_ + queued_) % kSegments;
        // A segment the mixer may be in that is not queued holds the lap
        // before: the worker fell most of a ring behind. It is queued as
        // silence, and the sound goes on in the segments after it.
        const bool inUse = busy != 0 && (next + kSegments - playSegment) % kSegments < busy;
        segments_[next] = fillSegment(next, !inUse);
        ++queued_;
        if (segments_[next].soundBytes > 0) ++soundQueued_;
    }
    return true;
}

StreamSoundBuffer::Segment StreamSoundBuffer::fillSegment(std::uint32_t index, bool withSound) {
    Segment segment;
    if (withSound) {
        segment = {static_cast<std::int64_t>(sourcePosition_), loopStart_, loopEnd_, loopCount_, 0};
        segment.soundBytes = readSource(scratch_.data(), segmentBytes_);
    }
    std::memset(scratch_.data() + segment.soundBytes, silenceOf(format_), segmentBytes_ - segment.soundBytes);
    voice_->write(std::size_t{index} * segmentBytes_, scratch_.data(), segmentBytes_);
    return segment;
}

std::uint32_t StreamSoundBuffer::readSource(std::uint8_t* destination, std::uint32_t wanted) {
    std::uint32_t delivered = 0;
    while (delivered < wanted) {
        // A position moved past the loop end plays on to the end of the sound
        // before it jumps.
        if (loopCount_ != 0 &&
            (sourcePosition_ == loopEnd_ || sourcePosition_ >= totalBytes_ || reader_->isEnd())) {
            if (loopEnd_ <= loopStart_) loopCount_ = 0;
            if (!reader_->seek(static_cast<std::uint32_t>(loopStart_ / frameSize_))) break;
            sourcePosition_ = loopStart_;
            if (loopCount_ > 0) --loopCount_;
        }
        const std::uint64_t limit = loopCount_ != 0 && sourcePosition_ < loopEnd_ ? loopEnd_ : totalBytes_;
        const std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(limit > sourcePosition_ ? limit - sourcePosition_ : 0,
                                                               wanted - delivered));
        if (count == 0) break;
        if (loopCount_ == 0 && reader_->isEnd()) break;
        std::size_t got = 0;
        if (!reader_->read(destination + delivered, count, &got)) break;
        if (got == 0) {
            // The reader ran dry before its length (a damaged file): the sound
            // ends here, and a loop that reached past it ends here too.
            totalBytes_ = sourcePosition_;
            loopEnd_ = std::min(loopEnd_, totalBytes_);
            loopStart_ = std::min(loopStart_, totalBytes_);
            continue;
        }
        sourcePosition_ += got;
        delivered += static_cast<std::uint32_t>(got);
    }
    return delivered;
}

bool StreamSoundBuffer::setVolume(std::int32_t volume) {
    std::lock_guard guard(lock_);
    return voice_ && levels_.setVolume(*voice_, volume);
}

bool StreamSoundBuffer::getVolume(std::int32_t* volume) {
    std::lock_guard guard(lock_);
    if (!voice_ || !volume) return false;
    *volume = levels_.volume();
    return true;
}

bool StreamSoundBuffer::setPan(std::int32_t pan) {
    std::lock_guard guard(lock_);
    return voice_ && levels_.setPan(*voice_, pan);
}

bool StreamSoundBuffer::getPan(std::int32_t* pan) {
    std::lock_guard guard(lock_);
    if (!voice_ || !pan) return false;
    *pan = levels_.pan();
    return true;
}

bool StreamSoundBuffer::setPitch(std::int32_t pitch) {
    std::lock_guard guard(lock_);
    if (!voice_) return false;
    pitch_ = pitch;
    voice_->setFrequency(pitchedFrequency(format_.samplesPerSec, pitch));
    return true;
}

bool StreamSoundBuffer::getPitch(std::int32_t* pitch) {
    std::lock_guard guard(lock_);
    if (pitch) *pitch = pitch_;
    return true;
}

}  // namespace lumo::audio
