#pragma once
// What the rest of the engine asks of a movie's reader (FfmpegMovieReader.h
// describes the one there is). The reader lives in the decoders' module, so
// the engine holds it through this interface only.

#include <cstdint>
#include <memory>
#include <string>

#include "media/movie/InputStream.h"

namespace lumo::movie {

enum class MoviePacing { kRealTime, kNoDrop, kFreeRun };

enum class MoviePlayState : std::int32_t { kStopped = 0, kPaused = 1, kRunning = 2 };

class MovieReader {
public:
    // Times are in units of 100 ns from the movie's start.
    static constexpr std::int64_t kUnitsPerSecond = 10000000;

    virtual ~MovieReader() = default;

    // demuxer names one of the allowed ones, or is empty to probe among them.
    // Needs a picture or a sound that can be decoded. Stopped at the start.
    virtual bool open(std::shared_ptr<InputStream> stream, const std::string& demuxer) = 0;

    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual MoviePlayState state() const = 0;

    // To the key frame at or before time.
    virtual void seek(std::int64_t time) = 0;
    virtual void setStopPosition(std::int64_t time) = 0;
    virtual std::int64_t position() const = 0;
    virtual std::int64_t stopPosition() const = 0;
    virtual std::int64_t duration() const = 0;
    // Above 0.
    virtual bool setRate(double rate) = 0;
    // The rate last asked for (1 until then).
    virtual double rate() const = 0;
    // Hundredths of a decibel, -10000 to 0; balance -10000 (left) to 10000.
    virtual void setVolume(std::int32_t volume) = 0;
    virtual void setBalance(std::int32_t balance) = 0;

    virtual bool hasVideo() const = 0;
    virtual bool hasAudio() const = 0;
    // Average time from one frame to the next; 0 when unknown.
    virtual std::int64_t frameTime() const = 0;
    virtual std::uint64_t droppedFrames() const = 0;
};

}  // namespace lumo::movie
