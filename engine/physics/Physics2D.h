// The 2D physics queries, over the enabled colliders of active objects in the current world: point,
// circle, box (with an angle) and ray tests, each with a layer mask and a depth range (the collider
// transform's world z, inclusive). Triggers are hit too.
//
// Hit order, front-most first: overlap results by increasing depth (the camera looks down +z), ray
// results by increasing distance and then increasing depth; equal depths put the later-created
// collider (higher instance id) first. A zero-length ray (zero direction or distance) is a point test:
// every hit at distance 0. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

#include <vector>

namespace engine {

class Collider2D;

struct RaycastHit2D {
    Handle<Collider2D> collider; // empty when nothing was hit
    Vector2 point;
    Vector2 normal; // the surface normal; against the ray for a ray that starts inside
    float distance = 0;
    float fraction = 0; // distance / ray length; 0 for an unbounded or zero-length ray

    explicit operator bool() const { return collider.IsAlive(); }
};

class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = LayerMask::DefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::AllLayers;
    static constexpr float NoDepthLimit = Mathf::Infinity;

    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers,
                                    float minDepth = -NoDepthLimit, float maxDepth = NoDepthLimit);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers,
                                                    float minDepth = -NoDepthLimit,
                                                    float maxDepth = NoDepthLimit);
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = DefaultRaycastLayers,
                                     float minDepth = -NoDepthLimit, float maxDepth = NoDepthLimit);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                     int layerMask = DefaultRaycastLayers,
                                                     float minDepth = -NoDepthLimit,
                                                     float maxDepth = NoDepthLimit);
    // A box of that size centred on the point, turned counter-clockwise by angle degrees.
    static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle,
                                  int layerMask = DefaultRaycastLayers, float minDepth = -NoDepthLimit,
                                  float maxDepth = NoDepthLimit);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers,
                                                  float minDepth = -NoDepthLimit,
                                                  float maxDepth = NoDepthLimit);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers, float minDepth = -NoDepthLimit,
                                float maxDepth = NoDepthLimit);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers,
                                                float minDepth = -NoDepthLimit,
                                                float maxDepth = NoDepthLimit);
};

} // namespace engine
