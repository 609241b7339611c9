// Internal to the script layer: the instance __index while the interpreter runs (the Lua one of
// Install.cpp suits compiled code, whose traces fold its lookups): a C closure owning a per-class
// table of members by interned name, which runs getters in place in one call. The metatables hold
// the one that suits the JIT compiler's state. Main thread.
#pragma once

struct lua_State;

namespace engine::script {
struct ClassInfo;
}

namespace engine::script::detail {

// Pushes a native __index for the class over its flattened member tables (methods, getters and
// setters at those stack indices). Throws std::logic_error for a getter it cannot run.
void PushNativeIndex(lua_State* L, const ClassInfo& cls, int methods, int getters, int setters);

// Reads whether the JIT compiler is on (with the jit.status saved by SaveJitStatus) and gives every
// class metatable the __index that suits it. Call after anything that may turn the compiler on or off.
void FollowJitState(lua_State* L);
// Keeps the library's jit.status where scripts cannot replace it (once, before scripts run).
void SaveJitStatus(lua_State* L);

} // namespace engine::script::detail
