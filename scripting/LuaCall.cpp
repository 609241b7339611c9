// Protected calls into Lua for the script host.
#include "scripting/LuaCall.h"

#include "engine/script/LuaRef.h"
#include "engine/script/LuaState.h"
#include "engine/script/StackCheck.h"

#include <lua.hpp>

namespace shell {

namespace {

// Pushes the arguments, restoring the stack to `top` if pushing fails.
int PushArguments(lua_State* L, int top, const PushArgs& args) {
    if (!args)
        return 0;
    try {
        return args(L);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

// Runs inside the protected call: [self, name, args...] -> calls self[name](self, args...) and
// returns whether there was such a function.
int InvokeByName(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (!lua_isfunction(L, -1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_replace(L, 2); // [self, fn, args...]
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_replace(L, 1);
    lua_replace(L, 2); // [fn, self, args...]
    lua_call(L, lua_gettop(L) - 1, 0);
    lua_pushboolean(L, 1);
    return 1;
}

// [table, name, args...] -> calls table[name](args...); returns whether there was such a function and
// its first result.
int InvokeField(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (!lua_isfunction(L, -1)) {
        lua_pushboolean(L, 0);
        lua_pushnil(L);
        return 2;
    }
    lua_replace(L, 2); // [table, fn, args...]
    lua_remove(L, 1);  // [fn, args...]
    lua_call(L, lua_gettop(L) - 1, 1);
    lua_pushboolean(L, 1);
    lua_insert(L, -2);
    return 2;
}

bool Usable(engine::script::LuaState& state, const engine::script::LuaRef& ref) {
    return state.IsOpen() && ref.IsValid() && ref.State() == state.L();
}

} // namespace

void CallLua(engine::script::LuaState& state, const engine::script::LuaRef& fn, const PushArgs& args) {
    if (!Usable(state, fn))
        return;
    lua_State* L = state.L();
    SHELL_LUA_STACK(L, 0);
    int top = lua_gettop(L);
    fn.Push(L);
    int count = PushArguments(L, top, args);
    state.Call(count, 0).ThrowIfError();
}

bool CallLuaMethod(engine::script::LuaState& state, const engine::script::LuaRef& self, std::string_view name,
                   const PushArgs& args) {
    if (!Usable(state, self))
        return false;
    lua_State* L = state.L();
    SHELL_LUA_STACK(L, 0);
    int top = lua_gettop(L);
    lua_pushcfunction(L, InvokeByName);
    self.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    int count = PushArguments(L, top, args);
    state.Call(count + 2, 1).ThrowIfError();
    bool found = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return found;
}

bool CallLuaField(engine::script::LuaState& state, const engine::script::LuaRef& table, std::string_view name,
                  const PushArgs& args, engine::script::LuaRef* result) {
    if (!Usable(state, table))
        return false;
    lua_State* L = state.L();
    SHELL_LUA_STACK(L, 0);
    int top = lua_gettop(L);
    lua_pushcfunction(L, InvokeField);
    table.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    int count = PushArguments(L, top, args);
    state.Call(count + 2, 2).ThrowIfError();
    bool found = lua_toboolean(L, -2) != 0;
    if (result)
        *result = engine::script::LuaRef::FromStack(L, -1);
    lua_pop(L, 2);
    return found;
}

} // namespace shell
