// Internal to the script layer: building the Lua tables of a Bindings in a state (class tables in
// their namespaces, instance metatables, member tables flattened along the bound bases), and the
// support functions those tables use. Runs inside a protected call; main thread.
#pragma once

struct lua_State;

namespace engine {
struct TypeInfo;
}

namespace engine::script {
class Bindings;
}

namespace engine::script::detail {

struct StateCore;

// Loads the support functions into the registry (once per state).
void OpenSupport(lua_State* L);
// Installs every class of the bindings; classes of earlier installs serve as bases.
void InstallBindings(lua_State* L, StateCore& core, const Bindings& bindings);
// Makes the metatable of an object type that has no binding of its own (no class table).
void InstallImplicitClass(lua_State* L, const TypeInfo& type);
// Gives every instance metatable the native __index (the interpreter runs) or the Lua one.
void SelectIndexes(lua_State* L, bool native);

} // namespace engine::script::detail
