// A movie layer playing the 640 x 480, 30 frames a second MPEG-1 movie of 10
// seconds (bench/BenchMovie.h; of one second where the suite runs the
// benchmark once) in a 1280 x 720 scene: each new frame the
// layer takes is painted into the scene, scaled to 1.5 times its size over
// a grey background. The movie plays in real time, as in the game, and the
// loop sleeps until the movie wakes it, as the game's does; the measure is
// the process's CPU time over the whole movie (every thread).
//
// Next to it, in the same run, the peer does the same picture work with
// FFmpeg alone: it demuxes and decodes the same file on one thread, as our
// reader does, and converts and scales every picture with swscale straight
// into 960 x 720 rows of blue, green, red (the size the layer shows, in the
// layer's picture format, bilinear like the layer's smoothing), as fast as
// it can. "cpu_ratio" is our CPU time over the peer's; "ffmpeg_cli_ratio"
// keeps the older measure, ffmpeg's bare decode ("-f null", its own choice
// of threads, utime + stime).
//
// Run: taskset -c 2 build-rel/bench/bench_movie_layer

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "bench/BenchMovie.h"
#include "bench/Iterations.h"
#include "image/ImageBRGB.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/movie/MovieLayer.h"
#include "platform/core/MainLoopWake.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/WaitableEvent.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/ScenarioBuilder.h"

namespace {

using namespace velmarin::bench;
namespace p = tov::imageprop;

constexpr int kW = 1280, kH = 720;
// The movie as the layer shows it: 640 x 480 scaled 1.5 times.
constexpr int kShownW = 960, kShownH = 720;

// The movie the layer plays: one second of it where the suite runs the
// benchmark once.
const std::string& moviePath() {
    static const std::string path = benchMoviePath(runsOnce() ? 1 : kMovieSeconds);
    return path;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ffmpeg's CPU seconds for decoding the movie, once.
double ffmpegCpuSeconds() {
    static const double seconds = [] {
        const std::string output = runCommand("/usr/bin/ffmpeg -hide_banner -nostdin -benchmark -i '" +
                                              moviePath() + "' -f null -");
        const std::size_t user = output.find("utime=");
        const std::size_t system = output.find("stime=");
        if (user == std::string::npos || system == std::string::npos) return 0.0;
        return std::strtod(output.c_str() + user + 6, nullptr) + std::strtod(output.c_str() + system + 6, nullptr);
    }();
    return seconds;
}

// The peer: every picture of the movie decoded on one thread and scaled by
// swscale into kShownW x kShownH BGR rows padded to four bytes; the CPU
// seconds it took, and the pictures it made (0 on failure).
double ffmpegDecodeScaleSeconds(std::uint64_t* pictures) {
    *pictures = 0;
    const double start = processCpuSeconds();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, moviePath().c_str(), nullptr, nullptr) < 0) return 0.0;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    const int stride = (kShownW * 3 + 3) & ~3;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(stride) * kShownH);
    const auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), kShownW, kShownH,
                                          AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            std::uint8_t* planes[4] = {picture.data(), nullptr, nullptr, nullptr};
            int strides[4] = {stride, 0, 0, 0};
            if (scaler && sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) ==
                              kShownH)
                ++*pictures;
            av_frame_unref(frame);
        }
    };
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (index >= 0 && packet && frame) {
        const AVCodecParameters* parameters = format->streams[index]->codecpar;
        if (const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id)) {
            codec = avcodec_alloc_context3(decoder);
            if (codec && avcodec_parameters_to_context(codec, parameters) >= 0) {
                codec->thread_count = 1;
                if (avcodec_open2(codec, decoder, nullptr) >= 0) {
                    while (av_read_frame(format, packet) >= 0) {
                        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) receive();
                        av_packet_unref(packet);
                    }
                    if (avcodec_send_packet(codec, nullptr) >= 0) receive();
                }
            }
        }
    }
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return processCpuSeconds() - start;
}

// The main loop's sleep: the game's loop sleeps until something wakes it (the
// movie's worker sets the graph's event), and so does the benchmark's.
struct LoopWake {
    std::mutex lock;
    std::condition_variable woken;
    bool pending = false;
};
LoopWake& loopWake() {
    static LoopWake wake;
    return wake;
}
void wakeLoop() {
    LoopWake& wake = loopWake();
    {
        std::lock_guard guard(wake.lock);
        wake.pending = true;
    }
    wake.woken.notify_one();
}
void sleepUntilWoken(std::chrono::milliseconds limit) {
    LoopWake& wake = loopWake();
    std::unique_lock guard(wake.lock);
    wake.woken.wait_for(guard, limit, [&] { return wake.pending; });
    wake.pending = false;
}

// A scenario next to the movie whose resource 0 is the movie.
const std::string& scenarioPath() {
    static const std::string path = [] {
        using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
        const std::string movie = moviePath().substr(moviePath().rfind('/') + 1);
        const std::string file = benchMovieFolder() + "/movie-layer-" + movie.substr(0, movie.rfind('.')) + ".sec5";
        velmarin::test::ScenarioBuilder()
            .codePages(65001, 0, 0)
            .resources({{"m", "video", "file-mpg", P{{"path", movie}}}})
            .writeTo(file);
        return file;
    }();
    return path;
}

// The scene: a grey background, filled again before each frame, and the
// movie layer, scaled 1.5 times about its centre.
void BM_MovieLayerPlay(benchmark::State& state) {
    moviePath();
    tov::SecReader reader;
    if (!reader.open(lumo::text::utf8ToUtf16(scenarioPath()))) {
        state.SkipWithError("no scenario");
        return;
    }
    tov::Camera3DManager cameras(kW, kH);
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(kW, kH, 4, true));
    lumo::screen2d::Canvas canvas(screen);
    auto* root = new lumo::imagecompo::Component();
    root->setBounds(0, 0, kW, kH);
    root->setVisible(true);
    lumo::core::setMainLoopWakeFunction(&wakeLoop);
    std::uint64_t painted = 0;
    double cpu = 0;
    double peer = 0;
    std::uint64_t peerPictures = 0;
    for (auto _ : state) {
        auto layer = tov::createImageBasedLayer<tov::MovieLayer>(reader, &cameras, nullptr, nullptr,
                                                                lumo::movie::MoviePacing::kRealTime);
        root->addChild(layer.get());
        const std::pair<int, double> properties[] = {
            {p::kVisible, 1}, {p::kX, 160},  {p::kY, 0},   {p::kSx, 1.5}, {p::kSy, 1.5},
            {p::kSox, 320},   {p::kSoy, 240}, {p::kInterpolationMode, 1},
            {tov::MovieLayer::kSrc, 0}, {tov::MovieLayer::kState, 2},
        };
        const double cpuStart = processCpuSeconds();
        for (const auto& [index, value] : properties) layer->setProperty(index, value);
        layer->update();
        std::shared_ptr<lumo::image::ImageBRGB> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool started = false;
        for (;;) {
            lumo::core::WaitableEvent* event = nullptr;
            if (layer->graph().getWaitHandle(event) && event->isSet()) layer->graph().onSignaled();
            while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
            }
            if (layer->frameImage() && layer->frameImage() != shown) {
                shown = layer->frameImage();
                started = true;
                for (int y = 0; y < kH; ++y) std::memset(screen->getPixelAddress(0, y), 0x80, kW * 3);
                root->paintArea(canvas);
                ++painted;
            }
            if (started && layer->getPlayState() == 0) break;
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("the movie did not end");
                break;
            }
            sleepUntilWoken(std::chrono::milliseconds(50));
        }
        const double seconds = processCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        // The best of our runs against the best of the peer's.
        if (cpu == 0 || seconds < cpu) cpu = seconds;
        shown.reset();
        root->removeChild(layer.get());
        layer.reset();
        // The peer alternates with ours.
        std::uint64_t pictures = 0;
        const double peerSeconds = ffmpegDecodeScaleSeconds(&pictures);
        if (pictures > 0 && (peer == 0 || peerSeconds < peer)) {
            peer = peerSeconds;
            peerPictures = pictures;
        }
    }
    lumo::core::setMainLoopWakeFunction(nullptr);
    root->release();
    const double cli = ffmpegCpuSeconds();
    const double frames = static_cast<double>(painted) / static_cast<double>(state.iterations());
    state.counters["painted_frames"] = frames;
    state.counters["ms_per_frame"] = frames > 0 ? cpu * 1000 / frames : 0.0;
    state.counters["peer_ms_per_frame"] = peerPictures > 0 ? peer * 1000 / static_cast<double>(peerPictures) : 0.0;
    state.counters["cpu_s"] = cpu;
    state.counters["peer_cpu_s"] = peer;
    state.counters["peer_frames"] = static_cast<double>(peerPictures);
    state.counters["cpu_ratio"] = peer > 0 ? cpu / peer : 0.0;
    state.counters["ffmpeg_cli_cpu_s"] = cli;
    state.counters["ffmpeg_cli_ratio"] = cli > 0 ? cpu / cli : 0.0;
}
BENCHMARK(BM_MovieLayerPlay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(velmarin::bench::iterations(2));

}  // namespace
