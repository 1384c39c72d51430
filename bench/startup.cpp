// The game program from exec to the bundled sample's first scenario step
// under the offscreen video and dummy audio drivers, in fresh settings and
// runtime folders. The program reports each start-up step's time at log level
// 5; the counters give their means in microseconds, "to_first_step_ms" the
// whole (target under 150 ms).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

std::int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number after `key` in text, or -1.
std::int64_t numberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::strtoll(text.c_str() + at + key.size(), nullptr, 10);
}

// "main window" -> "main_window_us".
std::string counterName(std::string step) {
    for (char& c : step)
        if (c == ' ' || c == '-') c = '_';
    return step + "_us";
}

void BM_ExecToFirstScenarioStep(benchmark::State& state) {
    const char* steps[] = {"catalogue and command line", "scenario", "user log", "single-instance lock",
                           "main window", "style sheet", "system object", "scenario start"};
    std::map<std::string, double> sums;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        velmarin::test::TempDir home("velmarin-bench-start");
        chmod(home.path().c_str(), 0700);
        const std::int64_t started = nowMicroseconds();
        velmarin::test::ChildProgram program(VELMARIN_SYS_PROGRAM, {"--log-level", "DebugString:5"},
                                             {{"SDL_VIDEODRIVER", "offscreen"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              {"XDG_RUNTIME_DIR", home.path()},
                                              {"XDG_CONFIG_HOME", home.path()},
                                              {"XDG_DATA_HOME", home.path()}});
        std::string errors;
        std::int64_t firstStep = -1;
        while (firstStep < 0 && program.readErrors(errors, 10.0))
            firstStep = numberAfter(errors, "first scenario step at ");
        state.PauseTiming();
        program.stop();
        if (firstStep < 0) {
            state.SkipWithError(("no first step: " + errors).c_str());
            break;
        }
        const std::int64_t began = numberAfter(errors, "Start-up: began at ");
        sums["exec_to_init_us"] += static_cast<double>(began - started);
        for (const char* step : steps)
            sums[counterName(step)] += static_cast<double>(numberAfter(errors, std::string(step) + " took "));
        total += static_cast<double>(firstStep - started) / 1000.0;
        ++runs;
        state.ResumeTiming();
    }
    if (runs == 0) return;
    for (const auto& [name, sum] : sums) state.counters[name] = sum / runs;
    state.counters["to_first_step_ms"] = total / runs;
}
BENCHMARK(BM_ExecToFirstScenarioStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
