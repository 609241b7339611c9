// 3D collider registration, ray test entry and body lookup.
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Wraps the shape's own ray test with the enabled check and the fields common to all shapes, and
// keeps the collider in the 3D world's registry between OnEnable and OnDisable.
SHELL_DEFINE_TYPE(Collider) {
    type.Field("isTrigger", &Collider::isTrigger);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!IsActiveAndEnabled())
        return false;
    // The test fills a local record, so a miss leaves the caller's hit untouched.
    RaycastHit found;
    if (!RaycastShape(ray, maxDistance, found))
        return false;
    found.collider = const_cast<Collider*>(this);
    found.point = ray.GetPoint(found.distance);
    hit = std::move(found);
    return true;
}

Rigidbody* Collider::AttachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    World::Current().Service<PhysicsWorld3D>().Add(*this);
}

void Collider::OnDisable() {
    // Either lookup may return null; there is then no registry left to leave.
    if (World* world = World::CurrentOrNull())
        if (auto* physics = world->FindService<PhysicsWorld3D>())
            physics->Remove(*this);
}

} // namespace engine
