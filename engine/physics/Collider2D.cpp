// 2D collider registration, world-shape cache and body lookup.
#include "engine/physics/Collider2D.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Turns the local outline supplied by a subclass into a cached world shape, which the point test
// and the bounds read. Each read checks the cache first, so callers need not announce changes to
// fields or transform. Enabling and disabling add and remove the collider in the 2D world.
SHELL_DEFINE_TYPE(Collider2D) {
    type.Field("offset", &Collider2D::offset);
    type.Field("isTrigger", &Collider2D::isTrigger);
}

const Shape2D& Collider2D::WorldShape() const {
    const Transform& t = transform();
    m_scratch.points.clear();
    BuildLocalShape(m_scratch);
    // Versions of two different transforms may be equal, so the transform's id is part of the
    // cache key.
    if (m_builtTransformId != t.GetInstanceID() || m_builtVersion != t.Version() ||
        !m_scratch.SameAs(m_local)) {
        // Swapping keeps the old point buffer for the next check instead of allocating one.
        std::swap(m_local, m_scratch);
        m_world = m_local.Transformed(t.LocalToWorldMatrix());
        m_builtTransformId = t.GetInstanceID();
        m_builtVersion = t.Version();
    }
    // The reference is to the cache, so a later call may change what it shows.
    return m_world;
}

float Collider2D::Depth() const {
    return transform().Position().z;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody2D>();
}

bool Collider2D::IsSimulated() const {
    if (!IsActiveAndEnabled())
        return false;
    Rigidbody2D* body = AttachedRigidbody();
    return !body || body->simulated;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    return IsSimulated() && Geometry2D::ContainsPoint(WorldShape(), point);
}

Bounds Collider2D::GetBounds() const {
    const Shape2D& s = WorldShape();
    Bounds b;
    b.SetMinMax(Vector3(s.boundsMin.x, s.boundsMin.y, Depth()),
                Vector3(s.boundsMax.x, s.boundsMax.y, Depth()));
    return b;
}

void Collider2D::OnEnable() {
    World::Current().Service<PhysicsWorld2D>().Add(*this);
}

void Collider2D::OnDisable() {
    if (World* world = World::CurrentOrNull())
        if (auto* physics = world->FindService<PhysicsWorld2D>())
            physics->Remove(*this);
}

} // namespace engine
