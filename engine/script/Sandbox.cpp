// The cuts are made in the library tables themselves, so package.loaded sees the same reduced
// tables. The watchdog keeps its deadline in the state's record; CallScope arms it.
#include "engine/script/Sandbox.h"

#include "engine/script/NativeIndex.h"
#include "engine/script/StateCore.h"

#include <chrono>
#include <cmath>
#include <lua.hpp>

namespace engine::script::detail {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Removes every field of the global library table `library` except those named in keep.
void KeepOnly(lua_State* L, const char* library, std::initializer_list<const char*> keep) {
    lua_getfield(L, LUA_GLOBALSINDEX, library);
    lua_newtable(L); // the kept functions
    for (const char* name : keep) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_pushnil(L);
    while (lua_next(L, -3) != 0) { // clear the library table while walking it: set existing keys only
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, -5);
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);
    }
    lua_pop(L, 2);
}

void Remove(lua_State* L, const char* library, std::initializer_list<const char*> names) {
    lua_getfield(L, LUA_GLOBALSINDEX, library);
    for (const char* name : names) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// string.rep(s, n [, sep]) that refuses results past kMaxRepBytes instead of failing silently.
int CheckedRep(lua_State* L) {
    size_t length = 0, separator = 0;
    luaL_checklstring(L, 1, &length);
    lua_Number count = luaL_checknumber(L, 2);
    luaL_optlstring(L, 3, "", &separator);
    if (count != count)
        return luaL_argerror(L, 2, "the count is not a number");
    double bytes =
        count <= 0 ? 0 : std::floor(count) * double(length) + (std::floor(count) - 1) * double(separator);
    if (bytes > double(kMaxRepBytes))
        return luaL_error(L, "string.rep: the result would be %f bytes, more than the %d a string may have",
                          bytes, int(kMaxRepBytes));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

void WrapRep(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, CheckedRep, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
}

void WatchdogHook(lua_State* L, lua_Debug*) {
    StateCore& core = CoreOf(L);
    if (core.depth == 0 || core.watchdogSeconds <= 0 || SteadySeconds() < core.watchdogDeadline)
        return;
    core.watchdogTripped = true;
    lua_Debug ar;
    const char* chunk = lua_getstack(L, 0, &ar) && lua_getinfo(L, "S", &ar) ? ar.short_src : "?";
    luaL_error(L, "the script call did not return within %f seconds (stopped in %s)", core.watchdogSeconds,
               chunk);
}

// A library function that calls Lua functions from C (gsub's replacement function, sort's comparator,
// a coroutine resumed from inside another): Lua code recursing through it grows the C stack, which
// LuaJIT does not bound, so the nesting counts as a call from the host. Upvalues: the function, its name.
int GuardedNative(lua_State* L) {
    StateCore& core = CoreOf(L);
    if (core.depth >= kMaxCallDepth)
        return luaL_error(L, "%s calls back into scripts nested more than %d deep",
                          lua_tostring(L, lua_upvalueindex(2)), kMaxCallDepth);
    struct Level {
        int& depth;
        ~Level() { --depth; } // also when a Lua error unwinds through this frame
    } level{++core.depth};
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // coroutine.resume hands a coroutine's error back as false: a watchdog stop goes on up.
    if (core.watchdogTripped && lua_type(L, 1) == LUA_TBOOLEAN && !lua_toboolean(L, 1)) {
        lua_pushvalue(L, 2);
        lua_error(L);
    }
    return lua_gettop(L);
}

// library: a global library table, or null for a global function.
void Guard(lua_State* L, const char* library, const char* name) {
    if (library)
        lua_getfield(L, LUA_GLOBALSINDEX, library);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_getfield(L, -1, name);
    if (library)
        lua_pushfstring(L, "%s.%s", library, name);
    else
        lua_pushstring(L, name);
    lua_pushcclosure(L, GuardedNative, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// coroutine.wrap whose functions resume under the guard.
int GuardedWrap(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    lua_pushliteral(L, "a coroutine.wrap function");
    lua_pushcclosure(L, GuardedNative, 2);
    return 1;
}

// jit.on and jit.off (upvalue: the library's function); the class metatables follow the compiler.
int FollowedJitSwitch(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    FollowJitState(L);
    return 0;
}

// jit.on while the watchdog is on would let a loop run as machine code, which no hook interrupts.
int GuardedJitOn(lua_State* L) {
    if (CoreOf(L).watchdogSeconds > 0)
        return luaL_error(L,
                          "jit.on: the JIT compiler stays off while calls are timed (the script watchdog)");
    return FollowedJitSwitch(L);
}

} // namespace

void RestrictLibraries(lua_State* L) {
    KeepOnly(L, "debug", {"traceback", "getinfo"});
    Remove(L, "os", {"execute", "exit"});
    Remove(L, "io", {"popen"});
    WrapRep(L);
    // pcall and xpcall under the guard: nested they grow the C stack too, and a watchdog stop passes
    // through them (a script cannot catch its way past the limit).
    Guard(L, nullptr, "pcall");
    Guard(L, nullptr, "xpcall");
    Guard(L, "string", "gsub");
    Guard(L, "table", "sort");
    Guard(L, "coroutine", "resume");
    lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
    lua_getfield(L, -1, "wrap");
    lua_pushcclosure(L, GuardedWrap, 1);
    lua_setfield(L, -2, "wrap");
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, "jit");
    lua_getfield(L, -1, "on");
    lua_pushcclosure(L, GuardedJitOn, 1);
    lua_setfield(L, -2, "on");
    lua_getfield(L, -1, "off");
    lua_pushcclosure(L, FollowedJitSwitch, 1);
    lua_setfield(L, -2, "off");
    lua_pop(L, 1);
}

void SetWatchdog(lua_State* L, double seconds) {
    StateCore& core = CoreOf(L);
    core.watchdogSeconds = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    if (core.watchdogSeconds > 0) {
        // LuaJIT calls hooks only in interpreted code: compiled traces go, and no new ones are made.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_sethook(L, WatchdogHook, LUA_MASKCOUNT, kWatchdogInstructions);
    } else
        lua_sethook(L, nullptr, 0, 0);
    FollowJitState(L);
    ArmWatchdog(core);
}

void ArmWatchdog(StateCore& core) {
    if (core.watchdogSeconds > 0)
        core.watchdogDeadline = SteadySeconds() + core.watchdogSeconds;
    core.watchdogTripped = false;
}

} // namespace engine::script::detail
