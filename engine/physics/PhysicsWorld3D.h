// The world's 3D physics: the registry of enabled 3D colliders, the ray queries behind Physics, and the
// contact step of every fixed step (FramePhase::Physics) between boxes and spheres, sending
// "OnTriggerEnter" / "OnTriggerStay" / "OnTriggerExit" (with the other Collider*) or "OnCollisionEnter"
// / "OnCollisionStay" / "OnCollisionExit" (with a Collision) to both objects of every pair. Mesh
// colliders take part in ray queries only. A collider that is disabled, deactivated or destroyed exits
// its pairs at once. A WorldService (World::Service<PhysicsWorld3D>()); colliders are held only while
// enabled, contacts by handle. Main thread only.
#pragma once

#include "engine/core/SlotList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactWorld.h"
#include "engine/physics/RaycastHit.h"

#include <vector>

namespace engine {

struct ColliderSlot {
    static size_t& Of(Collider* c) { return c->m_registrySlot; }
};

class PhysicsWorld3D : public ContactWorld {
public:
    explicit PhysicsWorld3D(World& world);

    void Add(Collider& collider);
    void Remove(Collider& collider);

    // Every hit within maxDistance on the layer mask, nearest first (equal distances: the later-created
    // collider first).
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) const;
    bool QueriesHitBackfaces() const { return m_hitBackfaces; }
    void SetQueriesHitBackfaces(bool hit) { m_hitBackfaces = hit; }

    void Step() override;

private:
    std::any Payload(const ContactPair& pair, bool forFirst) const override;

    bool m_hitBackfaces = false;
    // Enabled on active objects, in the order they were enabled; removed in their OnDisable (O(1)).
    SlotList<Collider, ColliderSlot> m_colliders;
};

} // namespace engine
