/*
 * Feeds a movie's 16-bit stereo sound into one mixer voice that plays a fixed ring in a loop, and
 * tracks what has been heard. written_ and played_ count frames since the last reset without
 * wrapping. update turns the voice's cursor movement into played frames, and each piece maps a
 * span of counted frames to media time, so time() can report the time being heard. room, time and
 * drained read only the counters that update advances. Rings of ended voices are kept for reuse,
 * up to four.
 */
#include "media/movie/MovieAudioVoice.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "media/audio/Voice.h"

namespace lumo::movie {

namespace {

constexpr std::size_t kFrameBytes = audio::Mixer::kOutputFrameBytes;
// The mixer may read one device period past its cursor before we see it move.
constexpr std::uint32_t kMargin = 2048;

audio::WaveFormat ringFormat() {
    // PCM with 2 channels at kRate frames per second, 4 bytes per frame and 16 bits per sample.
    return {audio::kWaveFormatPcm, 2, MovieAudioVoice::kRate, MovieAudioVoice::kRate * 4, 4, 16};
}

constexpr std::size_t kRingBytes = std::size_t{MovieAudioVoice::kRingFrames} * kFrameBytes;

// The rings of movies that ended, kept for the movies after them: a ring
// this large is otherwise mapped afresh and faulted in page by page at every
// start. A few serve movies that play side by side.
struct SpareRings {
    static constexpr std::size_t kKept = 4;
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> rings;
};

// Never destroyed: a movie may end while static objects are destroyed.
SpareRings& spareRings() {
    static SpareRings* const spares = new SpareRings;
    return *spares;
}

// A ring of silence, a spare one when there is one.
std::vector<std::uint8_t> takeRing() {
    std::vector<std::uint8_t> ring;
    {
        SpareRings& spares = spareRings();
        std::lock_guard guard(spares.lock);
        if (!spares.rings.empty()) {
            ring = std::move(spares.rings.back());
            spares.rings.pop_back();
        }
    }
    // assign reuses a taken spare's storage, so that ring is only cleared, not mapped again.
    // Either way the ring holds silence.
    ring.assign(kRingBytes, 0);
    return ring;
}

void keepRing(std::vector<std::uint8_t> ring) {
    // Only rings of the usual size are kept, at most kKept of them; any other ring is freed.
    if (ring.size() != kRingBytes) return;
    SpareRings& spares = spareRings();
    std::lock_guard guard(spares.lock);
    if (spares.rings.size() < SpareRings::kKept) spares.rings.push_back(std::move(ring));
}

}  // namespace

std::unique_ptr<MovieAudioVoice> MovieAudioVoice::create(const std::shared_ptr<audio::Mixer>& mixer) {
    // Returns null when there is no mixer, the mixer is not initialized, or it has no free voice.
    if (!mixer || !mixer->isInitialized()) return nullptr;
    audio::Voice* voice = mixer->acquireVoice();
    if (!voice) return nullptr;
    voice->attach(takeRing(), ringFormat(), 0);
    return std::unique_ptr<MovieAudioVoice>(new MovieAudioVoice(mixer, voice));
}

MovieAudioVoice::MovieAudioVoice(std::shared_ptr<audio::Mixer> mixer, audio::Voice* voice)
    : mixer_(std::move(mixer)), voice_(voice) {}

MovieAudioVoice::~MovieAudioVoice() {
    // The ring taken back from the voice goes to the spares before the voice returns to the mixer.
    keepRing(voice_->detach());
    mixer_->releaseVoice(voice_);
}

void MovieAudioVoice::update() {
    const std::uint32_t cursor = voice_->cursor();
    // The cursor is a ring position in frames, and the modular difference counts across the wrap.
    // Example: last cursor at kRingFrames - 100 and cursor now at 50 gives 150 frames played.
    played_ += (cursor + kRingFrames - lastCursor_) % kRingFrames;
    lastCursor_ = cursor;
    // When playback has overtaken what was written, written_ moves up to played_. written_ -
    // played_ then never goes negative, and new sound lands after what has played.
    if (played_ > written_) written_ = played_;
    while (!pieces_.empty() && pieces_.front().end <= played_) pieces_.pop_front();
}

std::uint32_t MovieAudioVoice::room() const {
    const std::uint64_t used = written_ - played_ + kMargin;
    // Example: with 1000 frames queued, room is kRingFrames - 3048. It is 0 once the queued frames
    // plus the margin reach the ring's length.
    return used >= kRingFrames ? 0 : static_cast<std::uint32_t>(kRingFrames - used);
}

std::uint32_t MovieAudioVoice::write(const std::int16_t* frames, std::uint32_t count,
                                     std::optional<std::int64_t> time) {
    // Only what fits is stored, and the return value says how much; the rest is left to the
    // caller.
    count = std::min(count, room());
    if (count > 0) append(frames, count, time);
    return count;
}

void MovieAudioVoice::writeSilence(std::uint32_t count) {
    // The silence is a whole ring long, so any count that room allows fits in it.
    static const std::vector<std::int16_t> silence(std::size_t{kRingFrames} * 2, 0);
    count = std::min(count, room());
    if (count > 0) append(silence.data(), count, std::nullopt);
}

void MovieAudioVoice::append(const std::int16_t* frames, std::uint32_t count, std::optional<std::int64_t> time) {
    const std::uint64_t start = written_;
    std::uint32_t done = 0;
    while (done < count) {
        const auto at = static_cast<std::uint32_t>((written_ + done) % kRingFrames);
        // A run stops at the ring's end, and the next run starts at frame 0.
        const std::uint32_t run = std::min(count - done, kRingFrames - at);
        voice_->write(std::size_t{at} * kFrameBytes, reinterpret_cast<const std::uint8_t*>(frames + done * 2),
                      std::size_t{run} * kFrameBytes);
        done += run;
    }
    written_ += count;
    // Example: a piece {start 0, end 480, time 1000} is extended to the new end by a write at 480
    // with time 1480. Time 1500, an untimed write, or a gap starts a new piece.
    if (!pieces_.empty() && pieces_.back().end == start && pieces_.back().time && time &&
        *pieces_.back().time + static_cast<std::int64_t>(start - pieces_.back().start) == *time) {
        pieces_.back().end = written_;
        return;
    }
    pieces_.push_back({start, written_, time});
}

std::optional<std::int64_t> MovieAudioVoice::time() const {
    for (const Piece& piece : pieces_) {
        // Frames before the first remaining piece, or inside an untimed piece, have no time.
        if (played_ < piece.start) return std::nullopt;
        if (played_ < piece.end) {
            if (!piece.time) return std::nullopt;
            return *piece.time + static_cast<std::int64_t>(played_ - piece.start);
        }
    }
    return std::nullopt;
}

bool MovieAudioVoice::drained() const {
    // Returns true once no timed piece has frames left to play; untimed silence does not hold
    // draining back.
    return std::none_of(pieces_.begin(), pieces_.end(),
                        [this](const Piece& piece) { return piece.time && piece.end > played_; });
}

void MovieAudioVoice::play() { voice_->play(true); }

void MovieAudioVoice::pause() { voice_->stop(); }

void MovieAudioVoice::reset() {
    voice_->stop();
    voice_->setCursor(0);
    // The ring is zeroed after stopping, so the old sound is not heard when play resumes from
    // frame 0.
    static const std::vector<std::uint8_t> silence(std::size_t{kRingFrames} * kFrameBytes, 0);
    voice_->write(0, silence.data(), silence.size());
    lastCursor_ = 0;
    written_ = 0;
    played_ = 0;
    pieces_.clear();
}

void MovieAudioVoice::setRate(double rate) {
    // The rate scales the playback frequency. Rate 0 gives 100 instead of a zero frequency.
    const double frequency = std::clamp(rate * kRate, 100.0, 100000.0);
    voice_->setFrequency(static_cast<std::uint32_t>(std::lround(frequency)));
}

void MovieAudioVoice::setVolume(std::int32_t decibels) {
    // Volume is clamped between audio::kVolumeSilent and 0, and balance below is clamped between
    // kPanLeft and kPanRight.
    levels_.setVolume(*voice_, std::clamp(decibels, audio::kVolumeSilent, 0));
}

void MovieAudioVoice::setBalance(std::int32_t balance) {
    levels_.setPan(*voice_, std::clamp(balance, audio::kPanLeft, audio::kPanRight));
}

}  // namespace lumo::movie
