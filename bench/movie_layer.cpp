// A movie layer playing the 640 x 480, 30 frames a second MPEG-1 movie of 10
// seconds (bench/BenchMovie.h) in a 1280 x 720 scene: each new frame the
// layer takes is painted into the scene, scaled to 1.5 times its size over
// a grey background. The movie plays in real time, as in the game; the
// measure is the process's CPU time over the whole movie (every thread). Next to it, in the
// same run, ffmpeg decodes the same file ("-i m.mpg -f null -", its own
// choice of threads, "-benchmark" utime + stime); the "cpu_ratio" counter is
// ours over ffmpeg's.
//
// Run: build/rel/bench/bench_movie_layer

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchMovie.h"
#include "image/ImageBRGB.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/movie/MovieLayer.h"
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

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ffmpeg's CPU seconds for decoding the movie, once.
double ffmpegCpuSeconds() {
    static const double seconds = [] {
        const std::string output = runCommand("/usr/bin/ffmpeg -hide_banner -nostdin -benchmark -i '" +
                                              benchMoviePath() + "' -f null -");
        const std::size_t user = output.find("utime=");
        const std::size_t system = output.find("stime=");
        if (user == std::string::npos || system == std::string::npos) return 0.0;
        return std::strtod(output.c_str() + user + 6, nullptr) + std::strtod(output.c_str() + system + 6, nullptr);
    }();
    return seconds;
}

// A scenario next to the movie whose resource 0 is the movie.
const std::string& scenarioPath() {
    static const std::string path = [] {
        using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
        const std::string file = "/tmp/velmarin-bench-movie/movie-layer.sec5";
        velmarin::test::ScenarioBuilder()
            .codePages(65001, 0, 0)
            .resources({{"m", "video", "file-mpg", P{{"path", "m.mpg"}}}})
            .writeTo(file);
        return file;
    }();
    return path;
}

// The scene: a grey background, filled again before each frame, and the
// movie layer, scaled 1.5 times about its centre.
void BM_MovieLayerPlay(benchmark::State& state) {
    benchMoviePath();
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
    std::uint64_t painted = 0;
    double cpu = 0;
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
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        cpu = processCpuSeconds() - cpuStart;
        state.SetIterationTime(cpu);
        shown.reset();
        root->removeChild(layer.get());
    }
    root->release();
    const double peer = ffmpegCpuSeconds();
    state.counters["painted_frames"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu;
    state.counters["ffmpeg_cpu_s"] = peer;
    state.counters["cpu_ratio"] = peer > 0 ? cpu / peer : 0.0;
}
BENCHMARK(BM_MovieLayerPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
