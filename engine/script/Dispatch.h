// Internal to the script layer: the C functions that Install puts into class tables and
// metatables. Each reads its description (MethodInfo, PropertyInfo, FieldInfo, EventInfo, ClassInfo)
// from light-userdata upvalues, runs the C++ side under a catch, and raises the Lua error only after
// every C++ object of that side is gone. Main thread.
#pragma once

struct lua_State;

namespace engine {
struct FieldInfo;
struct TypeInfo;
} // namespace engine

namespace engine::script {
struct ClassInfo;
struct EventInfo;
struct PropertyInfo;
} // namespace engine::script

namespace engine::script::detail {

// upvalue 1: MethodInfo*. Methods, static methods, constructors (New) and binary operators.
int DispatchMethod(lua_State* L);
// The same for __unm (Lua passes the operand twice).
int DispatchUnary(lua_State* L);
// __call of a class table: drops the table, then dispatches the constructor.
int CallConstructor(lua_State* L);

// upvalue: PropertyInfo*.
int GetProperty(lua_State* L);
int SetProperty(lua_State* L);
// upvalues: FieldInfo*, TypeInfo* (the type declaring the field), ClassInfo*.
int GetReflected(lua_State* L);
int SetReflected(lua_State* L);
// upvalues: ClassInfo*, the setters (index) or getters (newindex) table of the class.
int IndexMissing(lua_State* L);
int NewIndexMissing(lua_State* L);

// What those closures run, for callers that hold the descriptions themselves (the interpreter's
// __index). Self at 1, the value at 2 when setting. The closures are called last (tail calls) by the
// __index and __newindex functions, so every error here is raised at level 1: the code that indexed.
int AccessProperty(lua_State* L, const PropertyInfo& p, bool set);
int AccessReflected(lua_State* L, const FieldInfo& f, const TypeInfo& owner, const ClassInfo& cls, bool set);
// The error for the key at 2 that the object at 1 lacks: destroyed object, write-only (reading) or
// read-only property (the key is in the table at index `others`), or no such member.
[[noreturn]] void RaiseMissingMember(lua_State* L, const ClassInfo& cls, int others, bool reading);
// upvalue: ClassInfo*.
int StaticIndexMissing(lua_State* L);
int ClassToString(lua_State* L);

// Object userdata.
int ObjectGc(lua_State* L);
int ObjectEq(lua_State* L);
int ObjectToString(lua_State* L);
// IsNull(value): nil or a destroyed object.
int IsNull(lua_State* L);

// upvalue: EventInfo*. Push an event proxy for an instance (self at 1) or a static event.
int GetEvent(lua_State* L);
// What GetEvent runs (errors at level 1).
int ReadEvent(lua_State* L, const EventInfo& info);
// Creates the proxies' metatable in the registry.
void OpenEvents(lua_State* L);

} // namespace engine::script::detail
