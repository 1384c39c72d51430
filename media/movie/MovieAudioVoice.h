#pragma once
// A movie's sound as a streamed voice of the mixer: a ring of one second of
// 44,100 Hz 16-bit stereo that the movie's worker keeps filled ahead of the
// mixer, and the clock that sound gives: the movie time of the frame the
// mixer is playing now. Volume and balance follow the mixer's decibel law.
//
// Only the movie's worker thread calls it (the mixer reads the ring on its own
// thread through the voice's lock).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "media/audio/Mixer.h"
#include "media/audio/SoundBuffer.h"

namespace lumo::movie {

class MovieAudioVoice {
public:
    static constexpr std::uint32_t kRate = audio::Mixer::kOutputRate;
    static constexpr std::uint32_t kRingFrames = kRate;

    // Null without an initialised mixer or a free voice.
    static std::unique_ptr<MovieAudioVoice> create(const std::shared_ptr<audio::Mixer>& mixer);
    ~MovieAudioVoice();
    MovieAudioVoice(const MovieAudioVoice&) = delete;
    MovieAudioVoice& operator=(const MovieAudioVoice&) = delete;

    // Counts what the mixer played since the last call. Sound it ran past
    // unwritten is given up: writing goes on from where it plays.
    void update();
    // Frames that can be written now.
    std::uint32_t room() const;
    // Frames written and not yet played.
    std::uint32_t queued() const { return static_cast<std::uint32_t>(written_ - played_); }
    // Appends interleaved stereo frames that begin at movie time time (in
    // frames of kRate); at most room() of them are taken. Silence carries no time.
    std::uint32_t write(const std::int16_t* frames, std::uint32_t count, std::optional<std::int64_t> time);
    void writeSilence(std::uint32_t count);
    // The movie time (frames of kRate) the mixer is at, when it plays sound
    // that carries a time.
    std::optional<std::int64_t> time() const;
    // Whether every written frame that carries a time has been played.
    bool drained() const;

    void play();
    void pause();
    // Stopped, empty and silent.
    void reset();
    void setRate(double rate);
    void setVolume(std::int32_t decibels);
    void setBalance(std::int32_t balance);

private:
    struct Piece {
        std::uint64_t start;
        std::uint64_t end;
        std::optional<std::int64_t> time;
    };

    MovieAudioVoice(std::shared_ptr<audio::Mixer> mixer, audio::Voice* voice);
    void append(const std::int16_t* frames, std::uint32_t count, std::optional<std::int64_t> time);

    std::shared_ptr<audio::Mixer> mixer_;
    audio::Voice* voice_;
    audio::VoiceLevels levels_;
    std::uint32_t lastCursor_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t played_ = 0;
    std::deque<Piece> pieces_;
};

}  // namespace lumo::movie
