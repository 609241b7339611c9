// The world's 2D physics: the registry of simulated 2D colliders, the queries behind Physics2D, and the
// contact step that runs after FixedUpdate in every fixed step (FramePhase::Physics) and sends
// "OnTriggerEnter2D" / "OnTriggerStay2D" / "OnTriggerExit2D" (with the other Collider2D*) or
// "OnCollisionEnter2D" / "OnCollisionStay2D" / "OnCollisionExit2D" (with a Collision2D) to both
// objects of every pair. A collider that is disabled, deactivated or destroyed exits its pairs at once.
// A WorldService (World::Service<PhysicsWorld2D>()); colliders are held only while enabled, contacts by
// handle. Main thread only.
#pragma once

#include "engine/core/SlotList.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactWorld.h"
#include "engine/physics/Physics2D.h"

#include <vector>

namespace engine {

struct Shape2D;

struct Collider2DSlot {
    static size_t& Of(Collider2D* c) { return c->m_registrySlot; }
};

class PhysicsWorld2D : public ContactWorld {
public:
    explicit PhysicsWorld2D(World& world);

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

    // Colliders overlapping the shape, in hit order (see Physics2D).
    std::vector<Collider2D*> OverlapAll(const Shape2D& shape, int layerMask, float minDepth,
                                        float maxDepth) const;
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask, float minDepth,
                                             float maxDepth) const;
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                         float minDepth, float maxDepth) const;

    void Step() override;

private:
    template <class Test>
    std::vector<Collider2D*> Collect(int layerMask, float minDepth, float maxDepth, Test&& test) const;
    std::any Payload(const ContactPair& pair, bool forFirst) const override;

    // Enabled on active objects, in the order they were enabled; removed in their OnDisable (O(1)).
    SlotList<Collider2D, Collider2DSlot> m_colliders;
};

} // namespace engine
