#pragma once
// A long sound played from a ring of eight segments of 3/8 second each that a
// pooled worker refills while the sound plays. Reading honours the reader's
// loop start, loop end and loop count; each segment remembers where in the
// sound it began and the loop state then, so the play position can be told
// across loop jumps. After the last sound the ring is padded with silence,
// and once no queued segment holds sound the worker stops the voice.
//
// Locks are taken in the order: the buffer's own lock, then its voice's.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/Mixer.h"
#include "media/audio/PooledThread.h"
#include "media/audio/SoundBuffer.h"

namespace lumo::audio {

class StreamSoundBuffer : public SoundBuffer {
public:
    static constexpr std::uint32_t kSegments = 8;

    explicit StreamSoundBuffer(ThreadPool& pool = ThreadPool::shared()) : pool_(pool) {}
    // Stops, ends the streaming loop and waits until its worker has left it.
    ~StreamSoundBuffer() override;

    // Needs an initialised mixer, an open reader of sound the mixer can play
    // and a worker from the pool; keeps the reader.
    bool create(std::shared_ptr<Mixer> mixer, std::shared_ptr<WaveReader> reader);

    bool play() override;
    bool restart() override;
    bool stop() override;
    bool isPlaying() override;
    bool setPosition(std::int32_t frame) override;
    std::int32_t getPosition() override;
    bool setVolume(std::int32_t volume) override;
    bool getVolume(std::int32_t* volume) override;
    bool setPan(std::int32_t pan) override;
    bool getPan(std::int32_t* pan) override;
    bool setPitch(std::int32_t pitch) override;
    bool getPitch(std::int32_t* pitch) override;

    std::uint32_t segmentBytes() const { return segmentBytes_; }
    std::uint32_t bufferBytes() const { return segmentBytes_ * kSegments; }

private:
    // Where a segment's bytes came from: the source position of its first
    // byte (-1 for an empty segment) and the loop state when it was filled.
    struct Segment {
        std::int64_t sourcePosition = -1;
        std::uint64_t loopStart = 0;
        std::uint64_t loopEnd = 0;
        std::int32_t loopCount = 0;
        std::uint32_t soundBytes = 0;
    };

    void streamLoop();
    void loadLoopSettings();
    bool seekTo(std::uint32_t frame);
    void emptyRing();
    bool refill();
    // The next segment's worth of sound, or silence, written at the ring's
    // segment index.
    Segment fillSegment(std::uint32_t index, bool withSound);
    std::uint32_t readSource(std::uint8_t* destination, std::uint32_t wanted);
    bool startVoice();

    ThreadPool& pool_;
    std::mutex lock_;
    std::shared_ptr<Mixer> mixer_;
    Voice* voice_ = nullptr;
    std::shared_ptr<WaveReader> reader_;
    WaveFormat format_;
    std::uint32_t frameSize_ = 1;
    // The sound's bytes; shortened when the reader runs dry before its length.
    std::uint64_t totalBytes_ = 0;
    std::uint32_t segmentBytes_ = 0;
    PoolTicket worker_;
    VoiceLevels levels_;
    std::int32_t pitch_ = 0;

    std::uint64_t sourcePosition_ = 0;
    std::uint64_t loopStart_ = 0;
    std::uint64_t loopEnd_ = 0;
    std::int32_t loopCount_ = 0;

    // The first queued segment, counted from where the voice's cursor was
    // last set, every lap of the ring included; modulo kSegments, its index.
    std::uint64_t headSegment_ = 0;
    std::uint32_t queued_ = 0;
    std::uint32_t soundQueued_ = 0;
    std::array<Segment, kSegments> segments_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace lumo::audio
