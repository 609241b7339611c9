// How physics results reach scripts. Query hits and contact records hold object handles, so they are
// not value boxes: each is pushed as a fresh table of its fields (its colliders as object userdata,
// nil when gone). Also the 2D point parameter that takes a Vector2 or a Vector3 (its z dropped), as
// 2D scripts pass either. Used by the physics bindings and by code that hands contacts to scripts;
// main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RaycastHit.h"
#include "engine/script/Marshal.h"

#include <string>

namespace engine::script {

// {collider, point, normal, distance, fraction}; collider is nil when nothing was hit.
template <> struct Marshal<RaycastHit2D> {
    static void Push(lua_State* L, const RaycastHit2D& hit);
    static std::string Name() { return "RaycastHit2D"; }
};

// {collider, point, normal, distance, triangleIndex, barycentricCoordinate, textureCoord}.
template <> struct Marshal<RaycastHit> {
    static void Push(lua_State* L, const RaycastHit& hit);
    static std::string Name() { return "RaycastHit"; }
};

// {collider, otherCollider, rigidbody, otherRigidbody, gameObject, contacts}: contacts is an array of
// Engine.ContactPoint2D values.
template <> struct Marshal<Collision2D> {
    static void Push(lua_State* L, const Collision2D& collision);
    static std::string Name() { return "Collision2D"; }
};

// {collider, thisCollider, rigidbody, gameObject, contacts}: contacts is an array of
// Engine.ContactPoint values.
template <> struct Marshal<Collision> {
    static void Push(lua_State* L, const Collision& collision);
    static std::string Name() { return "Collision"; }
};

// Sets field `name` of the table at the top of the stack to the value.
template <class T> void PushField(lua_State* L, const char* name, const T& value) {
    Marshal<T>::Push(L, value);
    lua_setfield(L, -2, name);
}

// A point or direction of the 2D queries.
struct PlanePoint {
    Vector2 value;
};

template <> struct Marshal<PlanePoint> {
    static bool Test(lua_State* L, int i) { return ValueAt<Vector2>(L, i) || ValueAt<Vector3>(L, i); }
    static PlanePoint To(lua_State* L, int i) {
        if (const Vector2* v = ValueAt<Vector2>(L, i))
            return {*v};
        const Vector3* v = ValueAtUnchecked<Vector3>(L, i);
        return {Vector2(v->x, v->y)};
    }
    static std::string Name() { return "Vector2"; }
};

} // namespace engine::script
