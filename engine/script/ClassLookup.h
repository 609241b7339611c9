// Finding a bound class by its full name as scripts write it ("PoolManager", "Shell.Util",
// "Engine.UI.Image"): the class table that the installed bindings built, never any other table.
// Main thread.
#pragma once

#include <string_view>

struct lua_State;

namespace engine::script {

// Pushes the class table at the dotted name (read raw from the globals) and returns true, or pushes
// nil and returns false when the name leads to no bound class (a namespace table, a plain table).
bool PushClassTable(lua_State* L, std::string_view fullName);

} // namespace engine::script
