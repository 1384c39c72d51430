// A 640 x 480, 30 frames a second MPEG-1 movie of 10 seconds, made by ffmpeg
// at start: our reader demuxes, decodes and converts every picture to BGR rows
// as fast as it can, and ffmpeg does the same work ("-pix_fmt bgr24 -f null")
// in the same run, once with its own choice of threads and once on one thread
// as we decode; the times are wall-clock seconds ("rtime" for ffmpeg). A
// third measure plays 3 seconds in real time and counts the frames dropped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/BenchMovie.h"
#include "bench/Iterations.h"
#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/InputStreamFileRanged.h"
#include "platform/text/Utf8.h"

namespace {

using namespace lumo::movie;
using velmarin::bench::benchMoviePath;
using velmarin::bench::kMovieFrames;
using velmarin::bench::runCommand;

// Plays the movie to its end; false when it did not end in time.
bool play(MoviePacing pacing, std::uint64_t* published, std::uint64_t* dropped, std::int64_t stopAt = INT64_MAX) {
    auto events = std::make_shared<MovieEventQueue>();
    auto renderer = std::make_shared<FfmpegMovieRenderer>(events);
    FfmpegMovieReader reader(renderer, events, nullptr, pacing);
    if (!reader.open(std::make_shared<InputStreamFileRanged>(lumo::text::utf8ToUtf16(benchMoviePath())), "mpeg"))
        return false;
    if (stopAt != INT64_MAX) reader.setStopPosition(stopAt);
    reader.run();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        GraphEvent event;
        bool ended = false;
        while (events->take(event)) ended |= event.code == GraphEvent::kComplete || event.code == GraphEvent::kErrorAbort;
        if (ended) break;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    *published = renderer->publishedFrames();
    *dropped = reader.droppedFrames();
    return true;
}

void BM_OurReader(benchmark::State& state) {
    benchMoviePath();
    std::uint64_t published = 0, dropped = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!play(MoviePacing::kFreeRun, &published, &dropped)) state.SkipWithError("the movie did not play");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["frames"] = static_cast<double>(published);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(published), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OurReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(5));

void ffmpegPeer(benchmark::State& state, const std::string& threads) {
    const std::string command = "/usr/bin/ffmpeg -hide_banner -nostdin -benchmark " + threads + " -i '" +
                                benchMoviePath() + "' -pix_fmt bgr24 -f null -";
    for (auto _ : state) {
        const std::string output = runCommand(command);
        const std::size_t at = output.find("rtime=");
        if (at == std::string::npos) {
            state.SkipWithError("ffmpeg gave no time");
            break;
        }
        state.SetIterationTime(std::strtod(output.c_str() + at + 6, nullptr));
    }
    state.counters["fps"] = benchmark::Counter(kMovieFrames, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FfmpegPeer(benchmark::State& state) { ffmpegPeer(state, ""); }
BENCHMARK(BM_FfmpegPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(5));

void BM_FfmpegPeerOneThread(benchmark::State& state) { ffmpegPeer(state, "-threads 1"); }
BENCHMARK(BM_FfmpegPeerOneThread)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(velmarin::bench::iterations(5));

void BM_RealTimeDrops(benchmark::State& state) {
    std::uint64_t published = 0, dropped = 0;
    for (auto _ : state) {
        if (!play(MoviePacing::kRealTime, &published, &dropped, 3 * FfmpegMovieReader::kUnitsPerSecond))
            state.SkipWithError("the movie did not play");
    }
    state.counters["published"] = static_cast<double>(published);
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_RealTimeDrops)->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(1));

}  // namespace
