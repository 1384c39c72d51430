/*
 * Mixes one voice's 8-bit or 16-bit PCM frames into stereo float output and keeps count of how far
 * the mixer has read. position_ holds a frame in 32.32 fixed point, and step_, the sound's rate
 * over the output rate, is added once per output frame. mixInto takes the lock and then skips, or
 * picks a sample type and channel count for mixFrames. It then compares the frames gone through
 * before and after, and wakes a worker blocked in waitForSegment when that count entered another
 * segment. attach must come before play, and detach hands the frames back.
 */
#include "media/audio/Voice.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "media/audio/Mixer.h"

namespace lumo::audio {

namespace {

// One source frame per output frame in 32.32 fixed point, the step of a sound played at the output
// rate.
constexpr std::uint64_t kUnityStep = std::uint64_t{1} << 32;
// Turns the low 32 bits of a position into a fraction in [0, 1).
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// Signed 16-bit values: 8-bit sound is unsigned around 128.
inline float sampleValue(const std::int16_t* frames, std::size_t index) { return frames[index]; }
// Centres and scales to the 16-bit range: 128 gives 0, 0 gives -32768, 255 gives 32512.
inline float sampleValue(const std::uint8_t* frames, std::size_t index) {
    return static_cast<float>((frames[index] - 128) * 256);
}

}  // namespace

void Voice::attach(std::vector<std::uint8_t> frames, const WaveFormat& format, std::uint32_t segmentFrames) {
    std::lock_guard guard(lock_);
    data_ = std::move(frames);
    channels_ = format.channels;
    bits_ = format.bitsPerSample;
    // Bytes short of a whole frame are not counted: 10 bytes with blockAlign 4 give 2 frames.
    frameCount_ = static_cast<std::uint32_t>(data_.size() / format.blockAlign);
    segmentFrames_ = segmentFrames;
    playing_ = false;
    looping_ = false;
    segmentEntered_ = false;
    quit_ = false;
    position_ = 0;
    laps_ = 0;
    // A sound at the output rate gets kUnityStep; one at half that rate gets half of it, so each
    // of its frames lasts two output frames.
    step_ = (std::uint64_t{format.samplesPerSec} << 32) / Mixer::kOutputRate;
    gainLeft_ = 1.0f;
    gainRight_ = 1.0f;
}

std::vector<std::uint8_t> Voice::detach() {
    std::lock_guard guard(lock_);
    playing_ = false;
    frameCount_ = 0;
    segmentFrames_ = 0;
    // With data_ left empty, write drops every copy until the next attach.
    return std::exchange(data_, {});
}

void Voice::play(bool looping) {
    std::lock_guard guard(lock_);
    looping_ = looping;
    // A voice with no frames never starts.
    playing_ = frameCount_ != 0;
}

void Voice::stop() {
    std::lock_guard guard(lock_);
    playing_ = false;
}

bool Voice::isPlaying() {
    std::lock_guard guard(lock_);
    return playing_;
}

std::uint32_t Voice::cursor() {
    std::lock_guard guard(lock_);
    return static_cast<std::uint32_t>(position_ >> 32);
}

std::uint64_t Voice::framesFromCursorSet() {
    std::lock_guard guard(lock_);
    return framesGoneThrough();
}

// Example: 1000 frames, 2 laps, cursor at frame 250 give 2250.
std::uint64_t Voice::framesGoneThrough() const { return laps_ * frameCount_ + (position_ >> 32); }

bool Voice::setCursor(std::uint32_t frame) {
    std::lock_guard guard(lock_);
    // Frame 0 is accepted even by a voice with no frames.
    if (frame >= frameCount_ && frame != 0) return false;
    position_ = std::uint64_t{frame} << 32;
    // Laps restart here, so the count from framesFromCursorSet starts again at the new cursor.
    laps_ = 0;
    return true;
}

void Voice::setGains(float left, float right) {
    std::lock_guard guard(lock_);
    gainLeft_ = left;
    gainRight_ = right;
}

void Voice::setFrequency(std::uint32_t framesPerSecond) {
    std::lock_guard guard(lock_);
    step_ = (std::uint64_t{framesPerSecond} << 32) / Mixer::kOutputRate;
}

void Voice::write(std::size_t offset, const std::uint8_t* source, std::size_t size) {
    std::lock_guard guard(lock_);
    // Written as a subtraction so that offset + size cannot overflow; a copy that does not fit is
    // dropped without a word.
    if (offset > data_.size() || size > data_.size() - offset) return;
    std::memcpy(data_.data() + offset, source, size);
}

bool Voice::waitForSegment() {
    std::unique_lock guard(lock_);
    // The flag is checked before any sleep, so an entry made while the worker was busy returns at
    // once. Several entries made in the meantime fold into one wake-up.
    wake_.wait(guard, [this] { return segmentEntered_ || quit_; });
    if (quit_) return false;
    // Cleared so that the next wait needs another entry.
    segmentEntered_ = false;
    return true;
}

void Voice::quit() {
    {
        std::lock_guard guard(lock_);
        // Set under the lock so that a worker between its check and its sleep cannot miss it.
        quit_ = true;
    }
    wake_.notify_all();
}

void Voice::mixInto(float* out, std::size_t frames) {
    bool entered = false;
    {
        std::lock_guard guard(lock_);
        if (!playing_) return;
        // This counter is compared against the later one, not the cursor alone, so a period that
        // wraps a whole ring still shows as motion.
        const std::uint64_t before = framesGoneThrough();
        if (gainLeft_ == 0.0f && gainRight_ == 0.0f) {
            skipFrames(frames);
        } else if (bits_ == 16) {
            if (channels_ == 2) mixFrames<std::int16_t, 2>(out, frames);
            else mixFrames<std::int16_t, 1>(out, frames);
        } else {
            if (channels_ == 2) mixFrames<std::uint8_t, 2>(out, frames);
            else mixFrames<std::uint8_t, 1>(out, frames);
        }
        const std::uint64_t after = framesGoneThrough();
        // Example: with segments of 100 frames, going from 180 to 260 gives 1 against 2, which is
        // an entry. A non-looping voice that stops goes back to 0, so 950 to 0 also wakes the
        // worker.
        if (segmentFrames_ != 0 && before / segmentFrames_ != after / segmentFrames_) {
            segmentEntered_ = true;
            entered = true;
        }
    }
    // Notified after the lock is released, so the woken worker does not block on it at once.
    if (entered) wake_.notify_one();
}

void Voice::skipFrames(std::size_t frames) {
    // A silent voice moves on as if it were heard.
    const std::uint64_t wrap = std::uint64_t{frameCount_} << 32;
    position_ += step_ * frames;
    if (position_ < wrap) return;
    if (looping_) {
        // A period longer than the whole sound adds several laps at once.
        laps_ += position_ / wrap;
        position_ %= wrap;
    } else {
        playing_ = false;
        position_ = 0;
        laps_ = 0;
    }
}

template <class Sample, int Channels>
void Voice::mixFrames(float* out, std::size_t frames) {
    const Sample* source = reinterpret_cast<const Sample*>(data_.data());
    const std::uint64_t wrap = std::uint64_t{frameCount_} << 32;
    const float gainLeft = gainLeft_;
    const float gainRight = gainRight_;
    std::size_t done = 0;
    while (done < frames) {
        if (position_ >= wrap) {
            if (!looping_) {
                playing_ = false;
                position_ = 0;
                laps_ = 0;
                return;
            }
            // One lap at a time, so every wrap of the ring is counted in laps_.
            position_ -= wrap;
            ++laps_;
            continue;
        }
        std::size_t index = static_cast<std::size_t>(position_ >> 32);
        // The copy path needs an exact frame as well as the unity step; any fraction left over
        // goes through interpolation.
        if (step_ == kUnityStep && (position_ & 0xFFFFFFFFu) == 0) {
            // The sound's own rate: its frames as they are.
            const std::size_t run = std::min<std::size_t>(frames - done, frameCount_ - index);
            const Sample* in = source + index * Channels;
            float* o = out + done * 2;
            for (std::size_t i = 0; i < run; ++i) {
                const float left = sampleValue(in, i * Channels);
                const float right = Channels == 2 ? sampleValue(in, i * Channels + 1) : left;
                o[2 * i] += left * gainLeft;
                o[2 * i + 1] += right * gainRight;
            }
            position_ += std::uint64_t{run} << 32;
            done += run;
            continue;
        }
        // Another rate: straight lines between neighbouring frames. After the
        // last frame comes the first of a looping sound, else the last again.
        for (; done < frames && position_ < wrap; ++done, position_ += step_) {
            index = static_cast<std::size_t>(position_ >> 32);
            std::size_t next = index + 1;
            // Example: with 4 frames, index 3 blends towards frame 0 when looping, or towards
            // frame 3 itself when not.
            if (next == frameCount_) next = looping_ ? 0 : index;
            const float fraction = static_cast<float>(position_ & 0xFFFFFFFFu) * kFractionScale;
            float left = sampleValue(source, index * Channels);
            left += (sampleValue(source, next * Channels) - left) * fraction;
            float right = left;
            if (Channels == 2) {
                right = sampleValue(source, index * Channels + 1);
                right += (sampleValue(source, next * Channels + 1) - right) * fraction;
            }
            out[2 * done] += left * gainLeft;
            out[2 * done + 1] += right * gainRight;
        }
    }
    // The read position of a ring always lies inside it.
    if (looping_ && position_ >= wrap) {
        // The loop above ends with the position past the end when the last output frame stepped
        // over it; without this, cursor() could return frameCount_.
        position_ -= wrap;
        ++laps_;
    }
}

}  // namespace lumo::audio
