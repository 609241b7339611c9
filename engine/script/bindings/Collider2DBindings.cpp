// Engine.Collider2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D, Rigidbody2D (and
// RigidbodyType2D), and the 2D contact values: ContactPoint2D, and Collision2D as scripts receive it
// (a table). The shapes' settings are their reflected fields. Main thread.
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/PhysicsValues.h"

namespace engine::script {

// Gives scripts the 2D colliders, the rigid body and the contact data. A collision is handed over
// as a new table filled field by field, so a script that assigns to a field changes its table and
// not the C++ collision. The classes, the enum and the contact value are registered once through
// the bindings.
void Marshal<Collision2D>::Push(lua_State* L, const Collision2D& collision) {
    // Room for six named fields and no array part; keep the count in step with the fields below,
    // so that filling the table needs no regrowth.
    lua_createtable(L, 0, 6);
    PushField(L, "collider", collision.collider);
    PushField(L, "otherCollider", collision.otherCollider);
    PushField(L, "rigidbody", collision.rigidbody);
    PushField(L, "otherRigidbody", collision.otherRigidbody);
    PushField(L, "gameObject", collision.gameObject());
    PushField(L, "contacts", collision.contacts);
}

void OpenCollider2DBindings(Bindings& bindings) {
    bindings.Class<Collider2D>("Engine")
        .Property("attachedRigidbody", &Collider2D::AttachedRigidbody)
        .Method("OverlapPoint", [](const Collider2D& c, PlanePoint p) { return c.OverlapPoint(p.value); });
    bindings.Class<BoxCollider2D>("Engine");
    bindings.Class<CircleCollider2D>("Engine");
    bindings.Class<PolygonCollider2D>("Engine");

    // Names are paired with enumerators by hand, so a new body type needs its own entry here.
    bindings.Enum<RigidbodyType2D>("Engine", "RigidbodyType2D",
                                   {{"Dynamic", RigidbodyType2D::Dynamic},
                                    {"Kinematic", RigidbodyType2D::Kinematic},
                                    {"Static", RigidbodyType2D::Static}});
    // isKinematic has no storage of its own; it is a view of bodyType, so Dynamic and Static both
    // read as false.
    bindings.Class<Rigidbody2D>("Engine").Property(
        "isKinematic", [](const Rigidbody2D& body) { return body.bodyType == RigidbodyType2D::Kinematic; },
        [](Rigidbody2D& body, bool kinematic) {
            // False always selects Dynamic, so writing false to a Static body makes it Dynamic,
            // although it already read as false.
            body.bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
        });

    bindings.Value<ContactPoint2D>("Engine", "ContactPoint2D")
        .Field("point", &ContactPoint2D::point)
        .Field("normal", &ContactPoint2D::normal)
        .Field("separation", &ContactPoint2D::separation);
}

} // namespace engine::script
