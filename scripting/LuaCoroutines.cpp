// The script coroutine functions: each wait is a step routine of the host component that resumes the
// coroutine once the wait is over. Errors are raised to Lua only from frames that hold no C++ object.
#include "scripting/LuaCoroutines.h"

#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptError.h"

#include <cstdio>
#include <lua.hpp>
#include <string>

namespace shell {

namespace {

// Lets Lua coroutines wait on engine time by pairing a suspended coroutine with a routine of the
// host component. A wait function goes through BeginWait to Schedule, which records the coroutine
// in m_waiting under a new generation and starts the routine; the function then yields. When the
// wait is over the routine calls Resume, which continues the coroutine and drops its entry unless
// another wait was scheduled meanwhile. Wrapped functions take a separate path: they are called
// through CallStep frame by frame and tracked by routine id in m_wrapped.
constexpr size_t kErrorSize = 256;

// Works only inside the closures made by Register, which store this object as their first upvalue.
LuaCoroutines* Self(lua_State* L) {
    return static_cast<LuaCoroutines*>(lua_touserdata(L, lua_upvalueindex(1)));
}

bool IsMainThread(lua_State* L) {
    bool main = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    return main;
}

// A coroutine that has run to its end (or died with an error); one not yet started holds its function.
bool HasEnded(lua_State* co) {
    int status = lua_status(co);
    if (status == LUA_YIELD)
        return false;
    if (status != 0)
        return true;
    lua_Debug ar;
    // Status 0 also covers a coroutine that is running or is itself resuming another one; both
    // still have an active call frame.
    if (lua_getstack(co, 0, &ar) > 0)
        return false;
    // With no frame left, an unstarted coroutine still has its function on the stack, while a
    // finished one is empty once its results were taken.
    return lua_gettop(co) == 0;
}

// The message handler of wrapped-routine calls: the message followed by the traceback.
int AddTraceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    // Level 1 leaves this handler out of the traceback. It must run as the handler, because the
    // failing frames are gone once lua_pcall returns.
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    return 1;
}

// Undoes the joining done by AddTraceback: "a.lua:3: bad\nstack traceback:\n..." becomes the
// message "a.lua:3: bad" and a traceback that starts at "stack traceback:". Text without that
// marker is all message.
engine::script::ScriptError SplitError(std::string text) {
    size_t at = text.find("\nstack traceback:");
    if (at == std::string::npos)
        return engine::script::ScriptError(std::move(text));
    return engine::script::ScriptError(text.substr(0, at), text.substr(at + 1));
}

// Calls fn() on L; true when it returned true. Errors are logged with the traceback.
bool CallStep(lua_State* L, const engine::script::LuaRef& fn) {
    if (!fn.IsValid())
        return false;
    int top = lua_gettop(L);
    lua_pushcfunction(L, AddTraceback);
    fn.Push(L);
    bool again = false;
    // The handler sits just above the old top: with top 2 it is at 3 and the function at 4, where
    // the result or error then lands. The lua_settop below removes both.
    if (lua_pcall(L, 0, 1, top + 1) != 0) {
        const char* text = lua_tostring(L, -1);
        SplitError(text ? text : "(error object is not a string)").Log();
    } else {
        // Lua truth applies: everything but nil and false asks for another call, so returning 0
        // does too.
        again = lua_toboolean(L, -1) != 0;
    }
    lua_settop(L, top);
    return again;
}

// Carries the id in the pointer value itself, so id 7 travels through Lua as address 7 and
// RoutineId reads 7 back. It must not be dereferenced.
void* RoutineKey(uint64_t id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
uint64_t RoutineId(lua_State* L, int index) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, index)));
}

} // namespace

LuaCoroutines::LuaCoroutines(engine::Component& host) : m_host(&host) {}

// The routines started by Schedule capture this object, so they have to be stopped before it goes
// away.
LuaCoroutines::~LuaCoroutines() {
    StopAll();
}

void LuaCoroutines::Register(lua_State* L) {
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"WaitForSeconds", WaitForSecondsFn},       {"WaitForFixedUpdate", WaitForFixedUpdateFn},
        {"WaitForEndOfFrame", WaitForEndOfFrameFn}, {"Yield", YieldFn},
        {"StopCoroutine", StopCoroutineFn},         {"StopAllCoroutine", StopAllCoroutineFn},
        {"WrapLuaCoroutine", WrapLuaCoroutineFn},
    };
    for (auto& [name, fn] : functions) {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, fn, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
}

void LuaCoroutines::StopAll() {
    // This stops every routine of the host, not just those started here. Without a host or a
    // current world that step is skipped, yet the maps are still cleared.
    if (engine::Component* host = m_host.Get(); host && engine::World::CurrentOrNull())
        engine::StopAllRoutines(*host);
    m_waiting.clear();
    m_wrapped.clear();
}

size_t LuaCoroutines::WrappedCount() const {
    size_t running = 0;
    // Wrapped routines that ended by themselves stay in the map until Yield or a stop call removes
    // them, so the map's size would count too many.
    for (auto& [id, routine] : m_wrapped)
        running += routine.IsRunning() ? 1 : 0;
    return running;
}

bool LuaCoroutines::Schedule(lua_State* co, engine::Wait wait, std::string& error) {
    if (m_stopWhenYielding.erase(co) > 0)
        return true; // stopped while it ran: it stays suspended and is never resumed
    engine::Component* host = m_host.Get();
    if (!host) {
        error = "the Lua manager is gone";
        return false;
    }
    Waiting& waiting = m_waiting[co];
    // The reference keeps the coroutine from being collected while it is suspended and perhaps no
    // script variable holds it. A later wait reuses it if the entry still exists.
    if (!waiting.thread.IsValid()) {
        lua_pushthread(co);
        waiting.thread = engine::script::LuaRef::FromStack(co, -1);
        lua_pop(co, 1);
    }
    // Makes any earlier wait of this coroutine stale: if it waited under generation 4 and now gets
    // 5, a late Resume with 4 returns without touching it.
    uint64_t generation = ++m_nextGeneration;
    waiting.generation = generation;
    // When Resume is running the coroutine, its old routine is the one executing now; that one
    // ends by itself after Resume returns, so it is not stopped from within.
    if (waiting.routine.IsRunning() && !(waiting.routine == engine::CurrentRoutine()))
        engine::StopRoutine(waiting.routine);
    bool first = true;
    engine::RoutineHandle routine = engine::StartRoutine(
        *host, [this, co, generation, wait, first]() mutable -> std::optional<engine::Wait> {
            // The first step just hands the wait to the scheduler; the second, after the wait,
            // resumes the coroutine and ends the routine.
            if (first) {
                first = false;
                return wait;
            }
            Resume(co, generation);
            return std::nullopt;
        });
    auto it = m_waiting.find(co);
    // A routine that is not running right after its start means the host refused it. The entry
    // goes, so the coroutine does not count as waiting.
    if (!routine.IsRunning()) {
        if (it != m_waiting.end())
            m_waiting.erase(it);
        error = "the Lua manager cannot run routines (its object is inactive)";
        return false;
    }
    if (it != m_waiting.end())
        it->second.routine = routine;
    return true;
}

void LuaCoroutines::Resume(lua_State* co, uint64_t generation) {
    auto it = m_waiting.find(co);
    if (it == m_waiting.end() || it->second.generation != generation)
        return;
    // A coroutine can be continued by other Lua code during its wait; if it has since finished or
    // is running now, resuming it would be an error.
    if (!it->second.thread.IsValid() || lua_status(co) != LUA_YIELD) {
        m_waiting.erase(it);
        return;
    }
    // An outermost call from the host: counted for the re-entry limit and timed by the watchdog.
    engine::script::detail::CallScope scope(co);
    ++m_resuming;
    int status = lua_resume(co, 0);
    --m_resuming;
    // The script may have scheduled, stopped or added coroutines, which can invalidate the old
    // iterator. A changed generation means a wait function was called during the resume.
    it = m_waiting.find(co);
    bool rescheduled = it != m_waiting.end() && it->second.generation != generation;
    if (status == LUA_YIELD) {
        lua_settop(co, 0);
        // An entry with the old generation means the coroutine yielded without a wait function; no
        // entry means it was stopped and stays suspended.
        if (it != m_waiting.end() && !rescheduled) {
            // Plain coroutine.yield(): the coroutine goes on next frame.
            std::string error;
            if (!Schedule(co, engine::NextFrame(), error))
                engine::Log::Error("Lua coroutine dropped: " + error + ".");
        }
        return;
    }
    if (status != 0) {
        const char* message = lua_tostring(co, -1);
        std::string text = message ? message : "(error object is not a string)";
        // A failed lua_resume does not unwind the coroutine's stack, so the traceback can still be
        // taken here. The message was copied first, as clearing the stack below frees its slot.
        luaL_traceback(co, co, nullptr, 0);
        const char* traceback = lua_tostring(co, -1);
        engine::script::ScriptError(std::move(text), traceback ? traceback : "").Log();
    }
    lua_settop(co, 0);
    if (it != m_waiting.end() && !rescheduled)
        m_waiting.erase(it);
}

// The coroutine itself stays suspended; dropping the entry releases the reference and leaves no
// routine to resume it. One that is not waiting is left as it is.
void LuaCoroutines::Stop(lua_State* co) {
    auto it = m_waiting.find(co);
    if (it != m_waiting.end()) {
        if (it->second.routine.IsRunning())
            engine::StopRoutine(it->second.routine);
        m_waiting.erase(it);
    }
}

bool LuaCoroutines::BeginWait(lua_State* L, const char* function, engine::Wait wait, char* error,
                              size_t size) {
    // The main thread cannot yield, so the wait is refused before anything is scheduled.
    if (IsMainThread(L)) {
        std::snprintf(error, size, "%s: call it inside a coroutine", function);
        return false;
    }
    std::string reason;
    if (!Self(L)->Schedule(L, std::move(wait), reason)) {
        std::snprintf(error, size, "%s: %s", function, reason.c_str());
        return false;
    }
    return true;
}

int LuaCoroutines::YieldOrRaise(lua_State* L, bool scheduled, const char* error) {
    // The text goes in as an argument, not as the format, so a percent sign in it stays literal.
    if (!scheduled)
        return luaL_error(L, "%s", error);
    return lua_yield(L, 0);
}

int LuaCoroutines::WaitForSecondsFn(lua_State* L) {
    // Checked first because a wrong argument raises at once, before a wait object exists.
    auto seconds = static_cast<float>(luaL_checknumber(L, 1));
    // A plain array, since the raise or yield below may leave this frame without running
    // destructors. At 256 bytes it holds 255 characters; longer messages are cut.
    char error[kErrorSize];
    bool scheduled = BeginWait(L, "WaitForSeconds", engine::WaitForSeconds(seconds), error, sizeof error);
    return YieldOrRaise(L, scheduled, error);
}

int LuaCoroutines::WaitForFixedUpdateFn(lua_State* L) {
    char error[kErrorSize];
    bool scheduled = BeginWait(L, "WaitForFixedUpdate", engine::WaitForFixedUpdate(), error, sizeof error);
    return YieldOrRaise(L, scheduled, error);
}

int LuaCoroutines::WaitForEndOfFrameFn(lua_State* L) {
    char error[kErrorSize];
    bool scheduled = BeginWait(L, "WaitForEndOfFrame", engine::WaitForEndOfFrame(), error, sizeof error);
    return YieldOrRaise(L, scheduled, error);
}

bool LuaCoroutines::IsWrappedRunning(uint64_t id) {
    auto it = m_wrapped.find(id);
    if (it == m_wrapped.end())
        return false;
    if (it->second.IsRunning())
        return true;
    // Finished routines are removed lazily, when someone asks about them.
    m_wrapped.erase(it);
    return false;
}

engine::Wait LuaCoroutines::WaitUntilEnded(lua_State* co) {
    lua_pushthread(co);
    engine::script::LuaRef keep = engine::script::LuaRef::FromStack(co, -1);
    lua_pop(co, 1);
    // The captured reference keeps co alive while its raw pointer is polled; should the reference
    // become invalid, the wait ends instead of reading co.
    return engine::WaitWhile([keep, co] { return keep.IsValid() && !HasEnded(co); });
}

int LuaCoroutines::YieldFn(lua_State* L) {
    LuaCoroutines* self = Self(L);
    char error[kErrorSize];
    bool scheduled = false;
    if (lua_type(L, 1) == LUA_TTHREAD) {
        lua_State* co = lua_tothread(L, 1);
        if (co == L)
            return luaL_error(L, "Yield: a coroutine cannot wait for itself");
        // Nothing to wait for, so the caller goes on in the same frame without yielding.
        if (HasEnded(co))
            return 0;
        scheduled = BeginWait(L, "Yield", self->WaitUntilEnded(co), error, sizeof error);
    } else if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        uint64_t id = RoutineId(L, 1);
        if (!self->IsWrappedRunning(id))
            return 0;
        scheduled =
            BeginWait(L, "Yield", engine::Wait{engine::WaitKind::Routine, 0, {}, id}, error, sizeof error);
    } else {
        // Any other argument, or none, waits one frame: Yield(5) waits one frame, not five.
        scheduled = BeginWait(L, "Yield", engine::NextFrame(), error, sizeof error);
    }
    return YieldOrRaise(L, scheduled, error);
}

int LuaCoroutines::StopCoroutineFn(lua_State* L) {
    LuaCoroutines* self = Self(L);
    if (lua_type(L, 1) == LUA_TTHREAD) {
        lua_State* co = lua_tothread(L, 1);
        self->Stop(co);
        // A coroutine cannot be suspended from here while it runs. The mark makes its next wait
        // call yield with no routine to resume it.
        if (co == L)
            self->m_stopWhenYielding.insert(co);
    } else if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        auto it = self->m_wrapped.find(RoutineId(L, 1));
        if (it != self->m_wrapped.end()) {
            if (it->second.IsRunning())
                engine::StopRoutine(it->second);
            self->m_wrapped.erase(it);
        }
    }
    return 0;
}

int LuaCoroutines::StopAllCoroutineFn(lua_State* L) {
    LuaCoroutines* self = Self(L);
    self->StopAll();
    // The caller is running and so is marked like a self-stopped coroutine; the main thread has no
    // yield to mark.
    if (!IsMainThread(L))
        self->m_stopWhenYielding.insert(L);
    return 0;
}

int LuaCoroutines::WrapLuaCoroutineFn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    LuaCoroutines* self = Self(L);
    uint64_t id = 0;
    bool failed = false;
    {
        // The enclosing block destroys the reference and the routine handle before luaL_error can
        // jump out of the function.
        engine::Component* host = self->m_host.Get();
        if (!host) {
            failed = true;
        } else {
            engine::script::LuaRef fn = engine::script::LuaRef::FromStack(L, 1);
            bool first = true;
            engine::RoutineHandle routine =
                engine::StartRoutine(*host, [fn, caller = L, first]() mutable -> std::optional<engine::Wait> {
                    // The first call is made while the caller is still executing, so it uses the
                    // caller's stack; later the caller may be suspended or gone, and the
                    // reference's own state is used.
                    lua_State* on = first ? caller : fn.State();
                    first = false;
                    if (on && CallStep(on, fn))
                        return engine::NextFrame();
                    return std::nullopt;
                });
            id = routine.Id();
            // A function that is done after its first call is not stored. Its id is still
            // returned, and Yield on it finds no entry and returns at once.
            if (routine.IsRunning())
                self->m_wrapped[id] = routine;
        }
    }
    if (failed)
        return luaL_error(L, "WrapLuaCoroutine: the Lua manager is gone");
    lua_pushlightuserdata(L, RoutineKey(id));
    return 1;
}

} // namespace shell
