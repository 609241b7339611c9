// Calls from Lua into C++: overload choice by the Lua argument types, properties (declared and
// reflected), the errors for unknown members, dead objects and wrong arguments. Each entry point
// runs its C++ part in a separate function under a catch that copies the message into a plain
// buffer; the Lua error is raised afterwards, when no C++ object is left to skip. Main thread.
#include "engine/script/Dispatch.h"

#include "engine/core/FieldAccess.h"
#include "engine/core/Math.h"
#include "engine/script/Bindings.h"
#include "engine/script/Marshal.h"
#include "engine/script/StateCore.h"

#include <cstring>
#include <lua.hpp>

namespace engine::script::detail {

namespace {

// Runs C++ members for Lua in two layers. The Run functions do the work and return the number of
// Lua results, or -1 with the error text in a buffer of this size that their caller owns. Method,
// AccessProperty and AccessReflected own that buffer and turn a -1 into the Lua error. The C
// functions at the end fetch their descriptions from upvalues and enter this path, while those for
// missing members build their message on the Lua stack and raise it through RaiseTop.
constexpr size_t kMessageSize = 2048;

void CopyMessage(char* buffer, const char* text) {
    std::strncpy(buffer, text, kMessageSize - 1);
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand;
    // longer messages are cut to 2047 characters.
    buffer[kMessageSize - 1] = '\0';
}

// The cast is unchecked: n and T must match the order in which the closure's upvalues were pushed.
template <class T> T* Upvalue(lua_State* L, int n) {
    return static_cast<T*>(lua_touserdata(L, lua_upvalueindex(n)));
}

// Lists everything on the stack, self included, for example "(Image, number)", or "()" for an
// empty stack. It must run before anything else is pushed.
std::string GivenTypes(lua_State* L) {
    std::string out = "(";
    int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        if (i > 1)
            out += ", ";
        out += TypeNameOf(L, i);
    }
    return out + ")";
}

std::string InvalidArguments(lua_State* L, const MethodInfo& method) {
    std::string text = "invalid arguments to method: " + method.owner->name + "." + method.name;
    text += "; got " + GivenTypes(L) + ", expected ";
    for (size_t i = 0; i < method.overloads.size(); ++i) {
        if (i)
            text += " or ";
        text += method.overloads[i].signature(false);
    }
    return text;
}

int RunMethod(lua_State* L, const MethodInfo& method, char* message) {
    try {
        // Overloads are tried in their stored order and the first non-negative result wins, so a
        // specific overload has to stand before a more general one. Zero is a success without
        // results; a negative result moves on to the next overload. An exception ends the search.
        for (const Overload& o : method.overloads)
            if (int results = o.call(L, o); results >= 0)
                return results;
        CopyMessage(message, InvalidArguments(L, method).c_str());
    } catch (const std::exception& e) {
        CopyMessage(message, e.what());
    }
    return -1;
}

int Method(lua_State* L, int level) {
    char message[kMessageSize];
    int results = RunMethod(L, *Upvalue<const MethodInfo>(L, 1), message);
    if (results < 0)
        RaiseError(L, level, message);
    return results;
}

// ---- reflected fields -----------------------------------------------------------------------------

template <class T> void PushAs(lua_State* L, void* p) {
    Marshal<T>::Push(L, *static_cast<T*>(p));
}

// Takes the kind apart from f because p may point at the member itself (f.kind) or at one element
// of a list (f.elementKind).
void PushScalar(lua_State* L, const FieldInfo& f, FieldKind kind, void* p) {
    switch (kind) {
    case FieldKind::Bool:
        lua_pushboolean(L, *static_cast<bool*>(p));
        break;
    case FieldKind::Int:
        // A Lua number is a double and holds whole numbers exactly only up to 2^53:
        // 9007199254740993 would arrive as 9007199254740992. Signed 64-bit fields therefore go
        // through their own Marshal type, while enums and the other integers become plain numbers.
        if (f.intSize == 8 && f.isSigned && !f.isEnum)
            Marshal<int64_t>::Push(L, ReadIntField(f, p));
        else
            lua_pushnumber(L, static_cast<lua_Number>(ReadIntField(f, p)));
        break;
    case FieldKind::Float:
        lua_pushnumber(L, ReadFloatField(f, p));
        break;
    case FieldKind::String:
        PushAs<std::string>(L, p);
        break;
    case FieldKind::Vector2:
        PushAs<Vector2>(L, p);
        break;
    case FieldKind::Vector3:
        PushAs<Vector3>(L, p);
        break;
    case FieldKind::Vector4:
        PushAs<Vector4>(L, p);
        break;
    case FieldKind::Color:
        PushAs<Color>(L, p);
        break;
    case FieldKind::Rect:
        PushAs<Rect>(L, p);
        break;
    case FieldKind::Quaternion:
        PushAs<Quaternion>(L, p);
        break;
    case FieldKind::Object:
        PushObject(L, static_cast<HandleBase*>(p)->GetObject());
        break;
    case FieldKind::List:
        // Reached only for a list inside a list, which reads as nil; PushField handles a list
        // field before it gets here.
        lua_pushnil(L);
        break;
    }
}

void PushField(lua_State* L, const FieldInfo& f, Object& o) {
    if (f.kind != FieldKind::List) {
        PushScalar(L, f, f.kind, f.Address(o));
        return;
    }
    size_t n = f.listSize(o);
    // A list is copied into a new table on each read. Changing that table in a script leaves the
    // C++ list as it was until the table is assigned back to the property.
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t i = 0; i < n; ++i) {
        PushScalar(L, f, f.elementKind, f.listElement(o, i));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

// Names the expected type for error texts: the declared class for an object field, and "number"
// for integers and floats alike.
std::string KindName(const FieldInfo& f, FieldKind kind) {
    if (kind == FieldKind::Object && f.ObjectType())
        return f.ObjectType()->name;
    if (kind == FieldKind::Int || kind == FieldKind::Float)
        return "number";
    return FieldKindName(kind);
}

template <class T> bool ReadAs(lua_State* L, int index, void* p) {
    // Testing before converting leaves the member untouched when the value does not fit.
    if (!Marshal<T>::Test(L, index))
        return false;
    *static_cast<T*>(p) = Marshal<T>::To(L, index);
    return true;
}

// Stores the Lua value at index into the member; false when it does not fit the kind.
bool ReadScalar(lua_State* L, int index, const FieldInfo& f, FieldKind kind, void* p) {
    switch (kind) {
    case FieldKind::Bool:
        // The type is checked first because lua_toboolean accepts anything: 0 and "false" would
        // both be stored as true.
        if (lua_type(L, index) != LUA_TBOOLEAN)
            return false;
        *static_cast<bool*>(p) = lua_toboolean(L, index) != 0;
        return true;
    case FieldKind::Int:
        if (!Marshal<int64_t>::Test(L, index))
            return false;
        WriteIntField(f, p, Marshal<int64_t>::To(L, index));
        return true;
    case FieldKind::Float:
        // Compares the exact type, since lua_tonumber would also convert a string such as "12".
        if (lua_type(L, index) != LUA_TNUMBER)
            return false;
        WriteFloatField(f, p, lua_tonumber(L, index));
        return true;
    case FieldKind::String:
        return ReadAs<std::string>(L, index, p);
    case FieldKind::Vector2:
        return ReadAs<Vector2>(L, index, p);
    case FieldKind::Vector3:
        return ReadAs<Vector3>(L, index, p);
    case FieldKind::Vector4:
        return ReadAs<Vector4>(L, index, p);
    case FieldKind::Color:
        return ReadAs<Color>(L, index, p);
    case FieldKind::Rect:
        return ReadAs<Rect>(L, index, p);
    case FieldKind::Quaternion:
        return ReadAs<Quaternion>(L, index, p);
    case FieldKind::Object: {
        auto* handle = static_cast<HandleBase*>(p);
        // Nil is a valid value for an object field and clears the handle.
        if (lua_isnil(L, index)) {
            handle->Assign(nullptr);
            return true;
        }
        // Without a declared object type there is nothing to check the box against, so such a
        // field accepts nil alone.
        ObjectBox* box = f.ObjectType() ? ObjectBoxAt(L, index, *f.ObjectType()) : nullptr;
        if (!box)
            return false;
        handle->Assign(box->handle.GetObject());
        return true;
    }
    case FieldKind::List:
        // The counterpart of PushScalar: a list as an element of a list is refused.
        return false;
    }
    return false;
}

// The index must be absolute, because list elements are pushed above the value while it is still
// being read; RunReflected passes 2.
void ReadField(lua_State* L, int index, const FieldInfo& f, Object& o, const ClassInfo& cls) {
    auto fail = [&](FieldKind kind) {
        throw ScriptError("invalid value for property: " + cls.name + "." + f.name + "; expected " +
                          KindName(f, kind) + ", got " + TypeNameOf(L, index));
    };
    if (f.kind != FieldKind::List) {
        if (!ReadScalar(L, index, f, f.kind, f.Address(o)))
            fail(f.kind);
    } else {
        if (lua_type(L, index) != LUA_TTABLE)
            fail(FieldKind::List);
        size_t n = lua_objlen(L, index);
        // The list takes the table's length before the loop, so listElement has a slot for each
        // index: a table of three fills slots 0 to 2 from Lua indices 1 to 3.
        f.listResize(o, n);
        for (size_t i = 0; i < n; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i + 1));
            bool ok = ReadScalar(L, lua_gettop(L), f, f.elementKind, f.listElement(o, i));
            // The element is popped before the result is checked, so the stack is level on both
            // paths.
            lua_pop(L, 1);
            if (!ok)
                throw ScriptError("invalid value for property: " + cls.name + "." + f.name + "; element " +
                                  std::to_string(i + 1) + " is not a " + KindName(f, f.elementKind));
        }
    }
    // Called once after the whole value is stored, not for each element; a rejected value throws
    // before this point.
    if (f.changed)
        f.changed(o);
}

// Tells two failures apart: a value at 1 that is no box of the declaring type, and a proper box
// whose object is gone. The owner decides the type check, while cls only supplies the name in the
// message.
Object& ReflectedSelf(lua_State* L, const TypeInfo& owner, const ClassInfo& cls, const FieldInfo& f) {
    ObjectBox* box = ObjectBoxAt(L, 1, owner);
    if (!box)
        throw ScriptError("invalid object for property: " + cls.name + "." + f.name + "; got " +
                          TypeNameOf(L, 1));
    Object* object = box->handle.GetObject();
    if (!object)
        ThrowDestroyed(*box);
    return *object;
}

int RunReflected(lua_State* L, const FieldInfo& f, const TypeInfo& owner, const ClassInfo& cls, bool set,
                 char* message) {
    try {
        Object& o = ReflectedSelf(L, owner, cls, f);
        if (set) {
            ReadField(L, 2, f, o, cls);
            return 0;
        }
        PushField(L, f, o);
        return 1;
    } catch (const std::exception& e) {
        CopyMessage(message, e.what());
    }
    return -1;
}

int Reflected(lua_State* L, bool set) {
    return AccessReflected(L, *Upvalue<const FieldInfo>(L, 1), *Upvalue<const TypeInfo>(L, 2),
                           *Upvalue<const ClassInfo>(L, 3), set);
}

// ---- declared properties --------------------------------------------------------------------------

int RunProperty(lua_State* L, const PropertyInfo& p, bool set, char* message) {
    try {
        const Overload& o = set ? p.setter : p.getter;
        // A getter may carry a read function, which is tried first; a negative result falls
        // through to the general call below.
        if (!set && o.read) {
            if (int results = o.read(L, o); results >= 0)
                return results;
        }
        // An __index call brings the key at 2, which would otherwise be passed along and show up
        // in the types listed on failure.
        if (!set && lua_gettop(L) > 1)
            lua_settop(L, 1); // self alone, however the instance getter was reached
        if (int results = o.call(L, o); results >= 0)
            return results;
        std::string text = set ? "invalid value for property: " : "invalid object for property: ";
        text += p.owner->name + "." + p.name + "; got " + GivenTypes(L) + ", expected " + o.signature(false);
        CopyMessage(message, text.c_str());
    } catch (const std::exception& e) {
        CopyMessage(message, e.what());
    }
    return -1;
}

int Property(lua_State* L, bool set) {
    return AccessProperty(L, *Upvalue<const PropertyInfo>(L, 1), set);
}

// Pushes the destroyed-object message when the value at 1 is a dead object.
bool PushIfDestroyed(lua_State* L) {
    BoxHeader* header = ToBox(L, 1);
    // The kind has to be checked before the cast, as only an Object box has the ObjectBox layout.
    // Nothing is pushed when the result is false.
    if (!header || header->kind != BoxKind::Object)
        return false;
    auto* box = reinterpret_cast<ObjectBox*>(header);
    if (box->handle.IsAlive())
        return false;
    lua_pushfstring(L, "The object of type '%s' has been destroyed but you are still trying to access it.",
                    box->type->name.c_str());
    return true;
}

// A script may index with any value, and lua_tostring gives null for most types, so a key such as
// true is shown by its type name, "boolean". A number key is turned into a string in place on the
// stack, so call this after any lookup with that key.
const char* KeyText(lua_State* L, int index) {
    int t = lua_type(L, index);
    return t == LUA_TSTRING || t == LUA_TNUMBER ? lua_tostring(L, index) : luaL_typename(L, index);
}

[[noreturn]] void RaiseTop(lua_State* L, int level) {
    // luaL_where pushes the position, such as "main.lua:12: ", above the message; the insert moves
    // it below so that the concat puts it in front.
    luaL_where(L, level);
    lua_insert(L, -2);
    lua_concat(L, 2);
    lua_error(L);
    // lua_error is declared to return int, so the compiler has to be told that control never comes
    // back.
    __builtin_unreachable();
}

} // namespace

int DispatchMethod(lua_State* L) {
    return Method(L, 1);
}

int DispatchUnary(lua_State* L) {
    lua_settop(L, 1);
    return Method(L, 1);
}

int CallConstructor(lua_State* L) {
    // Without the class table in front, calling the class with (a, b) gives the constructor the
    // same stack as New(a, b).
    lua_remove(L, 1);
    return Method(L, 1);
}

int GetProperty(lua_State* L) {
    return Property(L, false);
}
int SetProperty(lua_State* L) {
    return Property(L, true);
}
int GetReflected(lua_State* L) {
    return Reflected(L, false);
}
int SetReflected(lua_State* L) {
    return Reflected(L, true);
}

int AccessProperty(lua_State* L, const PropertyInfo& p, bool set) {
    char message[kMessageSize];
    int results = RunProperty(L, p, set, message);
    if (results < 0)
        RaiseError(L, 1, message);
    return results;
}

int AccessReflected(lua_State* L, const FieldInfo& f, const TypeInfo& owner, const ClassInfo& cls, bool set) {
    char message[kMessageSize];
    int results = RunReflected(L, f, owner, cls, set, message);
    if (results < 0)
        RaiseError(L, 1, message);
    return results;
}

void RaiseMissingMember(lua_State* L, const ClassInfo& cls, int others, bool reading) {
    // A dead object is reported before the key is looked at, since its destruction matters more to
    // the script than the missing name.
    if (!PushIfDestroyed(L)) {
        // The key is copied because lua_gettable replaces it with the result. The push shifts
        // relative indices, so others must be absolute or an upvalue index. A failed write whose
        // key is found among the getters is reported as read-only; a failed read found among the
        // setters, as write-only.
        lua_pushvalue(L, 2);
        lua_gettable(L, others); // the setters (reading) or getters, and their bases' (table fallbacks only)
        bool other = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (other)
            lua_pushfstring(L, reading ? "property '%s.%s' is write-only" : "property '%s.%s' is read-only",
                            cls.name.c_str(), KeyText(L, 2));
        else
            lua_pushfstring(L, "field or property '%s' does not exist on '%s'", KeyText(L, 2),
                            cls.name.c_str());
    }
    RaiseTop(L, 1);
}

int IndexMissing(lua_State* L) {
    RaiseMissingMember(L, *Upvalue<const ClassInfo>(L, 1), lua_upvalueindex(2), true);
}

int NewIndexMissing(lua_State* L) {
    RaiseMissingMember(L, *Upvalue<const ClassInfo>(L, 1), lua_upvalueindex(2), false);
}

int StaticIndexMissing(lua_State* L) {
    const auto* cls = Upvalue<const ClassInfo>(L, 1);
    // lua_pushfstring copies the text, so any temporary string from FullName is gone by the end of
    // this statement, before RaiseTop leaves the function.
    lua_pushfstring(L, "static member '%s' does not exist on '%s'", KeyText(L, 2), cls->FullName().c_str());
    RaiseTop(L, 1);
}

int ClassToString(lua_State* L) {
    const auto* cls = Upvalue<const ClassInfo>(L, 1);
    lua_pushfstring(L, "class %s", cls->FullName().c_str());
    return 1;
}

} // namespace engine::script::detail
