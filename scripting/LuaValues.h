// C++ values held in std::any as Lua sees them: the object arrays of LuaManager.CallFunction and the
// payloads of by-name engine messages that the bridge components forward (contacts, colliders,
// render images, numbers, strings). Also makes std::any a marshalled type of the binding layer.
// Stateless; main thread.
#pragma once

#include "engine/script/Marshal.h"

#include <any>
#include <string>

namespace shell {

// Pushes the value: nothing as nil; bool; integers and floating-point numbers as numbers; strings;
// engine objects (pointers and handles) as their userdata; a LuaRef as its value; 2D and 3D contacts
// as tables {collider, otherCollider | thisCollider, rigidbody, otherRigidbody, gameObject,
// contacts = {{point, normal, separation}}}; arrays of 2D colliders, scene objects or objects as Lua
// arrays. Other types raise ScriptError naming the type.
void PushAny(lua_State* L, const std::any& value);
// Pushes the payload as the arguments of an event function and returns how many it pushed: a render
// image pair is two arguments (source, destination), nothing is none, anything else one.
int PushPayload(lua_State* L, const std::any& payload);
// Reads a Lua value: nil as nothing, booleans, numbers as double, strings as std::string, live
// engine objects as engine::Object*, anything else (tables, functions, value types, threads,
// destroyed objects) as an engine::script::LuaRef to the value itself.
std::any ToAny(lua_State* L, int index);

} // namespace shell

namespace engine::script {

template <> struct Marshal<std::any> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) != LUA_TNONE; }
    static std::any To(lua_State* L, int i) { return shell::ToAny(L, i); }
    static void Push(lua_State* L, const std::any& v) { shell::PushAny(L, v); }
    static std::string Name() { return "any"; }
};

} // namespace engine::script
