// std::any values to and from Lua.
#include "scripting/LuaValues.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/LuaRef.h"
#include "engine/script/bindings/PhysicsValues.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace shell {

namespace {

using engine::script::Marshal;

// Moves values between std::any and the Lua stack. PushAny tries a fixed list of C++ types through
// PushIf and PushObjectIf, and PushPayload builds on it to turn an event payload into call
// arguments. ToAny goes the other way and yields only types that PushAny accepts, so a result can
// be passed back in. The match is on the exact stored type, with no conversion between numbers or
// from derived to base pointers.
template <class T> bool PushIf(lua_State* L, const std::any& value) {
    const T* v = std::any_cast<T>(&value);
    if (!v)
        return false;
    Marshal<T>::Push(L, *v);
    return true;
}

// Accepts a plain pointer or a handle; the handle is resolved at the moment of the push.
template <class T> bool PushObjectIf(lua_State* L, const std::any& value) {
    if (const auto* p = std::any_cast<T*>(&value)) {
        engine::script::PushObject(L, *p);
        return true;
    }
    if (const auto* h = std::any_cast<engine::Handle<T>>(&value)) {
        engine::script::PushObject(L, h->Get());
        return true;
    }
    return false;
}

} // namespace

void PushAny(lua_State* L, const std::any& value) {
    if (!value.has_value()) {
        // An empty value still takes one stack slot, which keeps the positions of the arguments
        // after it.
        lua_pushnil(L);
        return;
    }
    // The chain stops at the first match, so at most one value is pushed. An int matches the
    // second test; a short matches none and ends in the exception below.
    if (PushIf<bool>(L, value) || PushIf<int>(L, value) || PushIf<unsigned>(L, value) ||
        PushIf<long>(L, value) || PushIf<long long>(L, value) || PushIf<float>(L, value) ||
        PushIf<double>(L, value) || PushIf<std::string>(L, value) || PushIf<std::string_view>(L, value) ||
        PushIf<const char*>(L, value) || PushIf<engine::script::LuaRef>(L, value) ||
        PushIf<engine::Vector2>(L, value) || PushIf<engine::Vector3>(L, value) ||
        PushIf<engine::Color>(L, value))
        return;
    if (PushIf<engine::Collision2D>(L, value) || PushIf<engine::Collision>(L, value))
        return;
    // Arrays of objects (the colliders of a hover or a drop) as Lua arrays.
    if (PushIf<std::vector<engine::Collider2D*>>(L, value) ||
        PushIf<std::vector<engine::GameObject*>>(L, value) || PushIf<std::vector<engine::Object*>>(L, value))
        return;
    // The static pointer type counts: a Camera* must be stored as engine::Component* or
    // engine::Object* to be found here.
    if (PushObjectIf<engine::Object>(L, value) || PushObjectIf<engine::GameObject>(L, value) ||
        PushObjectIf<engine::Component>(L, value) || PushObjectIf<engine::Collider2D>(L, value) ||
        PushObjectIf<engine::Collider>(L, value) || PushObjectIf<engine::RenderTexture>(L, value))
        return;
    if (const auto* h = std::any_cast<engine::HandleBase>(&value)) {
        engine::script::PushObject(L, h->GetObject());
        return;
    }
    // Nothing has been pushed for this value, but earlier arguments remain on the stack for the
    // caller to remove, as CallFunction does.
    throw engine::script::ScriptError(std::string("a value of C++ type '") + value.type().name() +
                                      "' cannot be passed to Lua");
}

// Returns the number of values pushed. An empty payload means no argument at all, where PushAny
// would push nil.
int PushPayload(lua_State* L, const std::any& payload) {
    if (!payload.has_value())
        return 0;
    // Handled here because PushAny has no case for this pair; it becomes two arguments, source
    // first.
    if (const auto* image = std::any_cast<engine::RenderImageArgs>(&payload)) {
        engine::script::PushObject(L, image->source);
        engine::script::PushObject(L, image->destination);
        return 2;
    }
    PushAny(L, payload);
    return 1;
}

std::any ToAny(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
        // Every number comes back as double, so an int 3 sent through PushAny returns as 3.0.
        return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING:
        return Marshal<std::string>::To(L, index);
    default:
        break;
    }
    // The kind is checked before the cast below, since only an Object box has the handle that is
    // read there.
    if (engine::script::BoxHeader* header = engine::script::ToBox(L, index);
        header && header->kind == engine::script::BoxKind::Object) {
        // The result holds engine::Object* whatever the object's class, so callers must cast to
        // exactly that type. If the object is gone, the userdata itself is returned as a reference
        // below.
        if (engine::Object* object = reinterpret_cast<engine::script::ObjectBox*>(header)->handle.GetObject())
            return object;
    }
    return engine::script::LuaRef::FromStack(L, index);
}

} // namespace shell
