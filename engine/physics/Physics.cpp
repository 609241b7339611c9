// The Physics queries, forwarded to the current world's 3D physics.
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld3D.h"

namespace engine {

namespace {
// Looks up the current world's 3D physics on each call, so queries follow a change of world. The
// single-hit forms all pass through RaycastAll and take the front of its list, so they cost as
// much as collecting all hits.
PhysicsWorld3D& Current() {
    return World::Current().Service<PhysicsWorld3D>();
}
} // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty())
        return false;
    // On a miss the caller's hit is left as it was. Moving is fine because the list is dropped
    // next.
    hit = std::move(hits.front());
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return Current().RaycastAll(ray, maxDistance, layerMask);
}

bool Physics::QueriesHitBackfaces() {
    return Current().QueriesHitBackfaces();
}

void Physics::SetQueriesHitBackfaces(bool hit) {
    Current().SetQueriesHitBackfaces(hit);
}

} // namespace engine
