// A scenario loop of 10^6 iterations stepped by the decoder (0x10 adds one to
// a game variable, 0x02 jumps back while it is below 10^6) next to Lua 5.4
// running the same loop with one call of a C function per iteration. The
// "per_iteration" counter gives the time of one iteration.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

// Both loops count to this value, and both benchmarks check their final value against it.
constexpr std::int32_t kIterations = 1'000'000;

const std::string kRef = "REF_PRESET 0\nPUSH_I8 0\nREF_MEMBER";

std::vector<std::uint8_t> loopScenario() {
    using velmarin::test::TypeNode;
    velmarin::test::CodeStream s;
    // Pushes the reference twice, loads the count through one, adds 1, and stores the sum through
    // the other.
    s.command(0x10).operand(5, kRef + "\n" + kRef + "\nLOAD_I32\nPUSH_I8 1\nADD_I32\nSTORE_I32").end();
    // Operand 0 is the test n < kIterations, and operand 1 is the jump back to code offset 0. Unit
    // 26 follows the command as the end of the code.
    s.command(0x02)
        .operand(0, kRef + "\nLOAD_I32\nPUSH_I32 " + std::to_string(kIterations) + "\nLT_I32")
        .operand(1, "PUSH_CODE 0")
        .end()
        .unit(26);
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code(s.bytes);
    return builder.build();
}

void BM_ScenarioLoop(benchmark::State& state) {
    // The scenario is built once, outside the timing.
    const auto sec = velmarin::test::scenarioInMemory(loopScenario());
    tov::VariableManager vars(*sec);
    tov::RandomGenerator random;
    tov::CalcCmdExecutor calc(vars, random);
    tov::DecoderCmdExecutor flow;
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(&vars, nullptr, sec.get(), timer);
    decoder.addExecutor(&calc);
    decoder.addExecutor(&flow);
    decoder.setContinuous(true);
    // A slice of about 2^30 ms, with continuous mode, lets one runSlice run far into the loop. The
    // while loop below still resumes it as long as the timer is left pending.
    decoder.setTimeSliceMs(1 << 30);
    std::int32_t n = 0;
    for (auto _ : state) {
        // Without this reset, the second run would start at 10^6 and stop after one pass.
        vars.resetGameVariables();
        decoder.start();
        while (timer->pending) {
            // Pending is cleared first, so the loop ends unless runSlice sets it again.
            timer->pending = nullptr;
            decoder.runSlice();
        }
        ystvm::RefTarget target{vars.gameVariables().get(), 0, vars.gameVariables()->type().get()};
        target.selectRecordMember(0);
        // Only the last iteration's count survives to be checked.
        n = target.int32Ptr().load();
    }
    if (n != kIterations) state.SkipWithError("wrong count");
    // The iteration-invariant rate is kIterations per benchmark iteration. Inverting it gives
    // seconds per loop step, so 5 ms per run reads as 5 ns.
    state.counters["per_iteration"] =
        benchmark::Counter(kIterations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScenarioLoop)->Unit(benchmark::kMillisecond);

int increment(lua_State* L) {
    // luaL_checkinteger raises a Lua error if the argument is not an integer.
    lua_pushinteger(L, luaL_checkinteger(L, 1) + 1);
    return 1;
}

void BM_LuaLoop(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "inc", increment);
    const std::string source = "local n = 0 while n < " + std::to_string(kIterations) + " do n = inc(n) end return n";
    luaL_loadstring(L, source.c_str());
    // luaL_ref pops the compiled chunk into the registry. lua_call consumes the function, so every
    // iteration pushes it again with lua_rawgeti.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_Integer n = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_call(L, 0, 1);
        n = lua_tointeger(L, -1);
        // Popping the result keeps the stack at the same depth across iterations.
        lua_pop(L, 1);
    }
    lua_close(L);
    if (n != kIterations) state.SkipWithError("wrong count");
    state.counters["per_iteration"] =
        benchmark::Counter(kIterations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

}  // namespace
