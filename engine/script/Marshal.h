// Marshalling between Lua values and C++ types, shared by bindings and callbacks: Marshal<T> tests
// whether a Lua value fits a parameter of type T, reads it, and pushes a T. Covers booleans, numbers
// (64-bit signed integers as boxed Int64), strings, enums, engine objects (checked handles, one
// userdata per object), registered value types (copies in userdata), std::function (a Lua function
// becomes a callback), vectors, optionals, type arguments and raw Lua values. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <lua.hpp>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::script {

// ---- userdata layout ----------------------------------------------------------------------------

// Every userdata the script layer makes starts with this header, so foreign userdata is told apart.
enum class BoxKind : uint8_t { Value = 1, Object = 2, Event = 3 };
inline constexpr uint32_t kBoxMagic = 0x5348454cu;
struct BoxHeader {
    uint32_t magic;
    BoxKind kind;
    const void* typeKey; // value boxes: the value type's key
};
inline constexpr size_t kValueOffset = 16;
static_assert(sizeof(BoxHeader) <= kValueOffset);

// An engine object as Lua holds it: a checked handle, never a bare pointer.
struct ObjectBox {
    BoxHeader header;
    HandleBase handle;
    const TypeInfo* type; // the object's type when it was pushed (kept after it died)
};

inline BoxHeader* ToBox(lua_State* L, int index) {
    // lua_touserdata is null for everything but userdata; lua_objlen is 0 for light userdata and
    // the block size for full userdata, so two calls tell a box of ours from anything else.
    auto* header = static_cast<BoxHeader*>(lua_touserdata(L, index));
    if (!header || lua_objlen(L, index) < sizeof(BoxHeader))
        return nullptr;
    return header->magic == kBoxMagic ? header : nullptr;
}

// The identity of a value type (and of an enum type, for names in signatures).
template <class T> const void* ValueKey() {
    static const char key = 0;
    return &key;
}
// The registered name of a value or enum type, or the fallback.
std::string ValueTypeName(const void* key, const char* fallback = "value");
void RegisterValueTypeName(const void* key, std::string name);

// Pushes a new value box of the type (its class must be installed in the state, else ScriptError)
// and returns the storage for the value.
void* NewValueBox(lua_State* L, const void* key, size_t size);

template <class T> T* ValueAt(lua_State* L, int index) {
    BoxHeader* header = ToBox(L, index);
    if (!header || header->kind != BoxKind::Value || header->typeKey != ValueKey<T>())
        return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(header) + kValueOffset);
}
// The value of a box already known to be a T (Marshal<T>::Test passed): no checks.
template <class T> T* ValueAtUnchecked(lua_State* L, int index) {
    return reinterpret_cast<T*>(static_cast<char*>(lua_touserdata(L, index)) + kValueOffset);
}

// Pushes the object's userdata (the same one while Lua holds it), or nil for null or destroyed.
void PushObject(lua_State* L, const Object* object);

// The object box at index when it holds an object of the type (or a subclass), alive or not.
inline ObjectBox* ObjectBoxAt(lua_State* L, int index, const TypeInfo& type) {
    BoxHeader* header = ToBox(L, index);
    if (!header || header->kind != BoxKind::Object)
        return nullptr;
    auto* box = reinterpret_cast<ObjectBox*>(header);
    return box->type->IsA(type) ? box : nullptr;
}

// "The object of type 'X' has been destroyed but you are still trying to access it."
std::string DestroyedMessage(const TypeInfo& type);
[[noreturn]] void ThrowDestroyed(const ObjectBox& box);

// The boxed 64-bit integer of scripts (the builtin class Int64).
struct Int64Value {
    int64_t value;
};

// A type given by a script: a class table (Engine.Transform) or a type name ("Transform").
struct TypeArg {
    const TypeInfo* type = nullptr; // null for an unknown name
    std::string_view name;
};
bool TestTypeArg(lua_State* L, int index);
TypeArg ToTypeArg(lua_State* L, int index);

// Any Lua value, left where it is (for functions that look at it themselves).
struct LuaAny {
    lua_State* L;
    int index;
};

// The arguments from its position to the last, left where they are: the variadic tail of a function
// (only as its last parameter; it accepts none or any number of values).
struct LuaRest {
    lua_State* L;
    int first;
    int Count() const;
};

// A number converted to an integer type: truncated toward zero, clamped to the range, NaN as 0.
template <class I> I NumberTo(double d) {
    if (!(d == d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (d >= static_cast<double>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(d);
}

// ---- Marshal ------------------------------------------------------------------------------------
// Test(L, i): does the value at i fit. To(L, i): reads it, and may assume Test passed (the checks are
// not repeated). Push(L, v). Name(): the type as signatures and errors show it.

template <class T>
concept ObjectType = std::is_base_of_v<Object, T>;
template <class T>
concept ValueType = std::is_class_v<T> && !std::is_const_v<T> && !ObjectType<T> &&
                    std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
template <class T>
concept NumberType = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
template <class T>
concept Int64Type = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8;

template <class T> struct Marshal;

template <> struct Marshal<bool> {
    static bool Test(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TBOOLEAN || t == LUA_TNIL;
    }
    static bool To(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string Name() { return "boolean"; }
};

template <class T>
requires NumberType<T> &&(!Int64Type<T>)struct Marshal<T> {
    static bool Test(lua_State* L, int i) {
        if (lua_type(L, i) == LUA_TNUMBER)
            return true;
        if constexpr (std::is_integral_v<T>)
            return ValueAt<Int64Value>(L, i) != nullptr;
        return false;
    }
    static T To(lua_State* L, int i) {
        if constexpr (std::is_integral_v<T>) {
            if (lua_type(L, i) != LUA_TNUMBER)
                return static_cast<T>(ValueAtUnchecked<Int64Value>(L, i)->value);
            return NumberTo<T>(lua_tonumber(L, i));
        } else {
            return static_cast<T>(lua_tonumber(L, i));
        }
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string Name() { return "number"; }
};

template <class T>
requires Int64Type<T>
struct Marshal<T> {
    static bool Test(lua_State* L, int i) {
        return lua_type(L, i) == LUA_TNUMBER || ValueAt<Int64Value>(L, i);
    }
    static T To(lua_State* L, int i) {
        if (Int64Value* v = ValueAt<Int64Value>(L, i))
            return static_cast<T>(v->value);
        return NumberTo<int64_t>(lua_tonumber(L, i));
    }
    static void Push(lua_State* L, T v) {
        new (NewValueBox(L, ValueKey<Int64Value>(), sizeof(Int64Value))) Int64Value{static_cast<int64_t>(v)};
    }
    static std::string Name() { return "Int64"; }
};

template <class T>
requires std::is_enum_v<T>
struct Marshal<T> {
    using U = std::underlying_type_t<T>;
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T To(lua_State* L, int i) { return static_cast<T>(NumberTo<U>(lua_tonumber(L, i))); }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
    static std::string Name() { return ValueTypeName(ValueKey<T>(), "number"); }
};

template <> struct Marshal<std::string> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string To(lua_State* L, int i) {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name() { return "string"; }
};

template <> struct Marshal<std::string_view> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view To(lua_State* L, int i) {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string_view(s, n);
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name() { return "string"; }
};

template <> struct Marshal<const char*> {
    static bool Test(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    static const char* To(lua_State* L, int i) { return lua_tostring(L, i); }
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static std::string Name() { return "string"; }
};

// Nullable object parameters and results: nil, a live object or a destroyed one (read as null).
template <class T>
requires ObjectType<std::remove_const_t<T>>
struct Marshal<T*> {
    using U = std::remove_const_t<T>;
    static bool Test(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TNIL || t == LUA_TNONE || ObjectBoxAt(L, i, U::StaticType());
    }
    static T* To(lua_State* L, int i) {
        auto* box = lua_type(L, i) == LUA_TUSERDATA ? static_cast<ObjectBox*>(lua_touserdata(L, i)) : nullptr;
        return box ? static_cast<T*>(box->handle.GetObject()) : nullptr;
    }
    static void Push(lua_State* L, const U* v) { PushObject(L, v); }
    static std::string Name() { return U::StaticType().name + "?"; }
};

// Object references: a live object; a destroyed one raises the destroyed error.
template <class T> struct ObjectRefMarshal {
    static bool Test(lua_State* L, int i) { return ObjectBoxAt(L, i, T::StaticType()) != nullptr; }
    static T& To(lua_State* L, int i) {
        auto* box = static_cast<ObjectBox*>(lua_touserdata(L, i));
        Object* object = box->handle.GetObject();
        if (!object)
            ThrowDestroyed(*box);
        return *static_cast<T*>(object);
    }
    static void Push(lua_State* L, const T& v) { PushObject(L, &v); }
    static std::string Name() { return T::StaticType().name; }
};

template <class T> struct Marshal<Handle<T>> {
    static bool Test(lua_State* L, int i) { return Marshal<T*>::Test(L, i); }
    static Handle<T> To(lua_State* L, int i) { return Handle<T>(Marshal<T*>::To(L, i)); }
    static void Push(lua_State* L, const Handle<T>& v) { PushObject(L, v.Get()); }
    static std::string Name() { return Marshal<T*>::Name(); }
};

template <class T>
requires ValueType<T>
struct Marshal<T> {
    static constexpr bool kBoxed = true; // a copy in a value box (types with a marshal of their own are not)
    static bool Test(lua_State* L, int i) { return ValueAt<T>(L, i) != nullptr; }
    static T To(lua_State* L, int i) { return *ValueAtUnchecked<T>(L, i); }
    static void Push(lua_State* L, const T& v) {
        static_assert(alignof(T) <= 8, "value types are stored at 8-byte alignment");
        new (NewValueBox(L, ValueKey<T>(), sizeof(T))) T(v);
    }
    static std::string Name() { return ValueTypeName(ValueKey<T>()); }
};

// Registered value types, kept in value boxes.
template <class T>
concept BoxedValue = requires {
    Marshal<T>::kBoxed;
};

// Non-const value references point into the userdata (methods that change the value in place).
template <class T> struct ValueRefMarshal : Marshal<T> {
    static T& To(lua_State* L, int i) { return *ValueAtUnchecked<T>(L, i); }
};

template <class T>
struct Marshal<T&>
    : std::conditional_t<
          ObjectType<std::remove_const_t<T>>, ObjectRefMarshal<std::remove_const_t<T>>,
          std::conditional_t<ValueType<T>, ValueRefMarshal<T>, Marshal<std::remove_const_t<T>>>> {};

template <class T> struct Marshal<T&&> : Marshal<T> {};

// A Lua function (or nil) where C++ takes a callback: the function is held by a registry reference
// that lives as long as the std::function (and its copies) and dies with the state.
template <class R, class... A> struct Marshal<std::function<R(A...)>> {
    static bool Test(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE;
    }
    static std::function<R(A...)> To(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TFUNCTION)
            return {};
        LuaRef fn = LuaRef::FromStack(L, i);
        return [fn](A... args) -> R { return fn.template Call<R>(std::forward<A>(args)...); };
    }
    static std::string Name() { return "function"; }
};

template <class T> struct Marshal<std::vector<T>> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static std::vector<T> To(lua_State* L, int i) {
        int table = i > 0 ? i : lua_gettop(L) + i + 1;
        size_t n = lua_objlen(L, table);
        std::vector<T> out;
        out.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, table, static_cast<int>(k));
            if (!Marshal<T>::Test(L, -1)) {
                lua_pop(L, 1);
                throw ScriptError("element " + std::to_string(k) + " is not a " + Marshal<T>::Name());
            }
            out.push_back(Marshal<T>::To(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Marshal<T>::Push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static std::string Name() { return Marshal<T>::Name() + "[]"; }
};

template <class T> struct Marshal<std::optional<T>> {
    static bool Test(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TNIL || t == LUA_TNONE || Marshal<T>::Test(L, i);
    }
    static std::optional<T> To(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return std::nullopt;
        return Marshal<T>::To(L, i);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Marshal<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::string Name() { return Marshal<T>::Name() + "?"; }
};

template <> struct Marshal<TypeArg> {
    static bool Test(lua_State* L, int i) { return TestTypeArg(L, i); }
    static TypeArg To(lua_State* L, int i) { return ToTypeArg(L, i); }
    static std::string Name() { return "type"; }
};

template <> struct Marshal<LuaAny> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) != LUA_TNONE; }
    static LuaAny To(lua_State* L, int i) { return {L, i}; }
    static void Push(lua_State* L, const LuaAny& v) { lua_pushvalue(L, v.index); }
    static std::string Name() { return "any"; }
};

inline int LuaRest::Count() const {
    int count = lua_gettop(L) - first + 1;
    return count > 0 ? count : 0;
}

template <> struct Marshal<LuaRest> {
    static bool Test(lua_State*, int) { return true; }
    static LuaRest To(lua_State* L, int i) { return {L, i}; }
    static std::string Name() { return "..."; }
};

template <> struct Marshal<LuaRef> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) != LUA_TNONE; }
    static LuaRef To(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
    static std::string Name() { return "any"; }
};

// ---- callbacks ----------------------------------------------------------------------------------

namespace detail {
// Pushes the message handler and the function of ref onto the state's main thread; returns the
// handler's index (0 and nothing pushed when the reference is empty or its state closed).
int BeginCallback(const LuaRef& ref, lua_State*& L, int nargs);
// Runs the call; on a Lua error logs it as a script exception and returns false (stack restored).
bool FinishCallback(lua_State* L, int handler, int nargs, int nresults);
void LogCallbackFailure(const std::exception& e);
} // namespace detail

template <class R, class... A> R LuaRef::Call(A&&... args) const {
    static_assert(std::is_void_v<R> || !std::is_reference_v<R>, "callbacks return values");
    detail::CallScope scope(m_slot);
    lua_State* L = nullptr;
    int handler = detail::BeginCallback(*this, L, static_cast<int>(sizeof...(A)));
    if (!handler)
        return R();
    try {
        (Marshal<A>::Push(L, args), ...);
    } catch (const std::exception& e) {
        lua_settop(L, handler - 1);
        detail::LogCallbackFailure(e);
        return R();
    }
    constexpr int results = std::is_void_v<R> ? 0 : 1;
    if (!detail::FinishCallback(L, handler, static_cast<int>(sizeof...(A)), results))
        return R();
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, handler - 1);
    } else {
        R result{};
        try {
            if (Marshal<R>::Test(L, -1))
                result = Marshal<R>::To(L, -1);
        } catch (const std::exception& e) {
            detail::LogCallbackFailure(e);
        }
        lua_settop(L, handler - 1);
        return result;
    }
}

} // namespace engine::script
