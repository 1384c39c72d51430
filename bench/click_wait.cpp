// The CPU share of the game program while it shows pictures and text and
// waits for a click, under the offscreen video and dummy audio drivers: its
// CPU time (every thread, user and system) over 5 s once the wait has begun,
// as a percentage of those 5 s ("game_cpu_percent", target under 1). On a
// scenario with the sample's pictures and a line of text (argument 0), and on
// the bundled sample's first click wait, with its music looping and its
// wait mark shown (argument 1).
// In the same run the bare SDL program that presented one 640 x 480 frame
// waits for events over the same 5 s ("sdl_peer_cpu_percent").

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/Iterations.h"
#include "bench/ProgramTimes.h"
#include "bench/TextWaitScenario.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using velmarin::bench::nowMicroseconds;

const double kMeasuredSeconds = velmarin::bench::span(5.0, 0.5);
// From the first present to the start of the measure: long enough for the
// bundled sample's fade and reveal (a second each), its first line revealed
// at the default speed and the wait to begin.
const double kSettleSeconds = velmarin::bench::span(4.0, 0.2);

// Keeps reading the program's standard error (so it never blocks on a full
// pipe) for the given time; false when the program ended.
bool drainFor(velmarin::test::ChildProgram& program, std::string& errors, double seconds) {
    const std::int64_t until = nowMicroseconds() + static_cast<std::int64_t>(seconds * 1e6);
    for (std::int64_t now = nowMicroseconds(); now < until; now = nowMicroseconds())
        program.readErrors(errors, static_cast<double>(until - now) / 1e6);
    return !velmarin::bench::processEnded(program.pid());
}

// The program's CPU share in percent over kMeasuredSeconds, measured
// kSettleSeconds after its log showed `presented`; negative when it never
// presented or ended early (errors then holds its log).
double cpuShareWhileWaiting(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            const std::string& presented, std::string& errors) {
    velmarin::test::ChildProgram child(program, args, environment);
    while (errors.find(presented) == std::string::npos)
        if (!child.readErrors(errors, 10.0)) return -1;
    if (!drainFor(child, errors, kSettleSeconds)) return -1;
    const std::int64_t cpuBefore = velmarin::bench::processCpuNanoseconds(child.pid());
    const std::int64_t before = nowMicroseconds();
    if (!drainFor(child, errors, kMeasuredSeconds)) return -1;
    const std::int64_t cpuAfter = velmarin::bench::processCpuNanoseconds(child.pid());
    const std::int64_t after = nowMicroseconds();
    child.stop();
    if (cpuBefore < 0 || cpuAfter < 0) return -1;
    return 100.0 * static_cast<double>(cpuAfter - cpuBefore) / 1000.0 / static_cast<double>(after - before);
}

void BM_ClickWaitCpuShare(benchmark::State& state) {
    velmarin::test::TempDir folder("velmarin-bench-wait");
    const std::vector<std::string> args = velmarin::bench::gameArguments(state.range(0) == 1, folder.path());
    double game = 0, peer = 0;
    int runs = 0;
    for (auto _ : state) {
        velmarin::test::TempDir home("velmarin-bench-wait-home");
        const auto environment = velmarin::bench::headlessEnvironment(home.path());
        std::string gameLog, peerLog;
        const double gameShare =
            cpuShareWhileWaiting(VELMARIN_SYS_PROGRAM, args, environment, "first frame presented at ", gameLog);
        const double peerShare =
            cpuShareWhileWaiting(SDL_PEER_PROGRAM, {"--wait"}, environment, "presented at ", peerLog);
        if (gameShare < 0 || peerShare < 0) {
            state.SkipWithError((gameShare < 0 ? "the game did not wait: " + gameLog
                                               : "the SDL program did not wait: " + peerLog)
                                    .c_str());
            break;
        }
        state.SetIterationTime(kMeasuredSeconds);
        game += gameShare;
        peer += peerShare;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["game_cpu_percent"] = game / runs;
    state.counters["sdl_peer_cpu_percent"] = peer / runs;
}
BENCHMARK(BM_ClickWaitCpuShare)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(velmarin::bench::iterations(2));

}  // namespace
