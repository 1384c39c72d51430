/*
 * Opens the LuaJIT library at run time, binds its entry points into a table of function pointers,
 * and keeps one Lua state with the compiler switched off. open() must succeed before anything else
 * is called. load() empties the stack and leaves the compiled chunk in slot 1; run() calls a copy
 * of that slot each time, so one chunk can run many times, and it trims the stack back to that
 * slot afterwards. The destructor closes the state before it unloads the library whose code does
 * the closing.
 */
#include "bench/peers/LuaJitInterpreter.h"

#include <dlfcn.h>

// Only LuaJIT's headers are on this file's include path.
#include <lua.hpp>

namespace velmarin::bench {

// Each pointer takes its type from LuaJIT's own declaration through decltype, so every bound
// symbol is called with its header's signature; all stay null until open() binds them.
struct LuaJitInterpreter::Api {
    decltype(&luaL_newstate) newState = nullptr;
    decltype(&lua_close) close = nullptr;
    decltype(&luaL_openlibs) openLibs = nullptr;
    decltype(&luaJIT_setmode) setMode = nullptr;
    decltype(&luaL_loadstring) loadString = nullptr;
    decltype(&lua_pushvalue) pushValue = nullptr;
    decltype(&lua_pcall) pcall = nullptr;
    decltype(&lua_isnumber) isNumber = nullptr;
    decltype(&lua_tonumber) toNumber = nullptr;
    decltype(&lua_settop) setTop = nullptr;
    decltype(&lua_gettop) getTop = nullptr;
    decltype(&lua_toboolean) toBoolean = nullptr;
};

namespace {

// Casts the dlsym result to the member's pointer type; false when the library has no such symbol.
template <class F>
bool bind(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

}  // namespace

std::unique_ptr<LuaJitInterpreter> LuaJitInterpreter::open(std::string& error) {
    std::unique_ptr<LuaJitInterpreter> peer(new LuaJitInterpreter);
    // RTLD_DEEPBIND: LuaJIT calls its own API through the symbol table, and
    // those calls must not reach Lua 5.4's functions of the same names.
    peer->library_ = dlopen(VELMARIN_LUAJIT_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    // On every early return the unique_ptr destroys the half-built peer; here library_ is null, so
    // the destructor closes nothing.
    if (!peer->library_) {
        error = dlerror();
        return nullptr;
    }
    peer->api_ = std::make_unique<Api>();
    Api& api = *peer->api_;
    void* lib = peer->library_;
    if (!bind(lib, "luaL_newstate", api.newState) || !bind(lib, "lua_close", api.close) ||
        !bind(lib, "luaL_openlibs", api.openLibs) || !bind(lib, "luaJIT_setmode", api.setMode) ||
        !bind(lib, "luaL_loadstring", api.loadString) || !bind(lib, "lua_pushvalue", api.pushValue) ||
        !bind(lib, "lua_pcall", api.pcall) || !bind(lib, "lua_isnumber", api.isNumber) ||
        !bind(lib, "lua_tonumber", api.toNumber) || !bind(lib, "lua_settop", api.setTop) ||
        !bind(lib, "lua_gettop", api.getTop) || !bind(lib, "lua_toboolean", api.toBoolean)) {
        error = "LuaJIT lacks an entry point";
        return nullptr;
    }
    // Past this point a failure leaves state_ set, so the destructor closes the state and then the
    // library.
    lua_State* L = api.newState();
    if (!L) {
        error = "LuaJIT cannot create a state";
        return nullptr;
    }
    peer->state_ = L;
    api.openLibs(L);
    // The interpreter alone: the compiler off for the whole state, and checked
    // off from inside, so the peer cannot silently be the compiled code.
    if (!api.setMode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF) ||
        api.loadString(L, "return (jit.status())") != 0 || api.pcall(L, 0, 1, 0) != 0 || api.toBoolean(L, -1)) {
        error = "LuaJIT's compiler cannot be switched off";
        return nullptr;
    }
    // Drops the flag the check left on the stack.
    api.setTop(L, 0);
    return peer;
}

LuaJitInterpreter::~LuaJitInterpreter() {
    if (state_) api_->close(static_cast<lua_State*>(state_));
    if (library_) dlclose(library_);
}

// Emptying the stack puts the chunk at index 1, the slot run() calls; a chunk that does not
// compile leaves its error message there instead, and run() then fails on it.
bool LuaJitInterpreter::load(const char* source) {
    auto* L = static_cast<lua_State*>(state_);
    api_->setTop(L, 0);
    return api_->loadString(L, source) == 0;
}

bool LuaJitInterpreter::run(std::int64_t& result) {
    auto* L = static_cast<lua_State*>(state_);
    // pcall consumes the copy, so the chunk itself stays in slot 1 for the next call.
    api_->pushValue(L, 1);
    if (api_->pcall(L, 0, 1, 0) != 0 || !api_->isNumber(L, -1)) {
        // Drops the error or the non-number, leaving only the chunk.
        api_->setTop(L, 1);
        return false;
    }
    // lua_tonumber gives a double, and the cast truncates toward zero: 2.9 becomes 2.
    result = static_cast<std::int64_t>(api_->toNumber(L, -1));
    api_->setTop(L, 1);
    return true;
}

}  // namespace velmarin::bench
