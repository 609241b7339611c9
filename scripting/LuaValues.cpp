// std::any values to and from Lua.
#include "scripting/LuaValues.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/LuaRef.h"
#include "engine/ui/PointerEventData.h"

#include <cstdint>
#include <typeinfo>

namespace shell {

namespace {

using engine::script::Marshal;

template <class T> bool PushIf(lua_State* L, const std::any& value) {
    const T* v = std::any_cast<T>(&value);
    if (!v)
        return false;
    Marshal<T>::Push(L, *v);
    return true;
}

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

void SetObject(lua_State* L, const char* field, const engine::Object* object) {
    engine::script::PushObject(L, object);
    lua_setfield(L, -2, field);
}

template <class Point> void PushContacts(lua_State* L, const std::vector<Point>& contacts) {
    lua_createtable(L, static_cast<int>(contacts.size()), 0);
    for (size_t i = 0; i < contacts.size(); ++i) {
        lua_createtable(L, 0, 3);
        Marshal<decltype(contacts[i].point)>::Push(L, contacts[i].point);
        lua_setfield(L, -2, "point");
        Marshal<decltype(contacts[i].normal)>::Push(L, contacts[i].normal);
        lua_setfield(L, -2, "normal");
        lua_pushnumber(L, contacts[i].separation);
        lua_setfield(L, -2, "separation");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua_setfield(L, -2, "contacts");
}

void PushCollision(lua_State* L, const engine::Collision2D& c) {
    lua_createtable(L, 0, 6);
    SetObject(L, "collider", c.collider.Get());
    SetObject(L, "otherCollider", c.otherCollider.Get());
    SetObject(L, "rigidbody", c.rigidbody.Get());
    SetObject(L, "otherRigidbody", c.otherRigidbody.Get());
    SetObject(L, "gameObject", c.gameObject());
    PushContacts(L, c.contacts);
}

void PushCollision(lua_State* L, const engine::Collision& c) {
    lua_createtable(L, 0, 5);
    SetObject(L, "collider", c.collider.Get());
    SetObject(L, "thisCollider", c.thisCollider.Get());
    SetObject(L, "rigidbody", c.rigidbody.Get());
    SetObject(L, "gameObject", c.gameObject());
    PushContacts(L, c.contacts);
}

void PushRaycast(lua_State* L, const char* field, const engine::RaycastResult& hit) {
    lua_createtable(L, 0, 4);
    SetObject(L, "gameObject", hit.gameObject.Get());
    lua_pushnumber(L, hit.distance);
    lua_setfield(L, -2, "distance");
    Marshal<engine::Vector3>::Push(L, hit.worldPosition);
    lua_setfield(L, -2, "worldPosition");
    Marshal<engine::Vector2>::Push(L, hit.screenPosition);
    lua_setfield(L, -2, "screenPosition");
    lua_setfield(L, -2, field);
}

void PushPointerEvent(lua_State* L, const engine::PointerEventData& e) {
    lua_createtable(L, 0, 20);
    const std::pair<const char*, double> numbers[] = {{"pointerId", e.pointerId},
                                                      {"button", static_cast<int>(e.button)},
                                                      {"clickTime", e.clickTime},
                                                      {"clickCount", e.clickCount}};
    for (auto& [name, value] : numbers) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    const std::pair<const char*, bool> flags[] = {{"eligibleForClick", e.eligibleForClick},
                                                  {"dragging", e.dragging},
                                                  {"useDragThreshold", e.useDragThreshold},
                                                  {"used", e.used}};
    for (auto& [name, value] : flags) {
        lua_pushboolean(L, value);
        lua_setfield(L, -2, name);
    }
    const std::pair<const char*, engine::Vector2> vectors[] = {{"position", e.position},
                                                               {"delta", e.delta},
                                                               {"pressPosition", e.pressPosition},
                                                               {"scrollDelta", e.scrollDelta}};
    for (auto& [name, value] : vectors) {
        Marshal<engine::Vector2>::Push(L, value);
        lua_setfield(L, -2, name);
    }
    SetObject(L, "pointerEnter", e.pointerEnter.Get());
    SetObject(L, "pointerPress", e.pointerPress.Get());
    SetObject(L, "lastPress", e.lastPress.Get());
    SetObject(L, "rawPointerPress", e.rawPointerPress.Get());
    SetObject(L, "pointerDrag", e.pointerDrag.Get());
    PushRaycast(L, "pointerCurrentRaycast", e.pointerCurrentRaycast);
    PushRaycast(L, "pointerPressRaycast", e.pointerPressRaycast);
}

} // namespace

void PushAny(lua_State* L, const std::any& value) {
    if (!value.has_value()) {
        lua_pushnil(L);
        return;
    }
    if (PushIf<bool>(L, value) || PushIf<int>(L, value) || PushIf<unsigned>(L, value) ||
        PushIf<long>(L, value) || PushIf<long long>(L, value) || PushIf<float>(L, value) ||
        PushIf<double>(L, value) || PushIf<std::string>(L, value) || PushIf<std::string_view>(L, value) ||
        PushIf<const char*>(L, value) || PushIf<engine::script::LuaRef>(L, value) ||
        PushIf<engine::Vector2>(L, value) || PushIf<engine::Vector3>(L, value) ||
        PushIf<engine::Color>(L, value))
        return;
    if (const auto* e = std::any_cast<engine::PointerEventData*>(&value)) {
        if (*e)
            PushPointerEvent(L, **e);
        else
            lua_pushnil(L);
        return;
    }
    if (const auto* c = std::any_cast<engine::Collision2D>(&value)) {
        PushCollision(L, *c);
        return;
    }
    if (const auto* c = std::any_cast<engine::Collision>(&value)) {
        PushCollision(L, *c);
        return;
    }
    if (PushObjectIf<engine::Object>(L, value) || PushObjectIf<engine::GameObject>(L, value) ||
        PushObjectIf<engine::Component>(L, value) || PushObjectIf<engine::Collider2D>(L, value) ||
        PushObjectIf<engine::Collider>(L, value) || PushObjectIf<engine::RenderTexture>(L, value))
        return;
    if (const auto* h = std::any_cast<engine::HandleBase>(&value)) {
        engine::script::PushObject(L, h->GetObject());
        return;
    }
    throw engine::script::ScriptError(std::string("a value of C++ type '") + value.type().name() +
                                      "' cannot be passed to Lua");
}

int PushPayload(lua_State* L, const std::any& payload) {
    if (!payload.has_value())
        return 0;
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
        return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING:
        return Marshal<std::string>::To(L, index);
    default:
        break;
    }
    if (engine::script::BoxHeader* header = engine::script::ToBox(L, index);
        header && header->kind == engine::script::BoxKind::Object) {
        if (engine::Object* object = reinterpret_cast<engine::script::ObjectBox*>(header)->handle.GetObject())
            return object;
    }
    return engine::script::LuaRef::FromStack(L, index);
}

} // namespace shell
