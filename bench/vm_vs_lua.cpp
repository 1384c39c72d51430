// The scenario machine against Lua 5.4 and against LuaJIT's interpreter (its
// compiler off) on the same two programs, in one run: an integer loop of 10^8
// iterations (sum the counter, count down, test, jump back), on the stack and
// on a frame's locals, and the recursive fib(30). The "per_loop" and
// "per_call" counters give the time of one loop iteration and of one call of
// fib. LuaJIT is left out when the benchmark was built without its headers.
//
// The machine this runs on may switch by itself between a fast and a slow
// state every few tens of seconds, which moves each side differently. The
// "Pairs" benchmarks therefore run the machine and LuaJIT in turns, one short
// round each, and group the pairs by LuaJIT's time: a round of LuaJIT within
// 15% of its fastest counts as the fast state, any other as the slow one.
// Each group reports the median time of both sides and their ratio, so a
// change is compared with the peer in the same state. A run that stays in one
// state splits into two groups of it: LuaJIT's own times tell which state
// each group is.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/Iterations.h"
#include "bench/ThreadTime.h"
#include "scenario/vm/Executor.h"
#ifdef VELMARIN_HAVE_LUAJIT
#include "bench/peers/LuaJitInterpreter.h"
#endif
#include "tests/support/VmAssembler.h"
#include "tests/support/VmPrograms.h"

namespace {

constexpr std::int64_t kLoopCount = 100'000'000;
constexpr std::int64_t kFibResult = 832040;
constexpr double kFibCalls = 2692537;  // calls of fib made by fib(30)

// The sum 1 + 2 + ... + N, as the machine's wrapping int32 holds it.
std::int32_t loopSum32() {
    const std::uint64_t n = kLoopCount;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n * (n + 1) / 2));
}

const char* const kVmLoop = R"(
        PUSH_ZERO               ; s
        PUSH_I32 100000000      ; i
    loop:
        PICK 1
        PICK 1
        ADD_I32
        PUT 1                   ; s = s + i
        PUSH_I8 1
        SUB_I32                 ; i = i - 1
        DUP
        JUMP_IF_REL loop        ; while i ~= 0
        POP
        HALT
)";

// The same loop on locals of a frame, as a compiler that gives each variable
// a slot of its own writes it; Lua's while loop above is its twin.
const char* const kVmLocalLoop = R"(
        ENTER_FRAME
        PUSH_ZERO               ; local 1: s
        PUSH_I32 100000000      ; local 2: i
    loop:
        LOAD_LOCAL 1
        LOAD_LOCAL 2
        ADD_I32
        STORE_LOCAL 1           ; s = s + i
        LOAD_LOCAL 2
        PUSH_I8 1
        SUB_I32
        STORE_LOCAL 2           ; i = i - 1
        LOAD_LOCAL 2
        JUMP_IF_REL loop        ; while i ~= 0
        LOAD_LOCAL 1
        HALT
)";

const std::string kVmFib = velmarin::test::fibonacciProgram(30);

const char* const kLuaLoop = R"(
    local s, i = 0, 100000000
    while i ~= 0 do
        s = s + i
        i = i - 1
    end
    return s
)";

// Lua's own counting loop, for reference: one instruction fewer per iteration.
const char* const kLuaForLoop = R"(
    local s = 0
    for i = 1, 100000000 do
        s = s + i
    end
    return s
)";

const char* const kLuaFib = R"(
    local function fib(n)
        if n < 2 then return n end
        return fib(n - 1) + fib(n - 2)
    end
    return fib(30)
)";

void runVm(benchmark::State& state, std::string_view source, std::int64_t expected) {
    const std::vector<std::uint8_t> code = velmarin::test::assembleVm(source);
    auto types = std::make_shared<ystvm::TypeManager>();
    for (auto _ : state) {
        ystvm::Executor executor(nullptr, code.data(), static_cast<std::uint32_t>(code.size()), 0, types, nullptr);
        if (!executor.run() || executor.resultInt32() != expected) {
            state.SkipWithError("wrong result");
            return;
        }
    }
}

void runLua(benchmark::State& state, const char* source, std::int64_t expected) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> lua(luaL_newstate(), lua_close);
    if (luaL_loadstring(lua.get(), source) != LUA_OK) {
        state.SkipWithError("Lua chunk does not compile");
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(lua.get(), -1);
        if (lua_pcall(lua.get(), 0, 1, 0) != LUA_OK || lua_tointeger(lua.get(), -1) != expected) {
            state.SkipWithError("wrong result");
            return;
        }
        lua_pop(lua.get(), 1);
    }
}

#ifdef VELMARIN_HAVE_LUAJIT
void runLuaJit(benchmark::State& state, const char* source, std::int64_t expected) {
    std::string error;
    const auto luajit = velmarin::bench::LuaJitInterpreter::open(error);
    if (!luajit) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!luajit->load(source)) {
        state.SkipWithError("LuaJIT chunk does not compile");
        return;
    }
    for (auto _ : state) {
        std::int64_t result = 0;
        if (!luajit->run(result) || result != expected) {
            state.SkipWithError("wrong result");
            return;
        }
    }
}
#endif

#ifdef VELMARIN_HAVE_LUAJIT
// Rounds of `repeat` runs each, ours then LuaJIT's, for each benchmark
// iteration; the counters give the medians per loop or call (`perRun` of them
// in one run) of both sides in either state, and how many pairs fell in each.
void runPairs(benchmark::State& state, std::string_view vmSource, const char* luaSource, std::int64_t vmExpected,
              std::int64_t luaExpected, double perRun, int repeat) {
    std::string error;
    const auto luajit = velmarin::bench::LuaJitInterpreter::open(error);
    if (!luajit) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!luajit->load(luaSource)) {
        state.SkipWithError("LuaJIT chunk does not compile");
        return;
    }
    const std::vector<std::uint8_t> code = velmarin::test::assembleVm(vmSource);
    auto types = std::make_shared<ystvm::TypeManager>();
    std::vector<double> ours;
    std::vector<double> peer;
    for (auto _ : state) {
        double start = velmarin::bench::threadMicros();
        for (int i = 0; i < repeat; ++i) {
            ystvm::Executor executor(nullptr, code.data(), static_cast<std::uint32_t>(code.size()), 0, types,
                                     nullptr);
            if (!executor.run() || executor.resultInt32() != vmExpected) {
                state.SkipWithError("wrong result");
                return;
            }
        }
        ours.push_back((velmarin::bench::threadMicros() - start) * 1e3 / (perRun * repeat));
        start = velmarin::bench::threadMicros();
        for (int i = 0; i < repeat; ++i) {
            std::int64_t result = 0;
            if (!luajit->run(result) || result != luaExpected) {
                state.SkipWithError("wrong result");
                return;
            }
        }
        peer.push_back((velmarin::bench::threadMicros() - start) * 1e3 / (perRun * repeat));
    }
    const double fastest = *std::min_element(peer.begin(), peer.end());
    std::vector<double> fastOurs, fastPeer, slowOurs, slowPeer;
    for (std::size_t i = 0; i < peer.size(); ++i) {
        const bool fast = peer[i] <= fastest * 1.15;
        (fast ? fastOurs : slowOurs).push_back(ours[i]);
        (fast ? fastPeer : slowPeer).push_back(peer[i]);
    }
    const auto report = [&](const char* name, const std::vector<double>& o, const std::vector<double>& p) {
        const double mo = velmarin::bench::median(o);
        const double mp = velmarin::bench::median(p);
        state.counters[std::string(name) + "_pairs"] = static_cast<double>(o.size());
        state.counters[std::string(name) + "_ours_ns"] = mo;
        state.counters[std::string(name) + "_luajit_ns"] = mp;
        state.counters[std::string(name) + "_ratio"] = mp > 0 ? mo / mp : 0.0;
    };
    report("fast", fastOurs, fastPeer);
    report("slow", slowOurs, slowPeer);
}
#endif

void perLoop(benchmark::State& state) {
    state.counters["per_loop"] = benchmark::Counter(static_cast<double>(kLoopCount) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void perCall(benchmark::State& state) {
    state.counters["per_call"] =
        benchmark::Counter(kFibCalls * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VmIntegerLoop(benchmark::State& state) {
    runVm(state, kVmLoop, loopSum32());
    perLoop(state);
}

void BM_VmLocalLoop(benchmark::State& state) {
    runVm(state, kVmLocalLoop, loopSum32());
    perLoop(state);
}

void BM_LuaIntegerLoop(benchmark::State& state) {
    runLua(state, kLuaLoop, kLoopCount * (kLoopCount + 1) / 2);
    perLoop(state);
}

void BM_LuaForLoop(benchmark::State& state) {
    runLua(state, kLuaForLoop, kLoopCount * (kLoopCount + 1) / 2);
    perLoop(state);
}

#ifdef VELMARIN_HAVE_LUAJIT
// LuaJIT's numbers are doubles, exact for these sums.
void BM_LuaJitIntegerLoop(benchmark::State& state) {
    runLuaJit(state, kLuaLoop, kLoopCount * (kLoopCount + 1) / 2);
    perLoop(state);
}

void BM_LuaJitForLoop(benchmark::State& state) {
    runLuaJit(state, kLuaForLoop, kLoopCount * (kLoopCount + 1) / 2);
    perLoop(state);
}

void BM_LuaJitFib30(benchmark::State& state) {
    runLuaJit(state, kLuaFib, kFibResult);
    perCall(state);
}

// A tenth of a second or so a round for each side.
void BM_PairsIntegerLoop(benchmark::State& state) {
    runPairs(state, kVmLoop, kLuaLoop, loopSum32(), kLoopCount * (kLoopCount + 1) / 2, kLoopCount, 1);
}

void BM_PairsLocalLoop(benchmark::State& state) {
    runPairs(state, kVmLocalLoop, kLuaLoop, loopSum32(), kLoopCount * (kLoopCount + 1) / 2, kLoopCount, 1);
}

void BM_PairsFib30(benchmark::State& state) {
    runPairs(state, kVmFib, kLuaFib, kFibResult, kFibResult, kFibCalls, 4);
}
#endif

void BM_VmFib30(benchmark::State& state) {
    runVm(state, kVmFib, kFibResult);
    perCall(state);
}

void BM_LuaFib30(benchmark::State& state) {
    runLua(state, kLuaFib, kFibResult);
    perCall(state);
}

}  // namespace

// Lua's while loop is the twin of both of the machine's loops.
BENCHMARK(BM_VmIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmLocalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaForLoop)->Unit(benchmark::kMillisecond);
#ifdef VELMARIN_HAVE_LUAJIT
BENCHMARK(BM_LuaJitIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaJitForLoop)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_VmFib30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaFib30)->Unit(benchmark::kMillisecond);
#ifdef VELMARIN_HAVE_LUAJIT
BENCHMARK(BM_LuaJitFib30)->Unit(benchmark::kMillisecond);
// Run alone, with --benchmark_filter=Pairs, for the two states side by side.
BENCHMARK(BM_PairsIntegerLoop)->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(60));
BENCHMARK(BM_PairsLocalLoop)->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(60));
BENCHMARK(BM_PairsFib30)->Unit(benchmark::kMillisecond)->Iterations(velmarin::bench::iterations(100));
#endif
