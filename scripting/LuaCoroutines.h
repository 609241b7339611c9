// The script coroutine functions, as globals of the Lua state, hosted by the Lua manager's component
// (every wait is one of its routines, so deactivating or destroying it stops them):
//
//   WaitForSeconds(s)      inside a coroutine: resumes it after s seconds of scaled time
//   WaitForFixedUpdate()   ... after the next fixed step
//   WaitForEndOfFrame()    ... at the end of this frame
//   Yield([x])             ... next frame; Yield(co) when the coroutine co has ended; Yield(r) when
//                          the routine r of WrapLuaCoroutine has ended
//   StopCoroutine(x)       stops the coroutine (or wrapped routine) x: it is never resumed again
//   StopAllCoroutine()     stops every coroutine and wrapped routine of the host
//   WrapLuaCoroutine(f)    runs f() now and then once per frame while it returns true; returns a
//                          routine value for Yield and StopCoroutine
//
// A coroutine that yields with plain coroutine.yield() while the host resumes it goes on next frame.
// An error inside a resumed coroutine is logged as a script exception with its traceback and ends
// that coroutine. Owned by the Lua manager; main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/script/LuaRef.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

struct lua_State;

namespace engine {
class Component;
}

namespace shell {

class LuaCoroutines {
public:
    explicit LuaCoroutines(engine::Component& host);
    ~LuaCoroutines();
    LuaCoroutines(const LuaCoroutines&) = delete;
    LuaCoroutines& operator=(const LuaCoroutines&) = delete;

    // Sets the seven globals in the state (their upvalue points at this object, which must outlive
    // the state's use of them: the manager stops and drops it before closing the state).
    void Register(lua_State* L);
    // Stops every routine started for the state and releases the coroutines held.
    void StopAll();
    // True while the host is resuming a coroutine (Lua code is running).
    bool IsResuming() const { return m_resuming > 0; }
    // Coroutines waiting to be resumed and wrapped routines running (tests).
    size_t WaitingCount() const { return m_waiting.size(); }
    size_t WrappedCount() const;

private:
    struct Waiting {
        engine::script::LuaRef thread;
        engine::RoutineHandle routine;
        uint64_t generation = 0;
    };

    static int WaitForSecondsFn(lua_State* L);
    static int WaitForFixedUpdateFn(lua_State* L);
    static int WaitForEndOfFrameFn(lua_State* L);
    static int YieldFn(lua_State* L);
    static int StopCoroutineFn(lua_State* L);
    static int StopAllCoroutineFn(lua_State* L);
    static int WrapLuaCoroutineFn(lua_State* L);
    // Schedules the resumption of the calling coroutine after the wait; false with the message in
    // error (outside a coroutine, or when the host cannot run routines).
    static bool BeginWait(lua_State* L, const char* function, engine::Wait wait, char* error, size_t size);
    // Yields after a successful BeginWait, else raises its error (no C++ object may be alive here).
    static int YieldOrRaise(lua_State* L, bool scheduled, const char* error);

    // Starts the routine that resumes the coroutine after the wait; false with a reason on failure.
    bool Schedule(lua_State* co, engine::Wait wait, std::string& error);
    void Resume(lua_State* co, uint64_t generation);
    void Stop(lua_State* co);
    engine::Wait WaitUntilEnded(lua_State* co);
    bool IsWrappedRunning(uint64_t id);

    engine::Handle<engine::Component> m_host;
    std::unordered_map<lua_State*, Waiting> m_waiting;
    std::unordered_map<uint64_t, engine::RoutineHandle> m_wrapped;
    std::unordered_set<lua_State*> m_stopWhenYielding; // stopped while running
    uint64_t m_nextGeneration = 0;
    int m_resuming = 0;
};

} // namespace shell
