// Userdata of the script layer: value boxes, the one userdata per engine object (a weak-valued
// cache by instance id), the metamethods of object userdata, and type arguments. Main thread.
#include "engine/core/TypeInfo.h"
#include "engine/script/Bindings.h"
#include "engine/script/Dispatch.h"
#include "engine/script/Install.h"
#include "engine/script/Marshal.h"
#include "engine/script/StateCore.h"

#include <new>

namespace engine::script {

// Moves C++ values and engine objects into Lua userdata and answers questions about them there. A
// value box is a header followed by the value's bytes, which the caller writes; an object box
// holds a handle, so it can outlive its object and has to be checked on use. Metatables are found
// in the registry by address: the value key, or the TypeInfo of the object. PushObject leaves
// exactly one value on the stack, reusing the cached box where it can, and the metamethods below
// work on the boxes it made.
void* NewValueBox(lua_State* L, const void* key, size_t size) {
    auto* header = static_cast<BoxHeader*>(lua_newuserdata(L, kValueOffset + size));
    header->magic = kBoxMagic;
    header->kind = BoxKind::Value;
    header->typeKey = key;
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        // Drops the nil and the new userdata, so the stack is as it was before the throw.
        lua_pop(L, 2);
        std::string name = ValueTypeName(key, "");
        throw ScriptError(name.empty()
                              ? std::string("a value of a type without a binding cannot reach scripts")
                              : "the value type '" + name + "' is not bound in this Lua state");
    }
    lua_setmetatable(L, -2);
    return reinterpret_cast<char*>(header) + kValueOffset;
}

void PushObject(lua_State* L, const Object* object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    int id = object->GetInstanceID();
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kObjectCacheKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, id);
    // A cached box counts only if its handle still leads to this very object; a box left under the
    // same id by another object is passed over and its entry overwritten below.
    if (BoxHeader* header = ToBox(L, -1);
        header && reinterpret_cast<ObjectBox*>(header)->handle.GetObject() == object) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // The metatable of the nearest bound class of the object's type.
    const TypeInfo* type = &object->Type();
    // Climbs from the object's own type to its bases and stops at the first with a metatable,
    // which stays on the stack above the cache.
    for (; type; type = type->base) {
        lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (!lua_isnil(L, -1))
            break;
        lua_pop(L, 1);
    }
    if (!type) {
        lua_pop(L, 1);
        throw ScriptError("no script class is bound for the type '" + object->Type().name + "'");
    }
    // A base matched, not the type itself. Its metatable is dropped and the lookup repeated after
    // the install, so later pushes of this type find their own at the first step.
    if (type != &object->Type()) {
        // First push of a type without a binding of its own: give it one from its reflection.
        lua_pop(L, 1);
        detail::InstallImplicitClass(L, object->Type());
        lua_pushlightuserdata(L, const_cast<TypeInfo*>(&object->Type()));
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    box->header = {kBoxMagic, BoxKind::Object, nullptr};
    // Lua hands out raw memory, so the handle is constructed in place. This comes before the
    // metatable is set, so the metamethods never meet an unconstructed handle.
    new (&box->handle) HandleBase(object);
    box->type = &object->Type();
    // The stack goes from cache, metatable, box to cache, box, metatable, the order
    // lua_setmetatable needs.
    lua_insert(L, -2);
    lua_setmetatable(L, -2); // cache, box
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, id);
    // Takes the cache table out from under the box, leaving the box as the one result.
    lua_remove(L, -2);
}

std::string DestroyedMessage(const TypeInfo& type) {
    return "The object of type '" + type.name + "' has been destroyed but you are still trying to access it.";
}

void ThrowDestroyed(const ObjectBox& box) {
    throw ScriptError(DestroyedMessage(*box.type));
}

// Accepts any string, even one that names no type, and class tables whose ClassInfo has a
// TypeInfo; tables of value, static and enum classes fail. The stack is left unchanged.
bool TestTypeArg(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t == LUA_TSTRING)
        return true;
    if (t != LUA_TTABLE || !lua_getmetatable(L, index))
        return false;
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kClassKey));
    lua_rawget(L, -2);
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return info && info->type;
}

// Call only after TestTypeArg has accepted the same index: the table path uses the metatable and
// info->type unchecked.
TypeArg ToTypeArg(lua_State* L, int index) {
    TypeArg arg;
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        arg.name = std::string_view(s, n);
        arg.type = TypeRegistry::Find(arg.name);
        return arg;
    }
    lua_getmetatable(L, index);
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kClassKey));
    lua_rawget(L, -2);
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    arg.type = info->type;
    arg.name = info->type->name;
    return arg;
}

namespace detail {

int ObjectGc(lua_State* L) {
    // Ends the handle that PushObject constructed in place; Lua frees the userdata memory itself.
    if (BoxHeader* header = ToBox(L, 1); header && header->kind == BoxKind::Object)
        reinterpret_cast<ObjectBox*>(header)->handle.~HandleBase();
    return 0;
}

int ObjectEq(lua_State* L) {
    BoxHeader* a = ToBox(L, 1);
    BoxHeader* b = ToBox(L, 2);
    bool equal = a && b && a->kind == BoxKind::Object && b->kind == BoxKind::Object &&
                 reinterpret_cast<ObjectBox*>(a)->handle == reinterpret_cast<ObjectBox*>(b)->handle;
    lua_pushboolean(L, equal);
    return 1;
}

int ObjectToString(lua_State* L) {
    BoxHeader* header = ToBox(L, 1);
    if (!header || header->kind != BoxKind::Object) {
        lua_pushstring(L, luaL_typename(L, 1));
        return 1;
    }
    auto* box = reinterpret_cast<ObjectBox*>(header);
    if (!box->handle.IsAlive()) {
        // Puts the script position in front of the message. The text is built on the Lua stack
        // because lua_error does not return and may leave by longjmp, which would skip the
        // destructor of a local std::string.
        luaL_where(L, 1);
        lua_pushfstring(L,
                        "The object of type '%s' has been destroyed but you are still trying to access it.",
                        box->type->name.c_str());
        lua_concat(L, 2);
        return lua_error(L);
    }
    PushDescription(L, 1);
    return 1;
}

// True for nil, for no argument and for an object box whose object is gone; false for everything
// else, such as a number, a table or a value box.
int IsNull(lua_State* L) {
    int t = lua_type(L, 1);
    bool null = t == LUA_TNIL || t == LUA_TNONE;
    if (BoxHeader* header = ToBox(L, 1); header && header->kind == BoxKind::Object)
        null = !reinterpret_cast<ObjectBox*>(header)->handle.IsAlive();
    lua_pushboolean(L, null);
    return 1;
}

} // namespace detail
} // namespace engine::script
