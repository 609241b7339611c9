// Engine.Collider, BoxCollider, SphereCollider, MeshCollider, Rigidbody, and the 3D contact values:
// ContactPoint, and Collision as scripts receive it (a table). The shapes' settings are their
// reflected fields. Main thread.
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/PhysicsValues.h"

#include <optional>

namespace engine::script {

void Marshal<Collision>::Push(lua_State* L, const Collision& collision) {
    lua_createtable(L, 0, 5);
    PushField(L, "collider", collision.collider);
    PushField(L, "thisCollider", collision.thisCollider);
    PushField(L, "rigidbody", collision.rigidbody);
    PushField(L, "gameObject", collision.gameObject());
    PushField(L, "contacts", collision.contacts);
}

void OpenColliderBindings(Bindings& bindings) {
    bindings.Class<Collider>("Engine")
        .Property("attachedRigidbody", &Collider::AttachedRigidbody)
        // This collider alone: its hit, or nil.
        .Method("Raycast", [](const Collider& c, const Ray& ray, float maxDistance) {
            RaycastHit hit;
            return c.Raycast(ray, hit, maxDistance) ? std::optional<RaycastHit>(hit) : std::nullopt;
        });
    bindings.Class<BoxCollider>("Engine");
    bindings.Class<SphereCollider>("Engine");
    bindings.Class<MeshCollider>("Engine");
    bindings.Class<Rigidbody>("Engine");

    bindings.Value<ContactPoint>("Engine", "ContactPoint")
        .Field("point", &ContactPoint::point)
        .Field("normal", &ContactPoint::normal)
        .Field("separation", &ContactPoint::separation);
}

} // namespace engine::script
