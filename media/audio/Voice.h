#pragma once
// One sound in the mixer: the frames of a sound buffer, where the mixer reads
// in them, how fast, and with which gain on each side. The audio thread takes
// only this voice's own lock, for as long as it mixes the voice into one
// device period; every other thread changes the voice under the same lock.
//
// A voice that plays a ring (a streamed sound) counts the frames the mixer
// consumed, and each time the read position enters another segment of the
// ring it wakes the worker that refills it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "media/audio/WaveReader.h"

namespace lumo::audio {

class Voice {
public:
    // Takes the frames to play, stopped at frame 0 with unity gains and the
    // sound's own rate; segmentFrames 0 means no wake-ups.
    void attach(std::vector<std::uint8_t> frames, const WaveFormat& format, std::uint32_t segmentFrames);
    // Stops the voice and gives its frames back, so the caller frees them
    // outside the lock.
    std::vector<std::uint8_t> detach();

    // A looping voice wraps from its last frame to its first; one that does
    // not stops after its last frame and goes back to frame 0.
    void play(bool looping);
    void stop();
    bool isPlaying();
    // The frame the mixer reads next.
    std::uint32_t cursor();
    // The frames the mixer has gone through since the cursor was last set,
    // every lap of a looping voice counted: tells a worker that fell a whole
    // ring behind from one that kept up.
    std::uint64_t framesFromCursorSet();
    // False for a frame outside the sound.
    bool setCursor(std::uint32_t frame);
    void setGains(float left, float right);
    // Frames of the sound per second; the mixer steps through them at this rate.
    void setFrequency(std::uint32_t framesPerSecond);
    // Copies bytes into the voice's frames from offset (both inside them).
    void write(std::size_t offset, const std::uint8_t* source, std::size_t size);

    // Worker side: blocks until the mixer entered another segment (true) or
    // the worker is told to quit (false). A segment entered while the worker
    // was busy wakes it at once.
    bool waitForSegment();
    void quit();

    // Audio thread: adds frames of stereo output to out.
    void mixInto(float* out, std::size_t frames);

private:
    template <class Sample, int Channels>
    void mixFrames(float* out, std::size_t frames);
    void skipFrames(std::size_t frames);
    // framesFromCursorSet's count, under the lock.
    std::uint64_t framesGoneThrough() const;

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::uint8_t> data_;
    std::uint32_t frameCount_ = 0;
    std::uint16_t channels_ = 2;
    std::uint16_t bits_ = 16;
    std::uint32_t segmentFrames_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool segmentEntered_ = false;
    bool quit_ = false;
    // Frames of the sound, 32 bits of them a fraction.
    std::uint64_t position_ = 0;
    // Times a looping voice went from its last frame to its first since the
    // cursor was last set.
    std::uint64_t laps_ = 0;
    std::uint64_t step_ = std::uint64_t{1} << 32;
    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
};

}  // namespace lumo::audio
