// The Physics2D queries, forwarded to the current world's 2D physics.
#include "engine/physics/Physics2D.h"

#include "engine/physics/Geometry2D.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

namespace {

// Resolves the current world's 2D physics on each call and turns query arguments into what it
// accepts: points and rays go through as they are, while circles and boxes first become a
// temporary Shape2D. Each single-result query runs its full "All" counterpart and keeps the front
// element, so both forms share the same filtering and order.
PhysicsWorld2D& Current() {
    return World::Current().Service<PhysicsWorld2D>();
}

// Null when nothing was found, which is how the single overlap queries report a miss.
template <class T> T* FirstOf(const std::vector<T*>& all) {
    return all.empty() ? nullptr : all.front();
}

Shape2D Circle(Vector2 center, float radius) {
    Shape2D s;
    s.isCircle = true;
    s.center = center;
    s.radius = radius;
    // Bounds are refreshed last, once centre and radius are set.
    s.UpdateBounds();
    return s;
}

// Builds the outline around the origin, turns each corner, then adds the centre, so the box
// rotates about its own middle. Size (4, 2) with no angle at the origin gives (-2, -1), (2, -1),
// (2, 1), (-2, 1).
Shape2D Box(Vector2 center, Vector2 size, float angle) {
    Shape2D s;
    Quaternion turn = Quaternion::Euler(0, 0, angle);
    Vector2 h = size * 0.5f;
    // The corners run around the outline in order; swapping two neighbours would make its edges
    // cross.
    for (Vector2 corner : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        s.points.push_back(center + Vector2(turn * Vector3(corner)));
    s.UpdateBounds();
    return s;
}

} // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth) {
    return FirstOf(OverlapPointAll(point, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask, float minDepth,
                                                    float maxDepth) {
    return Current().OverlapPointAll(point, layerMask, minDepth, maxDepth);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth,
                                     float maxDepth) {
    return FirstOf(OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask,
                                                     float minDepth, float maxDepth) {
    // The shape lives only for this call. The radius goes in unscaled, as a world length.
    return Current().OverlapAll(Circle(point, radius), layerMask, minDepth, maxDepth);
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask, float minDepth,
                                  float maxDepth) {
    return FirstOf(OverlapBoxAll(point, size, angle, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask,
                                                  float minDepth, float maxDepth) {
    return Current().OverlapAll(Box(point, size, angle), layerMask, minDepth, maxDepth);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                float minDepth, float maxDepth) {
    auto hits = RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth);
    // A miss returns a default-constructed hit rather than a flag, so callers must inspect the
    // result itself.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask, float minDepth, float maxDepth) {
    return Current().RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth);
}

} // namespace engine
