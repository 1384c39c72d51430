// The game program's start-up under the offscreen video and dummy audio
// drivers, in fresh settings and runtime folders. The program reports each
// start-up step's time, each system-object layer's own time and its first
// presented frame at log level 5; the counters give their means in
// microseconds.
//
// BM_ExecToFirstScenarioStep: exec to the bundled sample's first scenario
// step ("to_first_step_ms").
// BM_ExecToFirstFrame: exec to the first frame the screen presents
// ("first_frame_ms", target under 150 ms), on a scenario that shows the
// sample's pictures and text (argument 0) and on the bundled sample
// (argument 1), and in the same iteration a bare SDL program that opens a
// 640 x 480 window and presents one frame ("sdl_peer_ms"); "ratio" is the
// first over the second. The two take turns; the medians of both
// ("first_frame_median_ms", "sdl_peer_median_ms") and their ratio
// ("median_ratio") stand against the load of a shared machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/Iterations.h"
#include "bench/ProgramTimes.h"
#include "bench/TextWaitScenario.h"
#include "bench/ThreadTime.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using velmarin::bench::counterName;
using velmarin::bench::headlessEnvironment;
using velmarin::bench::nowMicroseconds;
using velmarin::bench::numberAfter;

const char* const kSteps[] = {"catalogue and command line", "scenario", "user log", "single-instance lock",
                              "main window", "style sheet", "system object", "scenario start"};
const char* const kLayers[] = {"context", "scenario machine", "screen and resources", "settings",
                               "play control", "screen structure", "layer types", "interaction",
                               "events", "saving", "player commands", "game extensions"};

// Runs program with args until its standard error holds `key` and a number,
// then kills it; the log read so far, empty when the key never came.
std::string logUntil(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment, const std::string& key) {
    velmarin::test::ChildProgram child(program, args, environment);
    std::string errors;
    bool found = false;
    while (!found && child.readErrors(errors, 10.0)) {
        const std::size_t at = errors.find(key);
        found = at != std::string::npos && errors.find('\n', at) != std::string::npos;
    }
    child.stop();
    return found ? errors : std::string();
}

// Adds the step and layer times of a start-up log to sums (the exec time
// before the first step is the caller's).
void addStepTimes(const std::string& log, std::map<std::string, double>& sums) {
    for (const char* step : kSteps)
        sums[counterName(step)] += static_cast<double>(numberAfter(log, std::string(step) + " took "));
    for (int i = 0; i < 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "layer%02d_%s", i + 1, kLayers[i]);
        sums[counterName(name)] +=
            static_cast<double>(numberAfter(log, "layer " + std::to_string(i + 1) + " took "));
    }
}

void BM_ExecToFirstScenarioStep(benchmark::State& state) {
    std::map<std::string, double> sums;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        velmarin::test::TempDir home("velmarin-bench-start");
        const auto environment = headlessEnvironment(home.path());
        const std::int64_t started = nowMicroseconds();
        const std::string log = logUntil(VELMARIN_SYS_PROGRAM, {"--log-level", "DebugString:5"}, environment,
                                         "first scenario step at ");
        state.PauseTiming();
        if (log.empty()) {
            state.SkipWithError("no first step");
            break;
        }
        addStepTimes(log, sums);
        sums["exec_to_init_us"] += static_cast<double>(numberAfter(log, "Start-up: began at ") - started);
        total += static_cast<double>(numberAfter(log, "first scenario step at ") - started) / 1000.0;
        ++runs;
        state.ResumeTiming();
    }
    if (runs == 0) return;
    for (const auto& [name, sum] : sums) state.counters[name] = sum / runs;
    state.counters["to_first_step_ms"] = total / runs;
}
BENCHMARK(BM_ExecToFirstScenarioStep)->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(20));

void BM_ExecToFirstFrame(benchmark::State& state) {
    velmarin::test::TempDir folder("velmarin-bench-frame");
    const std::vector<std::string> args = velmarin::bench::gameArguments(state.range(0) == 1, folder.path());
    std::map<std::string, double> sums;
    double game = 0, peer = 0;
    std::vector<double> games, peers;
    int runs = 0;
    for (auto _ : state) {
        velmarin::test::TempDir home("velmarin-bench-start");
        const auto environment = headlessEnvironment(home.path());
        const std::int64_t started = nowMicroseconds();
        const std::string log = logUntil(VELMARIN_SYS_PROGRAM, args, environment, "first frame presented at ");
        const std::int64_t peerStarted = nowMicroseconds();
        const std::string peerLog = logUntil(SDL_PEER_PROGRAM, {}, environment, "presented at ");
        if (log.empty() || peerLog.empty()) {
            state.SkipWithError(log.empty() ? "the game presented no frame" : "the SDL program presented no frame");
            break;
        }
        const std::int64_t frame = numberAfter(log, "first frame presented at ");
        state.SetIterationTime(static_cast<double>(frame - started) / 1e6);
        addStepTimes(log, sums);
        sums["exec_to_init_us"] += static_cast<double>(numberAfter(log, "Start-up: began at ") - started);
        sums["first_step_to_frame_us"] +=
            static_cast<double>(frame - numberAfter(log, "first scenario step at "));
        games.push_back(static_cast<double>(frame - started) / 1000.0);
        peers.push_back(static_cast<double>(numberAfter(peerLog, "presented at ") - peerStarted) / 1000.0);
        game += games.back();
        peer += peers.back();
        ++runs;
    }
    if (runs == 0) return;
    for (const auto& [name, sum] : sums) state.counters[name] = sum / runs;
    state.counters["first_frame_ms"] = game / runs;
    state.counters["sdl_peer_ms"] = peer / runs;
    state.counters["ratio"] = game / peer;
    const double gameMedian = velmarin::bench::median(games), peerMedian = velmarin::bench::median(peers);
    state.counters["first_frame_median_ms"] = gameMedian;
    state.counters["sdl_peer_median_ms"] = peerMedian;
    state.counters["median_ratio"] = gameMedian / peerMedian;
}
BENCHMARK(BM_ExecToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(velmarin::bench::iterations(20));

}  // namespace
