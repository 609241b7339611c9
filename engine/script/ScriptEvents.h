// Clearing script-visible events from C++ by name (the script utility library's ClearEvents and
// ClearAllEvents): the events are those bound for the object's class and its bound bases. Scripts
// add and remove listeners as `obj.Name:AddListener(fn)`, `obj.Name:RemoveListener(fn)` and
// `obj.Name:RemoveAllListeners()` (the last removes the listeners scripts added). Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine {
class Object;
struct TypeInfo;
} // namespace engine

namespace engine::script {

// Removes every listener of the event (script and C++ ones), static events of the class included.
// False when the object's class has no bound event of that name.
bool ClearEvent(lua_State* L, Object& object, std::string_view eventName);
// Clears every bound event of the object's class, static ones included; returns how many it cleared.
int ClearAllEvents(lua_State* L, Object& object);
// The bound event names of a type (its own and its bound bases').
std::vector<std::string> EventNames(lua_State* L, const TypeInfo& type);

} // namespace engine::script
