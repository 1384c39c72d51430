#pragma once
// The inside of FfmpegMovieReader, shared by its two sources: opening the
// container (FfmpegMovieSource.cpp) and the worker (FfmpegMovieReader.cpp).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/MovieAudioVoice.h"

namespace lumo::movie {

struct FfmpegMovieReader::Impl {
    struct Commands {
        MoviePlayState target = MoviePlayState::kStopped;
        bool seek = false;
        std::int64_t seekTime = 0;
        std::int64_t stopTime = INT64_MAX;
        double rate = 1.0;
        std::int32_t volume = 0;
        std::int32_t balance = 0;
    };

    struct VideoFrame {
        std::int64_t time = 0;
        std::shared_ptr<MemoryVideoSample> sample;
        // A picture already in our format, copied when it is published.
        AVFrame* picture = nullptr;
    };

    struct AudioChunk {
        std::int64_t time = 0;  // frames of MovieAudioVoice::kRate
        std::vector<std::int16_t> samples;
        std::size_t offset = 0;  // frames already written
    };

    Impl(std::shared_ptr<FfmpegMovieRenderer> renderer, std::shared_ptr<MovieEventQueue> events,
         std::shared_ptr<audio::Mixer> mixer, MoviePacing pacing);
    ~Impl();

    // ---- opening (FfmpegMovieSource.cpp) ----
    bool open(std::shared_ptr<InputStream> stream, const std::string& demuxer);
    const AVInputFormat* probeAllowed();
    AVCodecContext* openDecoder(int index);
    void closeAll();
    static int ioRead(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t ioSeek(void* opaque, std::int64_t offset, int whence);

    // ---- the worker (FfmpegMovieReader.cpp) ----
    void workerLoop();
    void apply(const Commands& next);
    // One round of work; false when nothing moved. wait receives how long
    // the worker may sleep (nanoseconds; -1 until a command comes).
    bool step(std::int64_t& wait);
    // One piece of work towards the queues' targets; false when there was none.
    bool feed();
    bool wantsPackets() const;
    void readPacket();
    bool decode(AVCodecContext* codec, const AVPacket* packet);
    bool receiveVideo();
    bool receiveAudio();
    void fillAudio();
    bool present(std::int64_t now, std::int64_t& wait);
    void publish(VideoFrame& frame);
    void doSeek(std::int64_t time);
    void clearQueues();
    void fail();
    std::int64_t clockNow();
    void freezeClock();
    void startPlaying();
    std::int64_t toUnits(std::int64_t pts, AVRational base) const;

    std::shared_ptr<FfmpegMovieRenderer> renderer;
    std::shared_ptr<MovieEventQueue> events;
    std::shared_ptr<audio::Mixer> mixer;
    const MoviePacing pacing;

    std::shared_ptr<InputStream> stream;
    std::int64_t streamPosition = 0;
    bool streamFailed = false;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    struct {
        AVChannelLayout layout{};
        int format = -1;
        int rate = 0;
    } resamplerInput;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::unique_ptr<MovieAudioVoice> voice;
    std::int64_t startTime = 0;  // the container's, in AV_TIME_BASE
    std::int64_t durationUnits = 0;
    std::int64_t frameUnits = 0;

    // Shared with the main thread.
    mutable std::mutex lock;
    std::condition_variable wake;
    Commands requested;
    bool changed = false;
    bool quit = false;
    std::atomic<std::int32_t> publicState{0};
    std::atomic<std::int64_t> publicPosition{0};
    std::atomic<std::int64_t> publicStop{INT64_MAX};
    std::atomic<std::uint64_t> dropped{0};
    std::thread worker;

    // The worker's own.
    Commands current;
    std::deque<VideoFrame> videoQueue;
    std::deque<AVPacket*> videoPackets;
    std::size_t videoPacketBytes = 0;
    std::deque<AudioChunk> audioQueue;
    std::uint64_t audioQueued = 0;
    std::optional<std::int64_t> nextAudioTime;
    std::int64_t lastVideoTime = -1;
    // After a seek: pictures and sound before this time are decoded but not
    // kept (INT64_MIN: none).
    std::int64_t seekFloor = INT64_MIN;
    // When the last published frame's time is over.
    std::int64_t endTime = INT64_MIN;
    bool demuxDone = false;
    bool flushed = false;
    bool finished = false;
    bool firstShown = false;
    std::vector<std::int16_t> resampled;
    // The clock: clockBase at clockBaseNs, moving at the rate while running.
    std::int64_t clockBase = 0;
    std::uint64_t clockBaseNs = 0;
};

}  // namespace lumo::movie
