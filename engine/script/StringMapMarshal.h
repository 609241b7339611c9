// Text-to-text maps (engine::StringMap) as a marshalled type of the binding layer: a Lua table whose
// keys and values are strings, numbers or booleans (numbers as Lua writes them, booleans as "true"
// and "false") becomes a map; a map is pushed as a new table of strings. Main thread.
#pragma once

#include "engine/io/StringMap.h"
#include "engine/script/Marshal.h"
#include "engine/script/StackCheck.h"

#include <lua.hpp>
#include <string>

namespace engine::script {

// The value at index as map text; false for a value of another type. Leaves the stack as it was.
bool ScalarText(lua_State* L, int index, std::string& out);

template <> struct Marshal<StringMap> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static StringMap To(lua_State* L, int i);
    static void Push(lua_State* L, const StringMap& map);
    static std::string Name() { return "table<string, string>"; }
};

} // namespace engine::script
