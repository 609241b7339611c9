// Internal to the script layer: the per-state record shared by a LuaState and every reference it
// handed out (the references see through it whether the state is still open), the registry keys
// the layer keeps its tables under, and the protected-call helpers. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/script/Bindings.h"
#include "engine/script/ScriptError.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace engine::script {

class ScriptLoader;

namespace detail {

struct RefSlot;

// One Lua listener added to an event from a script, so that RemoveListener(fn) can find it again.
struct Subscription {
    const void* event;               // the Event<...> object
    int id;                          // its listener id
    std::weak_ptr<RefSlot> listener; // expires when the event drops the listener
    HandleBase owner;                // the object carrying the event (none for static events)
    bool isStatic;
};

struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr; // null once closed
    int liveRefs = 0;
    int depth = 0;                // protected calls from C++ now running (CallScope)
    double watchdogSeconds = 0;   // Sandbox.h: 0 when no watchdog is set
    double watchdogDeadline = 0;  // steady-clock seconds by which the outermost call must return
    bool watchdogTripped = false; // the outermost call ran past its deadline
    lua_State* closing = nullptr; // closed while Lua ran: lua_close waits for depth 0
    bool nativeIndex = false;     // class metatables hold the interpreter's __index (NativeIndex.h)
    ScriptLoader* loader = nullptr;
    std::vector<std::shared_ptr<const Bindings>> bindings;
    // Bound classes by type: the first binding, then extensions declared by later installs.
    std::unordered_map<const TypeInfo*, std::vector<const ClassInfo*>> classesByType;
    // Classes made on first push for object types that have no binding of their own: their
    // reflected fields over the members of the nearest bound base.
    std::vector<std::unique_ptr<ClassInfo>> implicitClasses;
    std::vector<Subscription> subscriptions;

    // Marks the state closed (references read invalid from now on) and closes it now, or when the
    // outermost running call returns.
    void Close();
    void FinishClose();
};

// The record of an open state (set by LuaState when it opens the state).
StateCore& CoreOf(lua_State* L);
void SetCore(lua_State* L, StateCore* core);

struct RefSlot {
    std::shared_ptr<StateCore> core;
    int ref = -1;
    RefSlot(std::shared_ptr<StateCore> c, int r) : core(std::move(c)), ref(r) { ++core->liveRefs; }
    ~RefSlot();
    RefSlot(const RefSlot&) = delete;
    RefSlot& operator=(const RefSlot&) = delete;
};

// Registry keys (light userdata addresses).
extern const char kObjectCacheKey; // weak-valued table: instance id -> object userdata
extern const char kEventMetaKey;   // metatable of event proxies
extern const char kSupportKey;     // the support functions (index/newindex factories)
extern const char kClassKey;       // in class metatables and class tables' metatables: ClassInfo*

// Protected calls: PushHandler pushes the message handler (which turns any error object into
// {message, traceback}); TakeError pops the error a failed call left on the stack.
void PushHandler(lua_State* L);
ScriptError TakeError(lua_State* L);
// Calls the function below nargs arguments at the top, with the handler inserted under it; leaves
// nresults values on success, nothing on failure.
ScriptResult ProtectedCall(lua_State* L, int nargs, int nresults);
// The error of a call refused because calls from C++ nest deeper than kMaxCallDepth (Sandbox.h).
ScriptError CallTooDeep();

// A readable text for any Lua value, never raising a Lua error for the value's sake: strings and
// numbers as they are, engine objects as "Name (Type)" or "null", others through a protected
// __tostring, else "(a table value)" and the like. PushDescription leaves it on the stack.
void PushDescription(lua_State* L, int index);
std::string DescribeValue(lua_State* L, int index);
// The type of a value as error messages name it: the class of engine objects and value types.
std::string TypeNameOf(lua_State* L, int index);

// Raises a Lua error with the location of the Lua code at `level` and the message. Call it only
// with no C++ object alive in the calling frame.
[[noreturn]] void RaiseError(lua_State* L, int level, const char* message);

} // namespace detail
} // namespace engine::script
