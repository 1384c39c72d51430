#pragma once
// LuaJIT with its compiler switched off, as a peer for the scenario machine's
// benchmark. LuaJIT exports the same C names as the Lua 5.4 the benchmark
// also runs (lua_pcall, luaL_newstate, ...), so it cannot be linked next to
// it: it is opened at run time with its own symbols bound first, and reached
// through the few entry points below.

#include <cstdint>
#include <memory>
#include <string>

namespace velmarin::bench {

class LuaJitInterpreter {
public:
    // Null, with the reason in `error`, when the library cannot be opened or
    // its compiler cannot be switched off.
    static std::unique_ptr<LuaJitInterpreter> open(std::string& error);
    ~LuaJitInterpreter();
    LuaJitInterpreter(const LuaJitInterpreter&) = delete;
    LuaJitInterpreter& operator=(const LuaJitInterpreter&) = delete;

    // Compiles a chunk, which run() then calls; false when it does not compile.
    bool load(const char* source);
    // Calls the loaded chunk; false when it fails or returns no number. The
    // result is a Lua number, exact for integers up to 2^53.
    bool run(std::int64_t& result);

private:
    struct Api;
    LuaJitInterpreter() = default;

    void* library_ = nullptr;
    std::unique_ptr<Api> api_;
    void* state_ = nullptr;
};

}  // namespace velmarin::bench
