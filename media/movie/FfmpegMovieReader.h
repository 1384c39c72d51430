#pragma once
// Demuxes and decodes one movie on a worker thread of its own. Every byte
// comes through an InputStream (no URL is ever parsed, and the container
// cannot open anything else), only the demuxers of MovieFormats.h are used,
// pictures are converted straight into the renderer's buffers and published
// at their presentation time, and the sound plays as a voice of the mixer.
//
// The presentation clock is the sound's when the movie has sound that plays,
// else the monotonic clock. A frame whose successor is already due is dropped
// in real time; the other pacings drop nothing: kNoDrop keeps the clock,
// kFreeRun publishes each frame as soon as it is decoded (tests, benchmarks).
//
// Every control call returns at once; the worker carries it out. The end of
// the movie, or a demux or decode error, raises one event on the queue and
// leaves the worker idle until it is sought, stopped or destroyed.

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio/Mixer.h"
#include "media/movie/FfmpegMovieRenderer.h"
#include "media/movie/InputStream.h"
#include "media/movie/MovieEventQueue.h"
#include "media/movie/MovieReader.h"

namespace lumo::movie {

class FfmpegMovieReader : public MovieReader {
public:
    // mixer may be null (a movie without sound).
    FfmpegMovieReader(std::shared_ptr<FfmpegMovieRenderer> renderer, std::shared_ptr<MovieEventQueue> events,
                      std::shared_ptr<audio::Mixer> mixer, MoviePacing pacing);
    // Ends the worker and frees the decoders.
    ~FfmpegMovieReader() override;
    FfmpegMovieReader(const FfmpegMovieReader&) = delete;
    FfmpegMovieReader& operator=(const FfmpegMovieReader&) = delete;

    // demuxer names one of the allowed ones, or is empty to probe among them.
    // Needs a picture or a sound that can be decoded. Stopped at the start.
    bool open(std::shared_ptr<InputStream> stream, const std::string& demuxer) override;

    void run() override;
    void pause() override;
    void stop() override;
    MoviePlayState state() const override;

    // To the key frame at or before time.
    void seek(std::int64_t time) override;
    void setStopPosition(std::int64_t time) override;
    std::int64_t position() const override;
    std::int64_t stopPosition() const override;
    std::int64_t duration() const override;
    // Above 0.
    bool setRate(double rate) override;
    // The rate last asked for (1 until then).
    double rate() const override;
    // Hundredths of a decibel, -10000 to 0; balance -10000 (left) to 10000.
    void setVolume(std::int32_t volume) override;
    void setBalance(std::int32_t balance) override;

    bool hasVideo() const override;
    bool hasAudio() const override;
    // Average time from one frame to the next; 0 when unknown.
    std::int64_t frameTime() const override;
    std::uint64_t droppedFrames() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumo::movie
