// Protected calls from the script host into Lua that surface failures as ScriptError (message and
// Lua traceback), for callers inside engine events, which log what escapes them. The arguments are
// pushed by a callback so that any marshalled type can be passed. Main thread.
#pragma once

#include <functional>
#include <string_view>

struct lua_State;

namespace engine::script {
class LuaRef;
class LuaState;
} // namespace engine::script

namespace shell {

// Pushes the arguments of a call and returns how many it pushed.
using PushArgs = std::function<int(lua_State* L)>;

// Calls fn(args...) and drops its results. Throws ScriptError when it raises an error or an argument
// cannot be pushed; does nothing when fn is not a valid reference into this open state.
void CallLua(engine::script::LuaState& state, const engine::script::LuaRef& fn, const PushArgs& args = {});

// Looks up self[name] (metatables included) and, when it is a function, calls it as a method with
// self first, then the arguments. Returns false when there is no such function (nothing is called).
// Throws ScriptError as CallLua.
bool CallLuaMethod(engine::script::LuaState& state, const engine::script::LuaRef& self, std::string_view name,
                   const PushArgs& args = {});

// Looks up table[name] (metatables included) and, when it is a function, calls it with the arguments
// alone and keeps its first result in result (when given). Returns false when there is no such
// function. Throws ScriptError as CallLua.
bool CallLuaField(engine::script::LuaState& state, const engine::script::LuaRef& table, std::string_view name,
                  const PushArgs& args = {}, engine::script::LuaRef* result = nullptr);

} // namespace shell
